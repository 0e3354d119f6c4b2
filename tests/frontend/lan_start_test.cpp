// A LAN race from the quick-race screen's LAN Race button to the race, over the fake network.
#include <gtest/gtest.h>

#include "menu_state.h"
#include "frontend/lan_start.h"
#include "frontend/race_handover.h"
#include "net/lan.h"
#include "platform/virtual_keys.h"
#include "support/fake_lan.h"

namespace {

using fake_lan::Ip;

// NetShutdown runs while the fake network is still installed, so whatever it closes belongs to the
// fake. The menu state is set up first and torn down last.
class LanStartTest : public MenuStateTest {
 protected:
  fake_lan::Network net;

  void SetUp() override {
    MenuStateTest::SetUp();
    fake_lan::Install(net, 2);
    g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
    g_career.quickRaceTrack = 6;
    g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  }
  void TearDown() override {
    NetShutdown();
    fake_lan::Uninstall();
    // MenuStateTest does not reset this request, so it is cleared here to keep one test's press
    // from reaching the next.
    g_netStartRequested = 0;
    MenuStateTest::TearDown();
  }

  // LAN Race on the settled quick-race screen, then the fade-out to the loading screen.
  void PressLanRace() {
    Show(ScreenId::SingleRace, 1.0f);
    Hold(VkDigit(2));
    ASSERT_TRUE(MenuButtonInput(605, 82, MenuKey::Two, 2));
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::LoadingRace);
    EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << "nothing loads before the role is settled";
    // The load is requested inside these fade steps, as the stage was still Ready just above. The
    // limit of 70 turns a fade that stalls into a failed ASSERT instead of an endless loop.
    for (int i = 0; i < 70 && g_shownScreen.Load() != ScreenId::LoadingRace; ++i) AdvanceScreenFade();
    ASSERT_EQ(g_shownScreen.Load(), ScreenId::LoadingRace);
  }
};

TEST_F(LanStartTest, AHostSettlesItsRoleBeforeTheLoadAndStartsOnceEveryPlayerHasLoaded) {
  PressLanRace();
  EXPECT_EQ(g_netRole, NetRole::Host);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
  EXPECT_EQ(g_netRace.track, 6);

  const std::uint32_t a = Ip(10, 77, 0, 1), b = Ip(10, 77, 0, 3);
  // Delivered packets take effect when ServeLanLobby runs. After it playerCount is 2 for the two
  // guests, so the host is not counted.
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);
  net.Deliver(fake_lan::Lobby(b, NetPhase::Searching), b);
  ServeLanLobby();
  ASSERT_EQ(g_netState.playerCount, 2);
  g_loadStage = LoadStage::RaceLoaded;
  EXPECT_FALSE(RaceLoadReady());
  NetInputPacket ready;
  ready.phase = NetPhase::Ready;
  ready.senderId = a;
  net.Deliver(ready, a);
  ServeLanLobby();
  EXPECT_FALSE(RaceLoadReady()) << "one player has not loaded yet";
  ready.senderId = b;
  net.Deliver(ready, b);
  ServeLanLobby();
  EXPECT_TRUE(RaceLoadReady());
  EXPECT_EQ(g_netState.phase, NetPhase::Ready);
}

TEST_F(LanStartTest, AClientLoadsTheHostsRaceAndStartsWithTheHostsReady) {
  const std::uint32_t host = Ip(10, 77, 0, 9);
  // The hook must be set before PressLanRace, because the search for a host runs and ends within
  // that call. The roster arrives on the second sleep, carrying track 11 and race type 1.
  net.onSleep = [host](fake_lan::Network& n) {
    if (n.sleeps == 2) n.Deliver(fake_lan::HostRoster(host, {Ip(10, 77, 0, 2)}, 0, PackRaceChoice({11, 1})), host);
  };
  PressLanRace();
  EXPECT_EQ(g_netRole, NetRole::Client);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
  EXPECT_EQ(g_career.quickRaceTrack, 11) << "the host's track";
  EXPECT_EQ(g_career.raceType, 1);

  g_loadStage = LoadStage::RaceLoaded;
  EXPECT_FALSE(RaceLoadReady());
  // Being loaded is first noted in g_netInput; the host hears of it when the next ServeLanLobby
  // sends the packet. The client then still waits for the host's own Ready.
  EXPECT_EQ(g_netInput.phase, NetPhase::Ready) << "loaded here";
  ServeLanLobby();
  const auto told = net.SentTo<NetInputPacket>(host);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back().phase, NetPhase::Ready);
  NetStatePacket start;
  start.phase = NetPhase::Ready;
  net.Deliver(start, host);
  ServeLanLobby();
  EXPECT_TRUE(RaceLoadReady());
}

TEST_F(LanStartTest, AHostsRaceThatIsNoQuickRaceLeavesTheClientsOwn) {
  const std::uint32_t host = Ip(10, 77, 0, 9);
  net.onSleep = [host](fake_lan::Network& n) {
    // Track 16 lies above the 1 to 15 that a quick race draws from. The client still joins, but
    // keeps track 6 and the Circle type from SetUp.
    if (n.sleeps == 2) n.Deliver(fake_lan::HostRoster(host, {Ip(10, 77, 0, 2)}, 0, PackRaceChoice({16, 3})), host);
  };
  PressLanRace();
  EXPECT_EQ(g_netRole, NetRole::Client);
  EXPECT_EQ(g_career.quickRaceTrack, 6);
  EXPECT_EQ(g_career.raceType, 0);
}

TEST_F(LanStartTest, AHostDoesNotWaitForGoodForAPlayerWhoHasGoneQuietBeforeTheStart) {
  PressLanRace();
  const std::uint32_t a = Ip(10, 77, 0, 1);
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);
  ServeLanLobby();
  g_loadStage = LoadStage::RaceLoaded;
  // The clock counts nanoseconds, so this is 9 s of silence, still within the limit. The packet
  // restarts the count: 9 s later the host still waits, and at 11 s it gives up, so the limit lies
  // between the two.
  net.nowNs += 9'000'000'000ull;
  EXPECT_FALSE(RaceLoadReady());
  net.Deliver(fake_lan::Lobby(a, NetPhase::Joined), a);  // still there: the wait starts again
  ServeLanLobby();
  net.nowNs += 9'000'000'000ull;
  EXPECT_FALSE(RaceLoadReady());
  net.nowNs += 2'000'000'000ull;
  EXPECT_TRUE(RaceLoadReady());
  EXPECT_EQ(g_netRole, NetRole::Host) << "its car stands on the grid; should it come back it drives";
}

TEST_F(LanStartTest, AClientWhoseHostHasGoneQuietBeforeTheStartRacesOffline) {
  const std::uint32_t host = Ip(10, 77, 0, 9);
  net.onSleep = [host](fake_lan::Network& n) {
    if (n.sleeps == 1) n.Deliver(fake_lan::HostRoster(host, {Ip(10, 77, 0, 2)}, 0), host);
  };
  PressLanRace();
  ASSERT_EQ(g_netRole, NetRole::Client);
  g_loadStage = LoadStage::RaceLoaded;
  net.nowNs += 9'000'000'000ull;
  EXPECT_FALSE(RaceLoadReady());
  // The silence now adds up to 11 s. Unlike a host, which keeps its role when a guest goes quiet,
  // the client drops to Offline and starts alone.
  net.nowNs += 2'000'000'000ull;
  EXPECT_TRUE(RaceLoadReady());
  EXPECT_EQ(g_netRole, NetRole::Offline);
}

TEST_F(LanStartTest, WithoutANetworkTheRaceIsLoadedOffline) {
  net.openFails = true;
  // The capture keeps the output of the expected failure out of the test log; its text is fetched
  // only to end the capture.
  testing::internal::CaptureStderr();
  PressLanRace();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_netRole, NetRole::Offline);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
  g_loadStage = LoadStage::RaceLoaded;
  EXPECT_TRUE(RaceLoadReady());
}

}  // namespace
