// LAN play over UDP: the role of this machine and the race-step exchange.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/shared.h"
#include "physics/ne_math.h"

enum class NetRole : std::int32_t { Offline = 0, Host = 1, Client = 2 };

inline constexpr unsigned short kLanPort = 2000;

extern Shared<NetRole> g_netRole;

// The phase word of the packets.
enum class NetPhase : std::int32_t { None = -1, RaceOver = 8 };

// One car's record in the state packet, as far as the race writes it.
struct NetCarRecord {
  std::int32_t checkpointEvent = 0;  // 1 in the step the car reached its next checkpoint
};

// One crash sound of the street-object impacts, as the host tells its clients.
struct NetCrashSound {
  std::int32_t playing = 0;       // 1 while the host plays it
  std::int32_t objectNumber = 0;  // the street object whose body it follows
  std::int32_t bodyIndex = 0;     // that body, 0..9
};

// One street object in motion, as the host tells its clients; entries past the object's bodies
// keep what they held.
struct NetPropRecord {
  std::int32_t objectIndex = -1;  // into g_streetObjects; -1: the record is empty
  std::uint8_t active = 0;
  std::uint8_t pad[3] = {};
  neV3 bodyPositions[5] = {};
  neM3 bodyRotations[5] = {};
  neV3 bodyVelocities[5] = {};
};
static_assert(sizeof(NetPropRecord) == 408);
static_assert(offsetof(NetPropRecord, bodyPositions) == 8);
static_assert(offsetof(NetPropRecord, bodyRotations) == 88);
static_assert(offsetof(NetPropRecord, bodyVelocities) == 328);

inline constexpr int kNetPropRecords = 50;

// The host's record of the network game, as far as the race reads and writes it.
struct NetStatePacket {
  NetPhase phase = NetPhase::None;
  std::int32_t playerCount = 0;        // players in the roster
  std::int32_t remotePlayerCount = 0;  // opponent slots 1..n are driven by remote players
  NetCarRecord cars[8];
  NetPropRecord props[kNetPropRecords];  // the street objects in motion this step
  NetCrashSound crashSounds[4][4];       // row by row as g_sndCrashBank
};
extern NetStatePacket g_netState;

void NetHostReceiveInputs(unsigned short port);
void NetClientReceiveState(unsigned short port);
void NetHostSendState(unsigned short port);
void NetClientSendInput(unsigned short port);
void NetShutdown();
// The host's lobby; returns at once unless this machine hosts a lobby.
void NetHostLobby(unsigned short port);
