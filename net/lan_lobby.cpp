// Discovery of a host, the host's and the client's side of the lobby while the race loads.
//
// A peer is believed only about itself: a lobby packet counts only when its senderId is the
// address it came from, and a client listens only to the host that admitted it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/screen_words.h"
#include "net/lan.h"
#include "net/race_timer.h"

namespace {

// A search that hears nobody lasts about a second: 100 cycles with a 10 ms pause after each.
constexpr int kDiscoveryCycles = 100;
constexpr int kCyclePauseMilliseconds = 10;
constexpr std::uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

// Main thread only: the lobby never runs while the race exchange does.
alignas(8) std::uint8_t g_scratch[sizeof(NetStatePacket)];
NetStatePacket g_stateIn;
// LanSeconds() of the last packet accepted from each slot, started by Admit. g_rosterGivenUp
// beside it only keeps the log line in NetRosterPlayerSilent to one per admission.
double g_rosterHeardAt[kRosterSlots] = {};
bool g_rosterGivenUp[kRosterSlots] = {};

// Counts come off the network and bound loops over the roster, so -1 becomes 0 and 9 becomes 3.
int ClampedCount(std::int32_t count) { return std::clamp<int>(count, 0, kMaxLanPeers); }

bool FromItself(std::uint32_t senderId, const NetAddress& from) { return senderId == from.address; }

bool FromHost(const NetAddress& from) { return NetAddressSet(g_netLastSender) && SameNetAddress(from, g_netLastSender); }

// Needs g_netOwnId already set, since both outgoing packets take their senderId from it here.
void ResetLanGame() {
  g_netHostOriginalSlot = -1;
  g_netState = NetStatePacket{};
  for (NetRosterEntry& entry : g_netState.roster) {
    // JoinFromRoster searches a received roster without looking at playerCount, so unused entries
    // must hold an id that matches no client; 0xFFFFFFFF replaces the default 0.
    entry.senderId = kNetHostSenderId;
    entry.phase = NetPhase::None;
  }
  g_netInput = NetInputPacket{};
  g_netInput.senderId = g_netOwnId;
  g_netInput.phase = NetPhase::Searching;
  g_netInput.forward = 1;  // a joined client's lobby packets must not ask its car for reverse
  g_netLobbyOut = NetLobbyPacket{};
  g_netLobbyOut.senderId = g_netOwnId;
  g_netLobbyOut.phase = NetPhase::Searching;
  g_netLobbyIn = NetLobbyPacket{};
  g_netLobbyIn.senderId = kNetHostSenderId;
  for (NetRosterEntry& entry : g_netLobbyIn.roster) {
    entry.senderId = kNetHostSenderId;
    entry.phase = NetPhase::None;
  }
  g_netLastSender = NetAddress{};
  std::fill(std::begin(g_netPeerActive), std::end(g_netPeerActive), std::uint8_t{1});
  g_netHostSilence = 0.0f;
  g_netHostHeardAt = LanSeconds();
}

// The limited broadcast alone goes nowhere without a default route: each interface's directed
// broadcast address gets a copy too.
void SendSearching(const PlatformIpv4Interface* interfaces, int count, unsigned short port) {
  g_netLobbyOut.senderId = g_netOwnId;
  g_netLobbyOut.phase = NetPhase::Searching;
  LanSend(MakeNetAddress(kLimitedBroadcast, port), &g_netLobbyOut, sizeof g_netLobbyOut);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t to = interfaces[i].broadcast;
    // Starting as true skips an interface whose directed address is the limited broadcast already
    // sent above. The loop then looks back over earlier interfaces: with broadcasts A, B, A the
    // third gets no second copy.
    bool sent = to == kLimitedBroadcast;
    for (int j = 0; j < i; ++j) sent = sent || interfaces[j].broadcast == to;
    if (!sent) LanSend(MakeNetAddress(to, port), &g_netLobbyOut, sizeof g_netLobbyOut);
  }
}

// A host's roster that names this machine among the race's slots: this machine joins there.
bool JoinFromRoster(const NetLobbyPacket& in, const NetAddress& from) {
  for (int i = 0; i < kMaxLanPeers; ++i) {
    if (in.roster[i].senderId != g_netOwnId) continue;
    g_netLobbyOut.phase = NetPhase::Joined;
    g_netLobbyOut.ownSlot = i;
    // NetClientLobby picks its branch by this phase: while it is Joined, the client exchanges
    // lobby packets and not state packets.
    g_netInput.phase = NetPhase::Joined;
    g_netInput.slot = i;
    g_netState.roster[i].senderId = in.roster[i].senderId;
    g_netState.roster[i].phase = in.roster[i].phase;
    g_netState.playerCount = ClampedCount(in.playerCount);
    NetDisableBroadcast();
    g_netLastSender = from;
    // The race choice rides in the reserved word of entry 6, which no admitted player can occupy;
    // SendRosters puts it there.
    g_netRace = UnpackRaceChoice(in.roster[kRosterSlots - 1].reserved);
    g_netHostHeardAt = LanSeconds();
    return true;
  }
  return false;
}

// [SECTION] The host's side

int RosterIndexOf(std::uint32_t senderId, const NetAddress& from) {
  const int players = ClampedCount(g_netState.playerCount);
  for (int n = 0; n < players; ++n)
    if (g_netState.roster[n].senderId == senderId && SameNetAddress(g_netState.roster[n].address, from)) return n;
  return -1;
}

void Admit(const NetLobbyPacket& in, const NetAddress& from, unsigned short port) {
  if (!FromItself(in.senderId, from) || NetAddressPort(from) != port || in.senderId == g_netOwnId) return;
  const int players = ClampedCount(g_netState.playerCount);
  for (int n = 0; n < players; ++n)
    if (g_netState.roster[n].address.address == from.address) {  // one entry per address
      // A client repeats its search until a roster reaches it, so a second Searching packet only
      // renews the time stamp and takes no new slot.
      if (g_netState.roster[n].senderId == in.senderId) g_rosterHeardAt[n] = LanSeconds();
      return;
    }
  if (players >= kMaxLanPeers) return;
  NetRosterEntry& entry = g_netState.roster[players];
  entry = NetRosterEntry{};
  entry.senderId = in.senderId;
  entry.phase = NetPhase::Searching;
  entry.slot = players;
  entry.forward = 1;
  entry.address = from;
  // The host itself is not counted: the first peer takes index 0 and makes the count 1.
  g_netState.playerCount = players + 1;
  g_netState.remotePlayerCount = players + 1;
  g_netPeerActive[players] = 1;
  g_rosterHeardAt[players] = LanSeconds();
  g_rosterGivenUp[players] = false;
  LanLog("LAN: %s joins in slot %d", NetAddressText(from.address), players);
}

void TakeLobbyPacket(const NetAddress& from, unsigned short port) {
  const NetLobbyPacket& in = g_netLobbyIn;
  if (in.phase == NetPhase::Searching) {
    Admit(in, from, port);
  } else if (in.phase == NetPhase::Joined) {
    const int n = RosterIndexOf(in.senderId, from);
    if (n < 0) return;
    g_rosterHeardAt[n] = LanSeconds();
    // UDP may deliver a Joined packet after the input packet that reported Ready; that late one
    // must not set the player back.
    if (g_netState.roster[n].phase != NetPhase::Ready) g_netState.roster[n].phase = NetPhase::Joined;
  }
}

// Works on g_netInput, which on the host serves as the receive buffer filled by NetHostLobby. A
// known player's packet renews its time stamp whatever its phase, but only Joined and Ready are
// stored.
void TakeReadiness(const NetAddress& from) {
  const NetInputPacket& in = g_netInput;
  const int n = RosterIndexOf(in.senderId, from);
  if (n < 0) return;
  g_rosterHeardAt[n] = LanSeconds();
  if (in.phase == NetPhase::Joined || in.phase == NetPhase::Ready) g_netState.roster[n].phase = in.phase;
}

void SendRosters() {
  const int players = ClampedCount(g_netState.playerCount);
  for (int n = 0; n < players; ++n) {
    NetLobbyPacket& out = g_netLobbyOut;
    // Each client gets its own copy, alike but for targetSlot, which NetClientLobby compares with
    // its own slot before it believes the rest.
    out = NetLobbyPacket{};
    out.senderId = g_netOwnId;
    out.phase = NetPhase::HostRoster;
    out.targetSlot = n;
    std::copy(std::begin(g_netState.roster), std::end(g_netState.roster), std::begin(out.roster));
    // Must follow the copy above, which would overwrite the word in the last entry.
    out.roster[kRosterSlots - 1].reserved = PackRaceChoice(g_netRace);
    out.playerCount = players;
    out.timerMinutes = g_raceTimerMinutes;
    out.timerSeconds = g_raceTimerSeconds;
    LanSend(g_netState.roster[n].address, &out, sizeof out);
  }
}

void SetRaceTimer(std::int32_t minutes, float seconds) {
  // A NaN or infinity drops the minutes too, so the timer is not left with the minutes of one
  // packet and the seconds of another.
  if (!std::isfinite(seconds)) return;
  g_raceTimerMinutes = minutes;
  g_raceTimerSeconds = seconds;
}

}  // namespace

// [SECTION] Players gone quiet

bool NetRosterPlayerSilent(int n) {
  // Meaningful for a slot that Admit has filled; an unused one still holds 0 or the stamp of an
  // earlier game. The answer is not final: a later accepted packet makes the slot count as heard
  // again.
  if (n < 0 || n >= kRosterSlots || !(LanSeconds() - g_rosterHeardAt[n] > kLobbySilenceSeconds)) return false;
  if (!g_rosterGivenUp[n]) {
    g_rosterGivenUp[n] = true;
    LanLog("LAN: slot %d has gone quiet; the race starts without waiting for it", n);
  }
  return true;
}

bool NetHostSilentInLobby() { return LanSeconds() - g_netHostHeardAt > kLobbySilenceSeconds; }

// [SECTION] Discovery

void NetJoinOrHost(unsigned short port) {
  if (g_netSocket >= 0) LanCloseSocket();  // a game that was never left starts afresh
  g_netRole = NetRole::Offline;
  if (!LanOpenSocket(port)) return;
  PlatformIpv4Interface interfaces[kLanInterfaceCapacity];
  const int count = std::clamp(LanInterfaces(interfaces, kLanInterfaceCapacity), 0, kLanInterfaceCapacity);
  if (count == 0) {
    std::fprintf(stderr, "LAN: no network interface with broadcast is up; the race is played offline.\n");
    LanCloseSocket();
    return;
  }
  g_netOwnInterface = interfaces[0];
  g_netOwnId = interfaces[0].address;
  PlatformHostName(g_netHostName, sizeof g_netHostName);
  ResetLanGame();
  LanLog("LAN: looking for a host from %s", NetAddressText(g_netOwnId));

  bool joined = false;
  for (int cycle = 0; cycle < kDiscoveryCycles && !joined;) {
    ++cycle;
    SendSearching(interfaces, count, port);
    DrainDatagrams(
        g_scratch, sizeof(NetLobbyPacket),
        [&](long length, const NetAddress& from) {
          // The length is the datagram's real size even when only 420 bytes were copied, so a
          // longer packet is dropped here too.
          if (length != static_cast<long>(sizeof(NetLobbyPacket))) return true;
          std::memcpy(&g_netLobbyIn, g_scratch, sizeof g_netLobbyIn);
          const NetLobbyPacket& in = g_netLobbyIn;
          if (!FromItself(in.senderId, from) || g_netLobbyOut.phase != NetPhase::Searching) return true;
          // The peer with the largest id finishes its cycles first; every smaller one waits while
          // it hears a larger one. Our own broadcast comes back with our own id and changes nothing.
          if (in.phase == NetPhase::Searching && in.senderId > g_netOwnId) cycle = 0;
          if (in.phase == NetPhase::HostRoster && NetAddressPort(from) == port) joined = JoinFromRoster(in, from);
          // Stops reading at the first roster that admits this machine, so that a second host's
          // cannot replace it.
          return !joined;
        },
        [] { return true; });
    if (!joined) LanSleep(kCyclePauseMilliseconds);
  }

  if (joined) {
    g_netRole = NetRole::Client;
    LanLog("LAN: joined the host at %s in slot %d", NetAddressText(g_netLastSender.address), g_netInput.slot);
    return;
  }
  // No host answered: this machine hosts, on the socket it has.
  g_netInput.phase = NetPhase::None;
  g_netState.phase = NetPhase::None;
  g_netRole = NetRole::Host;
  LanLog("LAN: hosting at %s", NetAddressText(g_netOwnId));
  NetHostLobby(port);
}

// [SECTION] The lobby

void NetHostLobby(unsigned short port) {
  if (g_netRole != NetRole::Host || g_shownScreen.Load() != ScreenId::LoadingRace) return;
  if (g_netSocket < 0 && !LanOpenSocket(port)) return;
  // Sizes tell the kinds apart: 420 bytes is a lobby packet, 40 an input packet, and other lengths
  // are ignored. The done function returns true, so the drain ends when nothing is pending and
  // does not hold up loading.
  DrainDatagrams(
      g_scratch, sizeof(NetLobbyPacket),
      [port](long length, const NetAddress& from) {
        if (length == static_cast<long>(sizeof(NetLobbyPacket))) {
          std::memcpy(&g_netLobbyIn, g_scratch, sizeof g_netLobbyIn);
          TakeLobbyPacket(from, port);
        } else if (length == static_cast<long>(sizeof(NetInputPacket))) {
          std::memcpy(&g_netInput, g_scratch, sizeof g_netInput);
          TakeReadiness(from);
        }
        return true;
      },
      [] { return true; });
  // Sent on each call, whether or not anything was heard: a peer admitted in the drain above is
  // told its slot at once, and a lost roster is made good by the next call.
  SendRosters();
}

void NetClientLobby(unsigned short) {
  if (g_netRole != NetRole::Client) return;
  if (g_netInput.phase == NetPhase::Joined) {
    DrainDatagrams(
        g_scratch, sizeof(NetLobbyPacket),
        [](long length, const NetAddress& from) {
          if (length != static_cast<long>(sizeof(NetLobbyPacket)) || !FromHost(from)) return true;
          std::memcpy(&g_netLobbyIn, g_scratch, sizeof g_netLobbyIn);
          const NetLobbyPacket& in = g_netLobbyIn;
          if (!FromItself(in.senderId, from) || in.phase != NetPhase::HostRoster ||
              in.targetSlot != g_netLobbyOut.ownSlot)
            return true;
          for (int i = 0; i < kRosterSlots; ++i) {
            g_netState.roster[i].senderId = in.roster[i].senderId;
            g_netState.roster[i].phase = in.roster[i].phase;
          }
          g_netState.playerCount = ClampedCount(in.playerCount);
          SetRaceTimer(in.timerMinutes, in.timerSeconds);
          g_netHostHeardAt = LanSeconds();
          return true;
        },
        [] { return true; });
    LanSend(g_netLastSender, &g_netLobbyOut, sizeof g_netLobbyOut);
    return;
  }
  // Past the Joined phase the client listens for state packets instead and reports itself with
  // input packets, which the host handles in TakeReadiness.
  DrainDatagrams(
      g_scratch, sizeof(NetStatePacket),
      [](long length, const NetAddress& from) {
        if (length != static_cast<long>(sizeof(NetStatePacket)) || !FromHost(from)) return true;
        std::memcpy(&g_stateIn, g_scratch, sizeof g_stateIn);
        if (g_stateIn.senderId != kNetHostSenderId || g_stateIn.targetSlot != g_netInput.slot) return true;
        g_netState.phase = g_stateIn.phase;
        g_netState.playerCount = ClampedCount(g_stateIn.playerCount);
        g_netState.remotePlayerCount = ClampedCount(g_stateIn.remotePlayerCount);
        const bool reserved = g_stateIn.phase == NetPhase::Stage5 || g_stateIn.phase == NetPhase::Stage6;
        // Timer values are taken only while host and client share phase 5 or 6; a Ready packet
        // changes the phase and the counts but leaves the timer alone.
        if (reserved && g_stateIn.phase == g_netInput.phase) SetRaceTimer(g_stateIn.timerMinutes, g_stateIn.timerSeconds);
        g_netHostHeardAt = LanSeconds();
        return true;
      },
      [] { return true; });
  LanSend(g_netLastSender, &g_netInput, sizeof g_netInput);
}
