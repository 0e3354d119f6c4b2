// LAN play: the role of this machine, the records of the LAN game, discovery of a host, the two
// sides of the lobby while the race loads, and leaving the game. The race-step exchange that
// touches the cars lives with the race (race/lan_exchange.h).
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "net/lan_packets.h"
#include "net/lan_transport.h"

extern Shared<NetRole> g_netRole;           // Offline until a LAN game is started
extern NetStatePacket g_netState;           // the LAN game record; the host's send buffer
extern NetLobbyPacket g_netLobbyOut;        // this machine's outgoing lobby packet
extern NetLobbyPacket g_netLobbyIn;         // the last lobby packet taken in
extern NetInputPacket g_netInput;           // a client's own input; the host's last input taken in
extern std::uint32_t g_netOwnId;            // this machine's player id: its interface address
extern char g_netHostName[256];
extern NetAddress g_netLastSender;          // a client's host: where its packets go
extern std::uint8_t g_netPeerActive[kRosterSlots];  // the host heard this player in its last receive
extern std::int32_t g_netHostOriginalSlot;  // after a take-over: the new host's former slot; else -1
extern float g_netHostSilence;              // seconds a client has gone without its host's state
extern double g_netHostHeardAt;             // LanSeconds() when a client last took its host's packet

// The race a LAN game runs: this machine's own choice while it searches or hosts, the host's once
// it has joined. It travels in the reserved word of the last roster entry of the host's lobby
// packets (entries past the third are never used).
struct NetRaceChoice {
  std::int32_t track = 0;     // 0: none given
  std::int32_t raceType = 0;
};
extern NetRaceChoice g_netRace;
std::uint32_t PackRaceChoice(const NetRaceChoice& race);
NetRaceChoice UnpackRaceChoice(std::uint32_t word);  // track 0 for a word that carries none

// The interface the own id came from: its subnet bounds where a new host sends its state.
extern PlatformIpv4Interface g_netOwnInterface;
bool InOwnSubnet(std::uint32_t address);

void NetEnableBroadcast();
void NetDisableBroadcast();
// Opens the socket and finds a host by broadcast, or becomes one after 100 cycles of about 10 ms
// without a larger searching peer. Leaves g_netRole Client, Host, or Offline when no socket or no
// broadcast-capable interface could be had (with one line on standard error). Main thread.
void NetJoinOrHost(unsigned short port);
// The host's lobby: admits searching peers (at most three), answers each with the roster, and
// takes their readiness in. Runs only while this machine hosts and the loading screen is shown.
void NetHostLobby(unsigned short port);
// One lobby exchange of a joined client, once per loading-screen frame.
void NetClientLobby(unsigned short port);
// Closes the socket, sets the own input's and the state packet's phase to None and the role to
// Offline.
void NetShutdown();

// A player who has gone quiet in the lobby is not waited for: the host has not heard roster
// entry n, or a client its host, for kLobbySilenceSeconds of wall-clock time (each side sends
// every frame of its loading screen).
inline constexpr double kLobbySilenceSeconds = 10.0;
bool NetRosterPlayerSilent(int n);
bool NetHostSilentInLobby();
