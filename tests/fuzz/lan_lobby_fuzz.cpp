/*
 * Feeds fuzzer-chosen datagrams through a fake network, first into NetJoinOrHost and then into
 * repeated NetHostLobby and NetClientLobby calls. The role, roster and race choice live in globals
 * shared with the game, so each input first rebuilds the network and ends with NetShutdown.
 * CheckLobbyState runs after discovery and after each lobby round, so a broken record is caught
 * close to the datagrams that caused it.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/screen_words.h"
#include "fuzz_check.h"
#include "lan_datagrams.h"
#include "net/lan.h"
#include "net/race_timer.h"

namespace {

fake_lan::Network g_net;

// Whatever arrived, the LAN game's records stay within their bounds.
void CheckLobbyState() {
  FUZZ_CHECK(g_netRole == NetRole::Offline || g_netRole == NetRole::Host || g_netRole == NetRole::Client);
  FUZZ_CHECK(g_netState.playerCount >= 0 && g_netState.playerCount <= kMaxLanPeers);
  FUZZ_CHECK(g_netState.remotePlayerCount >= 0 && g_netState.remotePlayerCount <= kMaxLanPeers);
  if (g_netRole == NetRole::Host)
    for (int n = 0; n < g_netState.playerCount; ++n) {
      // A roster entry must name the address it is stored with, use the LAN port and never be the
      // host itself. Comparing with earlier entries only still covers each pair once.
      const NetRosterEntry& e = g_netState.roster[n];
      FUZZ_CHECK(e.senderId == e.address.address && NetAddressPort(e.address) == kLanPort);
      FUZZ_CHECK(e.senderId != g_netOwnId);
      for (int m = 0; m < n; ++m) FUZZ_CHECK(g_netState.roster[m].address.address != e.address.address);
    }
  if (g_netRole == NetRole::Client) {
    FUZZ_CHECK(g_netInput.slot >= 0 && g_netInput.slot < kMaxLanPeers);
    FUZZ_CHECK(NetAddressSet(g_netLastSender) && NetAddressPort(g_netLastSender) == kLanPort);
    FUZZ_CHECK(g_netRace.track >= 0 && g_netRace.track <= 255);
  }
}

NetStatePacket ReadyState() {
  NetStatePacket state;
  state.phase = NetPhase::Ready;
  return state;
}

}  // namespace

// Random datagrams of the lobby's sizes through discovery, the host's lobby and the client's
// lobby in both of its phases.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lan_fuzz::Bytes in(data, size);
  g_net = fake_lan::Network{};
  fake_lan::Install(g_net, 2);
  g_shownScreen = ScreenId::LoadingRace;
  g_netRace = NetRaceChoice{3, 0};
  const std::uint32_t own = fake_lan::Ip(10, 77, 0, 2);

  NetInputPacket input;
  input.senderId = fake_lan::Ip(10, 77, 0, 3);
  input.phase = NetPhase::Ready;
  const std::vector<std::vector<std::uint8_t>> templates = {
      lan_fuzz::BytesOf(input),
      lan_fuzz::BytesOf(fake_lan::HostRoster(fake_lan::Ip(10, 77, 0, 9), {own, fake_lan::Ip(10, 77, 0, 3)}, 0,
                                             PackRaceChoice(NetRaceChoice{7, 1}))),
      lan_fuzz::BytesOf(fake_lan::Lobby(fake_lan::Ip(10, 77, 0, 3), NetPhase::Searching)),
      lan_fuzz::BytesOf(ReadyState()),
  };
  // Discovery takes the first datagrams, one per cycle; the lobby calls take the rest a few at a time.
  g_net.onSleep = [&](fake_lan::Network& n) {
    // After 150 sleeps discovery receives nothing more, which leaves the remaining bytes to the
    // lobby rounds.
    if (!in.Empty() && n.sleeps < 150) n.inbox.push_back(lan_fuzz::NextDatagram(in, templates));
  };
  NetJoinOrHost(kLanPort);
  CheckLobbyState();
  // The callback refers to locals of this call while g_net outlives it, and the lobby calls must
  // not draw input through it.
  g_net.onSleep = nullptr;
  for (int call = 0; call < 64 && !in.Empty(); ++call) {
    for (int k = 0; k < 4 && !in.Empty(); ++k) g_net.inbox.push_back(lan_fuzz::NextDatagram(in, templates));
    // Halfway through, a client turns Ready, so the later rounds reach its other phase.
    if (call == 32 && g_netRole == NetRole::Client) g_netInput.phase = NetPhase::Ready;
    NetHostLobby(kLanPort);
    NetClientLobby(kLanPort);
    CheckLobbyState();
    FUZZ_CHECK(std::isfinite(g_raceTimerSeconds.Get()));
  }
  NetShutdown();
  FUZZ_CHECK(g_netRole == NetRole::Offline && g_netSocket == -1);
  fake_lan::Uninstall();
  return 0;
}
