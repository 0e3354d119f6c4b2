// The three LAN datagrams and their records, exactly as they travel on UDP port 2000: little-endian,
// naturally aligned, no padding the compiler adds. A datagram has no magic number, version,
// length or checksum: a receiver tells the kinds apart by their sizes (40, 420, 24580 bytes).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "physics/ne_math.h"

static_assert(std::endian::native == std::endian::little, "the LAN records are laid out little-endian");

inline constexpr unsigned short kLanPort = 2000;

enum class NetRole : std::int32_t { Offline = 0, Host = 1, Client = 2 };

// The phase word of all three packets and of a roster entry. 5 and 6 are reserved: nothing sends
// them, though a client in the lobby still answers a state packet of its own phase 5 or 6.
enum class NetPhase : std::int32_t {
  None = -1,
  HostRoster = 2,
  Joined = 3,
  Searching = 4,
  Stage5 = 5,
  Stage6 = 6,
  Ready = 7,
  RaceOver = 8,
};

inline constexpr int kRosterSlots = 7;   // roster entries a packet carries
inline constexpr int kMaxLanPeers = 3;   // peers a host admits: the race has four cars
inline constexpr int kNetCarRecords = 8;
inline constexpr int kNetRaceCars = 4;   // records 0..3 are filled
inline constexpr int kNetPropRecords = 50;
inline constexpr int kNetPropBodies = 5;
inline constexpr int kNetCrashRows = 4;
inline constexpr int kNetCrashColumns = 4;
inline constexpr std::uint32_t kNetHostSenderId = 0xFFFFFFFFu;  // the senderId of every state packet

// An IPv4 socket address as the socket interface lays it out. The address bytes are in network
// order, kept in a u32, so a player id and an address compare as they are.
struct NetAddress {
  std::uint16_t family = 0;  // 2 once set, in host order
  std::uint16_t port = 0;    // in network order
  std::uint32_t address = 0;
  std::uint8_t zero[8] = {};
};
static_assert(sizeof(NetAddress) == 16);

inline constexpr std::uint16_t kNetAddressFamily = 2;

// A client's driving input, each race step; also the head of a roster entry.
struct NetInputPacket {
  std::uint32_t senderId = 0;
  NetPhase phase = NetPhase::None;
  std::int32_t slot = 0;          // the sender's roster slot
  std::uint32_t reserved = 0;     // 0 from a client; copied by the host, not read
  std::uint8_t nitro = 0;         // 1 while nitro is held
  std::uint8_t forward = 0;       // 1: drive forward; 0: reverse gear
  std::uint8_t pad[2] = {};
  float steering = 0;             // -1..1, positive steers right
  float spare1 = 0;
  float throttle = 0;             // 0..1
  float brake = 0;                // 0..1
  float spare4 = 0;
};

// One admitted player as the host keeps it: its last input (the same 40 bytes as NetInputPacket)
// and where the host sends its state packets.
struct NetRosterEntry {
  std::uint32_t senderId = 0;
  NetPhase phase = NetPhase::None;
  std::int32_t slot = 0;
  std::uint32_t reserved = 0;
  std::uint8_t nitro = 0;
  std::uint8_t forward = 0;
  std::uint8_t pad[2] = {};
  float steering = 0;
  float spare1 = 0;
  float throttle = 0;
  float brake = 0;
  float spare4 = 0;
  NetAddress address;
};

// Discovery and admission.
struct NetLobbyPacket {
  std::uint32_t senderId = 0;
  NetPhase phase = NetPhase::None;  // Searching or Joined from a client, HostRoster from a host
  std::int32_t targetSlot = 0;      // host to client: the slot this copy is meant for
  std::int32_t ownSlot = 0;         // client: its own slot once joined
  NetRosterEntry roster[kRosterSlots];
  std::int32_t playerCount = 0;
  std::int32_t timerMinutes = 0;
  float timerSeconds = 0;
};

// A race clock as minutes, seconds and hundredths.
struct NetClock {
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  float hundredths = 0;
};

// One racing car as the host simulated it this step.
struct NetCarRecord {
  std::uint32_t reserved0 = 0;
  float transform[16] = {};  // column-major world transform
  float reserved1[3] = {};
  float suspension[4] = {};
  float wheelSpin[4] = {};
  neV3 position{};
  neM3 rotation{};
  neV3 angularVelocity{};
  neV3 angularMomentum{};
  neV3 velocity{};
  float steering = 0;
  float speedFactor = 0;
  float nitroFlame = 0;
  std::int32_t lap = 0;
  std::int32_t aiTarget = 0;
  std::int32_t pathPoint = 0;
  float progress = 0;
  std::int32_t driver = 0;
  std::int32_t slot = 0;
  float recoveryFlash = 0;
  float reserved2 = 0;
  float braking = 0;
  float reversing = 0;
  float clutch = 0;
  float rpm = 0;
  float exhaustBoost = 0;
  float exhaustBoost2 = 0;
  std::int32_t gear = 0;
  float backfire = 0;
  float nitroHeat = 0;
  std::int32_t nextCheckpoint = 0;
  NetClock raceTime;
  NetClock lapTime;
  NetClock bestLap;
  std::uint8_t dustRespawnA = 0;
  std::uint8_t dustRespawnB = 0;
  std::uint8_t flameRespawn = 0;
  std::uint8_t pad0 = 0;
  float flameLife = 0;
  float flameColour[3] = {};
  std::uint8_t smokeRespawn = 0;
  std::uint8_t pad1[3] = {};
  float smokeLife = 0;
  float squealGain = 0;
  float engineGain[3] = {};
  float enginePitch = 0;
  float rivalEngineGain = 0;
  float rivalEnginePitch = 0;
  float ambientGain = 0;
  float windGain = 0;
  std::int32_t gearEvent = 0;        // 1: a gear change sounds this step
  std::int32_t nitroEvent = 0;       // 1: the nitro sound starts; 2: it stops
  std::int32_t checkpointEvent = 0;  // 1 in the step the car reached its next checkpoint
  std::int32_t crashEvent = 0;       // 1 or 2: the first or second crash sound plays
  neV3 contactPoint{};
  float scrapeLevel = 0;
};

// One street object in motion; entries past the object's bodies keep what they held.
struct NetPropRecord {
  std::int32_t objectIndex = -1;  // into g_streetObjects; -1: the record is empty
  std::uint8_t active = 0;
  std::uint8_t pad[3] = {};
  neV3 bodyPositions[kNetPropBodies] = {};
  neM3 bodyRotations[kNetPropBodies] = {};
  neV3 bodyVelocities[kNetPropBodies] = {};
};

// One sound of the street-object impact bank, row by row as g_sndCrashBank.
struct NetCrashSound {
  std::int32_t playing = 0;      // 1 while the host plays it
  std::int32_t objectIndex = 0;  // the street object where it last played
  std::int32_t bodyIndex = 0;    // that object's body
};

// The host's record of the LAN game and the state packet it sends each race step.
struct NetStatePacket {
  std::uint32_t senderId = kNetHostSenderId;
  NetPhase phase = NetPhase::None;  // Ready once every player has loaded, RaceOver at the end
  std::int32_t targetSlot = 0;      // the roster slot of the client this copy goes to
  std::uint32_t reserved[2] = {};
  NetRosterEntry roster[kRosterSlots];
  std::int32_t playerCount = 0;        // roster entries in use
  std::int32_t remotePlayerCount = 0;  // opponent cars 1..n are driven by remote players
  std::int32_t timerMinutes = 0;
  float timerSeconds = 0;
  float raceFlowClock = 0;
  std::uint8_t timedOut = 0;
  std::uint8_t pad[3] = {};
  NetCarRecord cars[kNetCarRecords];
  NetPropRecord props[kNetPropRecords];  // the street objects in motion this step
  NetCrashSound crashSounds[kNetCrashRows][kNetCrashColumns];
};

// [SECTION] The layouts, checked

static_assert(offsetof(NetAddress, port) == 2 && offsetof(NetAddress, address) == 4 && offsetof(NetAddress, zero) == 8);

static_assert(sizeof(NetInputPacket) == 40);
static_assert(offsetof(NetInputPacket, phase) == 4 && offsetof(NetInputPacket, slot) == 8);
static_assert(offsetof(NetInputPacket, reserved) == 12 && offsetof(NetInputPacket, nitro) == 16);
static_assert(offsetof(NetInputPacket, forward) == 17 && offsetof(NetInputPacket, steering) == 20);
static_assert(offsetof(NetInputPacket, spare1) == 24 && offsetof(NetInputPacket, throttle) == 28);
static_assert(offsetof(NetInputPacket, brake) == 32 && offsetof(NetInputPacket, spare4) == 36);

static_assert(sizeof(NetRosterEntry) == 56);
static_assert(offsetof(NetRosterEntry, phase) == offsetof(NetInputPacket, phase));
static_assert(offsetof(NetRosterEntry, slot) == offsetof(NetInputPacket, slot));
static_assert(offsetof(NetRosterEntry, reserved) == offsetof(NetInputPacket, reserved));
static_assert(offsetof(NetRosterEntry, nitro) == offsetof(NetInputPacket, nitro));
static_assert(offsetof(NetRosterEntry, forward) == offsetof(NetInputPacket, forward));
static_assert(offsetof(NetRosterEntry, steering) == offsetof(NetInputPacket, steering));
static_assert(offsetof(NetRosterEntry, spare1) == offsetof(NetInputPacket, spare1));
static_assert(offsetof(NetRosterEntry, throttle) == offsetof(NetInputPacket, throttle));
static_assert(offsetof(NetRosterEntry, brake) == offsetof(NetInputPacket, brake));
static_assert(offsetof(NetRosterEntry, spare4) == offsetof(NetInputPacket, spare4));
static_assert(offsetof(NetRosterEntry, address) == 40);

static_assert(sizeof(NetLobbyPacket) == 420);
static_assert(offsetof(NetLobbyPacket, targetSlot) == 8 && offsetof(NetLobbyPacket, ownSlot) == 12);
static_assert(offsetof(NetLobbyPacket, roster) == 16 && offsetof(NetLobbyPacket, playerCount) == 408);
static_assert(offsetof(NetLobbyPacket, timerMinutes) == 412 && offsetof(NetLobbyPacket, timerSeconds) == 416);

static_assert(sizeof(NetClock) == 12);
static_assert(sizeof(NetCarRecord) == 444);
static_assert(offsetof(NetCarRecord, transform) == 4 && offsetof(NetCarRecord, reserved1) == 68);
static_assert(offsetof(NetCarRecord, suspension) == 80 && offsetof(NetCarRecord, wheelSpin) == 96);
static_assert(offsetof(NetCarRecord, position) == 112 && offsetof(NetCarRecord, rotation) == 128);
static_assert(offsetof(NetCarRecord, angularVelocity) == 176 && offsetof(NetCarRecord, angularMomentum) == 192);
static_assert(offsetof(NetCarRecord, velocity) == 208 && offsetof(NetCarRecord, steering) == 224);
static_assert(offsetof(NetCarRecord, speedFactor) == 228 && offsetof(NetCarRecord, nitroFlame) == 232);
static_assert(offsetof(NetCarRecord, lap) == 236 && offsetof(NetCarRecord, aiTarget) == 240);
static_assert(offsetof(NetCarRecord, pathPoint) == 244 && offsetof(NetCarRecord, progress) == 248);
static_assert(offsetof(NetCarRecord, driver) == 252 && offsetof(NetCarRecord, slot) == 256);
static_assert(offsetof(NetCarRecord, recoveryFlash) == 260 && offsetof(NetCarRecord, reserved2) == 264);
static_assert(offsetof(NetCarRecord, braking) == 268 && offsetof(NetCarRecord, reversing) == 272);
static_assert(offsetof(NetCarRecord, clutch) == 276 && offsetof(NetCarRecord, rpm) == 280);
static_assert(offsetof(NetCarRecord, exhaustBoost) == 284 && offsetof(NetCarRecord, exhaustBoost2) == 288);
static_assert(offsetof(NetCarRecord, gear) == 292 && offsetof(NetCarRecord, backfire) == 296);
static_assert(offsetof(NetCarRecord, nitroHeat) == 300 && offsetof(NetCarRecord, nextCheckpoint) == 304);
static_assert(offsetof(NetCarRecord, raceTime) == 308 && offsetof(NetCarRecord, lapTime) == 320);
static_assert(offsetof(NetCarRecord, bestLap) == 332 && offsetof(NetCarRecord, dustRespawnA) == 344);
static_assert(offsetof(NetCarRecord, dustRespawnB) == 345 && offsetof(NetCarRecord, flameRespawn) == 346);
static_assert(offsetof(NetCarRecord, flameLife) == 348 && offsetof(NetCarRecord, flameColour) == 352);
static_assert(offsetof(NetCarRecord, smokeRespawn) == 364 && offsetof(NetCarRecord, smokeLife) == 368);
static_assert(offsetof(NetCarRecord, squealGain) == 372 && offsetof(NetCarRecord, engineGain) == 376);
static_assert(offsetof(NetCarRecord, enginePitch) == 388 && offsetof(NetCarRecord, rivalEngineGain) == 392);
static_assert(offsetof(NetCarRecord, rivalEnginePitch) == 396 && offsetof(NetCarRecord, ambientGain) == 400);
static_assert(offsetof(NetCarRecord, windGain) == 404 && offsetof(NetCarRecord, gearEvent) == 408);
static_assert(offsetof(NetCarRecord, nitroEvent) == 412 && offsetof(NetCarRecord, checkpointEvent) == 416);
static_assert(offsetof(NetCarRecord, crashEvent) == 420 && offsetof(NetCarRecord, contactPoint) == 424);
static_assert(offsetof(NetCarRecord, scrapeLevel) == 440);

static_assert(sizeof(NetPropRecord) == 408);
static_assert(offsetof(NetPropRecord, active) == 4 && offsetof(NetPropRecord, bodyPositions) == 8);
static_assert(offsetof(NetPropRecord, bodyRotations) == 88 && offsetof(NetPropRecord, bodyVelocities) == 328);

static_assert(sizeof(NetCrashSound) == 12);

static_assert(sizeof(NetStatePacket) == 24580);
static_assert(offsetof(NetStatePacket, phase) == 4 && offsetof(NetStatePacket, targetSlot) == 8);
static_assert(offsetof(NetStatePacket, reserved) == 12 && offsetof(NetStatePacket, roster) == 20);
static_assert(offsetof(NetStatePacket, playerCount) == 412 && offsetof(NetStatePacket, remotePlayerCount) == 416);
static_assert(offsetof(NetStatePacket, timerMinutes) == 420 && offsetof(NetStatePacket, timerSeconds) == 424);
static_assert(offsetof(NetStatePacket, raceFlowClock) == 428 && offsetof(NetStatePacket, timedOut) == 432);
static_assert(offsetof(NetStatePacket, cars) == 436 && offsetof(NetStatePacket, props) == 3988);
static_assert(offsetof(NetStatePacket, crashSounds) == 24388);
static_assert(offsetof(NetStatePacket, cars) + offsetof(NetCarRecord, checkpointEvent) == 852);

static_assert(std::is_trivially_copyable_v<NetInputPacket> && std::is_standard_layout_v<NetInputPacket>);
static_assert(std::is_trivially_copyable_v<NetLobbyPacket> && std::is_standard_layout_v<NetLobbyPacket>);
static_assert(std::is_trivially_copyable_v<NetStatePacket> && std::is_standard_layout_v<NetStatePacket>);
