/*
 * Defines the shared records of the LAN game, with helpers that pack the race choice into one
 * word, compare an address with the own subnet and leave the game.
 */
#include "net/lan.h"

Shared<NetRole> g_netRole{NetRole::Offline};
NetStatePacket g_netState;
NetLobbyPacket g_netLobbyOut;
NetLobbyPacket g_netLobbyIn;
NetInputPacket g_netInput;
std::uint32_t g_netOwnId = 0;
char g_netHostName[256] = {};
NetAddress g_netLastSender;
std::uint8_t g_netPeerActive[kRosterSlots] = {1, 1, 1, 1, 1, 1, 1};
std::int32_t g_netHostOriginalSlot = -1;
float g_netHostSilence = 0.0f;
double g_netHostHeardAt = 0.0;
NetRaceChoice g_netRace;
PlatformIpv4Interface g_netOwnInterface;

namespace {
constexpr std::uint32_t kRaceChoiceMark = 0x4D470000u;  // "MG" in the high half: a race is given
}

std::uint32_t PackRaceChoice(const NetRaceChoice& race) {
  // Each value gets eight bits. One that does not fit yields 0, which lacks the mark and so
  // unpacks as no race given.
  if (race.track < 1 || race.track > 255 || race.raceType < 0 || race.raceType > 255) return 0;
  // Track 5 with race type 2 becomes 0x4D470205.
  return kRaceChoiceMark | static_cast<std::uint32_t>(race.raceType) << 8 | static_cast<std::uint32_t>(race.track);
}

NetRaceChoice UnpackRaceChoice(std::uint32_t word) {
  NetRaceChoice race;
  if ((word & 0xFFFF0000u) != kRaceChoiceMark) return race;
  race.track = static_cast<std::int32_t>(word & 0xFF);
  race.raceType = static_cast<std::int32_t>((word >> 8) & 0xFF);
  return race;
}

bool InOwnSubnet(std::uint32_t address) {
  const std::uint32_t mask = g_netOwnInterface.netmask;
  // Without an own address nothing matches; otherwise an empty mask would match every address.
  return g_netOwnInterface.address != 0 && (address & mask) == (g_netOwnInterface.address & mask);
}

void NetEnableBroadcast() { LanSetBroadcast(true); }
void NetDisableBroadcast() { LanSetBroadcast(false); }

void NetShutdown() {
  // Read before the socket is closed and the role reset, since both tell whether there was a game
  // to leave.
  const bool inGame = g_netRole != NetRole::Offline || g_netSocket >= 0;
  LanCloseSocket();
  g_netInput.phase = NetPhase::None;
  g_netState.phase = NetPhase::None;
  g_netRole = NetRole::Offline;
  if (inGame) LanLog("LAN: left the LAN game");
}
