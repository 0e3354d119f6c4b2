#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/data_files.h"
#include "fuzz_check.h"
#include "lan_datagrams.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/lan_exchange.h"
#include "race/race_flow.h"
#include "race/race_rules.h"
#include "race/street_objects.h"

namespace {

fake_lan::Network g_net;
constexpr int kPathLast = 59;
constexpr int kObjects = 3;

bool Finite(const neV3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }

// A small race without bodies: a path of 60 points and three street objects of one, two and five
// bodies.
void SetUpRace() {
  g_racePathLast = kPathLast;
  g_streetObjectCount = kObjects;
  const int kinds[kObjects] = {2, 0, 12};
  for (int i = 0; i < kObjects; ++i) {
    g_streetObjects[i].kind = kinds[i];
    g_streetObjects[i].bodyCount = StreetObjectBodyCount(kinds[i]);
  }
  for (int i = 0; i < kCarCount; ++i) {
    g_cars[i].slot = i < kRaceCarCount ? i : -1;
    g_cars[i].place = 4;  // as the race load leaves it
  }
  g_raceOver = 0;
  g_netHostOriginalSlot = -1;
  g_netState = NetStatePacket{};
  g_netInput = NetInputPacket{};
}

// A state packet as the host at 10.77.0.9 sends it to `slot`.
NetStatePacket HostState(int slot, int players) {
  NetStatePacket p;
  p.phase = NetPhase::Ready;
  p.targetSlot = slot;
  p.playerCount = players;
  p.remotePlayerCount = players;
  for (int n = 0; n < players; ++n) {
    const std::uint32_t id = fake_lan::Ip(10, 77, 0, static_cast<unsigned>(n + 1));
    p.roster[n].senderId = id;
    p.roster[n].slot = n;
    p.roster[n].address = MakeNetAddress(id, kLanPort);
  }
  for (NetCarRecord& r : p.cars) r.rotation.SetIdentity();
  p.props[0].objectIndex = 2;
  p.props[0].active = 1;
  p.crashSounds[1][1] = NetCrashSound{1, 1, 0};
  return p;
}

// Whatever arrived, the race and the LAN game stay within their bounds.
void CheckRaceState() {
  FUZZ_CHECK(g_netRole == NetRole::Host || g_netRole == NetRole::Client);
  FUZZ_CHECK(Within(g_netState.playerCount, 0, kMaxLanPeers));
  FUZZ_CHECK(Within(g_netState.remotePlayerCount, 0, kMaxLanPeers));
  FUZZ_CHECK(Within(g_netHostOriginalSlot, -1, kMaxLanPeers - 1));
  FUZZ_CHECK(std::isfinite(g_netHostSilence) && g_netHostSilence >= 0);
  FUZZ_CHECK(std::isfinite(g_raceFlowClock.Get()));
  for (int i = 0; i < kRaceCarCount; ++i) {
    const Car& car = g_cars[i];
    FUZZ_CHECK(car.slot == i);
    FUZZ_CHECK(Within(car.gear, -1, 5) && Within(car.lap, 0, 100) && Within(car.driver, -1, kMaxLanPeers));
    FUZZ_CHECK(Within(car.pathPoint, 0, kPathLast) && Within(car.aiTarget, 0, kPathLast) &&
               Within(car.nextCheckpoint, 0, kPathLast));
    FUZZ_CHECK(Finite(car.position) && Finite(car.velocitySnap) && Finite(car.angularMomentum));
    FUZZ_CHECK(Finite(car.rotation[0]) && Finite(car.rotation[1]) && Finite(car.rotation[2]));
    FUZZ_CHECK(std::isfinite(car.progress.Get()) && Within(car.place, 1, 4));
    FUZZ_CHECK(Within(car.raceSeconds, 0, 59) && Within(car.lapSeconds, 0, 59) && Within(car.bestSeconds, 0, 59));
  }
  for (const NetPropRecord& r : g_netState.props) FUZZ_CHECK(Within(r.objectIndex, -1, kObjects - 1));
  for (const auto& row : g_netState.crashSounds)
    for (const NetCrashSound& s : row)
      FUZZ_CHECK(s.playing == 0 || (Within(s.objectIndex, 0, kObjects - 1) && Within(s.bodyIndex, 0, 9)));
  if (g_netRole == NetRole::Host)
    for (int n = 0; n < kMaxLanPeers; ++n) FUZZ_CHECK(g_netPeerActive[n] <= 1);
}

}  // namespace

// Random datagrams of the race's sizes through a client's state receive, from its host, from the
// player who would take over and from strangers, with time passing between the steps, so that
// some runs take over and go on as host through the input receive and the state send.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lan_fuzz::Bytes in(data, size);
  g_net = fake_lan::Network{};
  g_net.loopBroadcasts = false;
  fake_lan::Install(g_net, 2);
  SetUpRace();
  const int players = 1 + in.Byte() % kMaxLanPeers;
  const int slot = in.Byte() % players;
  FUZZ_CHECK(LanOpenSocket(kLanPort));
  g_netOwnInterface = g_net.interfaces[0];
  g_netOwnId = g_net.interfaces[0].address;
  g_netRole = NetRole::Client;
  g_netInput.slot = slot;
  g_netInput.phase = NetPhase::Ready;
  g_netLastSender = MakeNetAddress(fake_lan::Ip(10, 77, 0, 9), kLanPort);
  g_netHostHeardAt = LanSeconds();
  NetInputPacket input;
  input.senderId = fake_lan::Ip(10, 77, 0, 1);
  input.forward = 1;
  const std::vector<std::vector<std::uint8_t>> templates = {lan_fuzz::BytesOf(input),
                                                            lan_fuzz::BytesOf(HostState(slot, players))};
  for (int step = 0; step < 48 && !in.Empty(); ++step) {
    for (int k = in.Byte() % 4; k > 0 && !in.Empty(); --k) g_net.inbox.push_back(lan_fuzz::NextDatagram(in, templates));
    g_net.nowNs += static_cast<std::uint64_t>(in.Byte()) * 10'000'000ull;  // up to 2.55 s between steps
    if (g_netRole == NetRole::Client) {
      NetClientReceiveState(kLanPort);
      if (g_netRole == NetRole::Client) NetClientSendInput(kLanPort);
    } else {
      NetHostReceiveInputs(kLanPort);
    }
    if (g_netRole == NetRole::Host) NetHostSendState(kLanPort);
    CheckRaceState();
    g_net.sent.clear();
  }
  NetShutdown();
  fake_lan::Uninstall();
  return 0;
}
