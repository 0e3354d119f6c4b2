// Discovery, the host's and the client's lobby and leaving the game, over the fake network.
#include <gtest/gtest.h>

#include "core/screen_words.h"
#include "net/lan.h"
#include "net/race_timer.h"
#include "support/fake_lan.h"

namespace {

using fake_lan::Ip;

const std::uint32_t kOwn = Ip(10, 77, 0, 2);
const std::uint32_t kHost = Ip(10, 77, 0, 9);
// The limited broadcast address, 255.255.255.255.
const std::uint32_t kLimited = 0xFFFFFFFFu;
const std::uint32_t kDirected = Ip(10, 77, 0, 255);

class Lobby : public ::testing::Test {
 protected:
  fake_lan::Network net;

  // NetHostLobby does nothing unless the loading screen is shown, so that screen is the default
  // here. Track 5 is the host's own choice and is looked for later in the roster it sends.
  void SetUp() override {
    fake_lan::Install(net, 2);
    g_shownScreen = ScreenId::LoadingRace;
    g_netRace = NetRaceChoice{5, 0};
  }
  // The shutdown comes before Uninstall so that an open socket is still closed through the fake.
  void TearDown() override {
    NetShutdown();
    fake_lan::Uninstall();
    g_shownScreen = ScreenId::MainMenu;
  }

  // A peer that broadcasts Searching once per discovery cycle for its first `cycles` cycles.
  void SearchingPeer(std::uint32_t id, std::uint32_t from, std::size_t size, int cycles) {
    // The lambda copies the arguments because it runs long after this helper has returned. The
    // fake has already counted the current sleep when it calls the hook, so the first cycle is
    // sleep 1 and `<= cycles` gives exactly `cycles` deliveries.
    net.onSleep = [=](fake_lan::Network& n) {
      if (n.sleeps <= cycles) n.Deliver(fake_lan::Lobby(id, NetPhase::Searching), from, kLanPort, size);
    };
  }

  // Joins the host at kHost in slot 0 through discovery.
  void JoinAsClient() {
    // Counted from the sleeps so far, since a test may have run discovery before: after a hosting
    // pass of 100 cycles the roster is due on sleep 101.
    const int first = net.sleeps + 1;
    net.onSleep = [first](fake_lan::Network& n) {
      if (n.sleeps == first) n.Deliver(fake_lan::HostRoster(kHost, {kOwn}, 0), kHost);
    };
    NetJoinOrHost(kLanPort);
    ASSERT_EQ(g_netRole, NetRole::Client);
    // The hook and the send log are emptied so that a test afterwards counts only what the
    // client's lobby itself sends.
    net.onSleep = nullptr;
    net.sent.clear();
  }
};

// [SECTION] Discovery

TEST_F(Lobby, ALonePeerBroadcastsForItsHundredCyclesAndThenHosts) {
  NetJoinOrHost(kLanPort);
  EXPECT_EQ(g_netRole, NetRole::Host);
  EXPECT_EQ(net.sleeps, 100) << "our own broadcasts come back with our own id and change nothing";
  EXPECT_EQ(g_netOwnId, kOwn);
  EXPECT_GE(g_netSocket, 0) << "the host keeps its socket for the lobby";
  // Every cycle both the limited and the interface's directed broadcast: the first alone goes
  // nowhere without a default route.
  const auto limited = net.SentTo<NetLobbyPacket>(kLimited);
  ASSERT_EQ(limited.size(), 100u);
  EXPECT_EQ(net.SentTo<NetLobbyPacket>(kDirected).size(), 100u);
  for (const NetLobbyPacket& p : limited) {
    EXPECT_EQ(p.senderId, kOwn);
    EXPECT_EQ(p.phase, NetPhase::Searching);
  }
  EXPECT_EQ(g_netState.phase, NetPhase::None);
  EXPECT_EQ(g_netState.playerCount, 0);
}

// Each row runs one whole discovery against a peer that is heard for 150 cycles. A peer that
// counts holds hosting back until sleep 251. One that is dropped or is smaller leaves the result
// at the lone peer's 100, so the sleep count alone tells the two outcomes apart.
TEST_F(Lobby, OnlyALargerSearchingPeerSpeakingForItselfMakesAPeerWait) {
  const std::uint32_t larger = Ip(10, 77, 0, 3);
  struct Case {
    const char* name;
    std::uint32_t id, from;
    std::size_t size;
    int expectedSleeps;
  } cases[] = {
      // The cycle in which it last heard the larger peer, then 100 more.
      {"a larger peer: wait while it searches", larger, larger, 420, 150 + 101},
      {"a smaller peer is not waited for", Ip(10, 77, 0, 1), Ip(10, 77, 0, 1), 420, 100},
      {"a larger id from another address", larger, Ip(10, 77, 0, 4), 420, 100},
      {"one byte short", larger, larger, 419, 100},
      {"one byte long", larger, larger, 421, 100},
      {"the size of a state packet", larger, larger, sizeof(NetStatePacket), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SearchingPeer compares against the absolute sleep count, so without this reset the peer
    // would already be silent in the second row.
    net.sleeps = 0;
    net.sent.clear();
    SearchingPeer(c.id, c.from, c.size, 150);
    NetJoinOrHost(kLanPort);
    EXPECT_EQ(g_netRole, NetRole::Host);
    EXPECT_EQ(net.sleeps, c.expectedSleeps);
    // Closes the socket and puts the role back to Offline, so that the next row starts a new
    // discovery.
    NetShutdown();
  }
}

TEST_F(Lobby, TheLargerOfTwoSearchingPeersHostsAndTheSmallerJoinsIt) {
  // We are the larger of the two: the smaller one's broadcasts leave us counting.
  SearchingPeer(Ip(10, 77, 0, 1), Ip(10, 77, 0, 1), 420, 1000);
  // The smaller peer goes on for 1000 cycles, far beyond our 100, so it is still searching when
  // the lobby opens.
  NetJoinOrHost(kLanPort);
  EXPECT_EQ(g_netRole, NetRole::Host);
  EXPECT_EQ(net.sleeps, 100);
  // Our lobby then admits the smaller one, which is still searching.
  NetHostLobby(kLanPort);
  EXPECT_EQ(g_netState.playerCount, 1);
  EXPECT_EQ(g_netState.roster[0].senderId, Ip(10, 77, 0, 1));
}

TEST_F(Lobby, AHostRosterNamingUsJoinsAtThatSlotAndAnythingElseIsDropped) {
  // Track 7 and type 1 differ from the 5 and 0 set in SetUp, so finding them after the join proves
  // that they came out of the host's packet.
  const std::uint32_t word = PackRaceChoice(NetRaceChoice{7, 1});
  struct Case {
    const char* name;
    NetLobbyPacket packet;
    std::uint32_t from;
    unsigned short port;
    std::size_t size;
    int slot;  // -1: not joined
  } cases[] = {
      {"named in slot 1", fake_lan::HostRoster(kHost, {Ip(10, 77, 0, 5), kOwn}, 1, word), kHost, kLanPort, 420, 1},
      {"named in slot 0", fake_lan::HostRoster(kHost, {kOwn}, 0, word), kHost, kLanPort, 420, 0},
      {"not named", fake_lan::HostRoster(kHost, {Ip(10, 77, 0, 5)}, 0, word), kHost, kLanPort, 420, -1},
      {"a host that is not the address it came from", fake_lan::HostRoster(kHost, {kOwn}, 0, word),
       Ip(10, 77, 0, 8), kLanPort, 420, -1},
      {"from another port", fake_lan::HostRoster(kHost, {kOwn}, 0, word), kHost, 2001, 420, -1},
      {"one byte short", fake_lan::HostRoster(kHost, {kOwn}, 0, word), kHost, kLanPort, 419, -1},
  };
  // A roster that names us past the race's four cars.
  NetLobbyPacket far = fake_lan::HostRoster(kHost, {}, 0, word);
  far.roster[4].senderId = kOwn;
  // The count is raised to 5 so that the entry at index 4 lies inside the roster the packet claims
  // to have.
  far.playerCount = 5;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.sleeps = 0;
    // Switched on by hand so that finding it off after a join shows that joining turned it off.
    net.broadcastOn = true;
    net.onSleep = [&c](fake_lan::Network& n) {
      // Delivery on the third sleep rather than the first lets the sleep count show that discovery
      // ended at the packet and did not run on to 100.
      if (n.sleeps == 3) n.Deliver(c.packet, c.from, c.port, c.size);
    };
    NetJoinOrHost(kLanPort);
    if (c.slot < 0) {
      // A dropped roster has no other effect than that the search runs out and this machine hosts.
      EXPECT_EQ(g_netRole, NetRole::Host);
    } else {
      EXPECT_EQ(g_netRole, NetRole::Client);
      EXPECT_EQ(net.sleeps, 3) << "reading stops once joined";
      // Slot and phase are checked in both outgoing packets because the client answers with the
      // lobby packet while it is Joined and with the input packet once it is Ready.
      EXPECT_EQ(g_netInput.slot, c.slot);
      EXPECT_EQ(g_netInput.phase, NetPhase::Joined);
      EXPECT_EQ(g_netLobbyOut.ownSlot, c.slot);
      EXPECT_EQ(g_netLobbyOut.phase, NetPhase::Joined);
      EXPECT_EQ(g_netState.roster[c.slot].senderId, kOwn);
      EXPECT_EQ(g_netState.playerCount, c.packet.playerCount);
      EXPECT_TRUE(SameNetAddress(g_netLastSender, MakeNetAddress(kHost, kLanPort))) << "the host that admitted us";
      EXPECT_FALSE(net.broadcastOn);
      EXPECT_EQ(g_netRace.track, 7) << "the host's race";
      EXPECT_EQ(g_netRace.raceType, 1);
    }
    NetShutdown();
  }
  // The last row ran to 100 sleeps. Without this reset sleep 3 would not come again, the roster
  // would not be delivered, and the test would pass without testing anything.
  net.sleeps = 0;
  net.onSleep = [&far](fake_lan::Network& n) {
    if (n.sleeps == 3) n.Deliver(far, kHost);
  };
  NetJoinOrHost(kLanPort);
  EXPECT_EQ(g_netRole, NetRole::Host) << "a slot past the race's cars is no slot";
}

// [SECTION] The host's lobby

TEST_F(Lobby, TheHostAdmitsAtMostThreePeersEachOnceAndOnlySpeakingForThemselves) {
  NetJoinOrHost(kLanPort);
  ASSERT_EQ(g_netRole, NetRole::Host);
  net.sent.clear();
  const std::uint32_t a = Ip(10, 77, 0, 3), b = Ip(10, 77, 0, 4), c = Ip(10, 77, 0, 7), d = Ip(10, 77, 0, 8);
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);
  net.Deliver(fake_lan::Lobby(b, NetPhase::Searching), b);
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);                      // again: one entry
  net.Deliver(fake_lan::Lobby(Ip(10, 77, 0, 6), NetPhase::Searching), Ip(10, 77, 0, 5));  // not itself
  net.Deliver(fake_lan::Lobby(c, NetPhase::Searching), c, 2001);                // not the game's port
  net.Deliver(fake_lan::Lobby(c, NetPhase::Searching), c);
  net.Deliver(fake_lan::Lobby(d, NetPhase::Searching), d);                      // a fourth: the race is full
  NetHostLobby(kLanPort);

  EXPECT_EQ(g_netState.playerCount, 3);
  EXPECT_EQ(g_netState.remotePlayerCount, 3);
  const std::uint32_t admitted[] = {a, b, c};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(g_netState.roster[n].senderId, admitted[n]);
    EXPECT_TRUE(SameNetAddress(g_netState.roster[n].address, MakeNetAddress(admitted[n], kLanPort)));
    const auto sent = net.SentTo<NetLobbyPacket>(admitted[n]);
    // One roster per player, and already with the full count of 3, even for the player admitted
    // first: the answers go out after the queue has been read, not after each admission.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].phase, NetPhase::HostRoster);
    EXPECT_EQ(sent[0].senderId, kOwn);
    EXPECT_EQ(sent[0].targetSlot, n);
    EXPECT_EQ(sent[0].playerCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[0].roster[i].senderId, admitted[i]);
    // The race choice travels packed in the `reserved` word of the last roster slot; 5 is the
    // track from SetUp.
    EXPECT_EQ(UnpackRaceChoice(sent[0].roster[kRosterSlots - 1].reserved).track, 5);
  }
  // Neither the peer that came too late nor the one using a foreign id gets an answer.
  EXPECT_TRUE(net.SentTo<NetLobbyPacket>(d).empty());
  EXPECT_TRUE(net.SentTo<NetLobbyPacket>(Ip(10, 77, 0, 5)).empty());
}

TEST_F(Lobby, TheHostTakesEachPlayersReadinessFromThatPlayerOnly) {
  NetJoinOrHost(kLanPort);
  const std::uint32_t a = Ip(10, 77, 0, 3), b = Ip(10, 77, 0, 4);
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);
  net.Deliver(fake_lan::Lobby(b, NetPhase::Searching), b);
  NetHostLobby(kLanPort);

  // Both players are in the roster as Searching by now, a in slot 0 and b in slot 1. Only a moves
  // on here; the two bad packets below must leave b where it is.
  net.Deliver(fake_lan::Lobby(a, NetPhase::Joined), a);
  NetInputPacket ready;
  ready.senderId = b;
  ready.phase = NetPhase::Ready;
  net.Deliver(ready, Ip(10, 77, 0, 5));  // b's id from another machine
  net.Deliver(ready, b, kLanPort, 41);   // a byte too many
  NetHostLobby(kLanPort);
  EXPECT_EQ(g_netState.roster[0].phase, NetPhase::Joined);
  EXPECT_EQ(g_netState.roster[1].phase, NetPhase::Searching);
  net.Deliver(ready, b);
  NetHostLobby(kLanPort);
  EXPECT_EQ(g_netState.roster[1].phase, NetPhase::Ready);
  // The phase may only go forward: falling back from Ready to Joined would make the host wait
  // again for a player that has loaded.
  net.Deliver(fake_lan::Lobby(b, NetPhase::Joined), b);  // a late lobby packet does not undo it
  NetHostLobby(kLanPort);
  EXPECT_EQ(g_netState.roster[1].phase, NetPhase::Ready);
}

TEST_F(Lobby, TheHostsLobbyRunsOnlyWhileItHostsOnTheLoadingScreen) {
  NetJoinOrHost(kLanPort);
  const std::uint32_t a = Ip(10, 77, 0, 3);
  g_shownScreen = ScreenId::Race;
  net.Deliver(fake_lan::Lobby(a, NetPhase::Searching), a);
  NetHostLobby(kLanPort);
  // The packet still lying in the inbox is the evidence that the lobby did not even read the
  // socket; reading and discarding it would take it from the race exchange.
  EXPECT_EQ(net.inbox.size(), 1u) << "a race is running: the socket is the race exchange's";
  g_shownScreen = ScreenId::LoadingRace;
  g_netRole = NetRole::Client;
  NetHostLobby(kLanPort);
  EXPECT_EQ(net.inbox.size(), 1u);
  g_netRole = NetRole::Host;
  // The same packet, left alone twice, is now read and admitted.
  NetHostLobby(kLanPort);
  EXPECT_EQ(g_netState.playerCount, 1);
}

// [SECTION] The client's lobby

TEST_F(Lobby, AJoinedClientListensOnlyToItsHostAndAnswersIt) {
  JoinAsClient();
  NetLobbyPacket roster = fake_lan::HostRoster(kHost, {kOwn, Ip(10, 77, 0, 5)}, 0);
  roster.timerMinutes = 4;
  roster.timerSeconds = 30.0f;
  NetLobbyPacket forOther = roster;
  forOther.targetSlot = 1;
  // Its three players make the result readable: a count of 3 would mean this roster was taken, 2
  // the one for slot 1, and 1 is what the join left.
  NetLobbyPacket stranger = fake_lan::HostRoster(Ip(10, 77, 0, 8), {kOwn, Ip(10, 77, 0, 6), Ip(10, 77, 0, 7)}, 0);
  net.Deliver(stranger, Ip(10, 77, 0, 8));
  net.Deliver(forOther, kHost);
  NetClientLobby(kLanPort);
  EXPECT_EQ(g_netState.playerCount, 1) << "neither another host's roster nor one meant for another slot";
  net.Deliver(roster, kHost);
  NetClientLobby(kLanPort);
  EXPECT_EQ(g_netState.playerCount, 2);
  EXPECT_EQ(g_netState.roster[1].senderId, Ip(10, 77, 0, 5));
  EXPECT_EQ(g_raceTimerMinutes, 4);
  EXPECT_EQ(g_raceTimerSeconds, 30.0f);
  const auto answers = net.SentTo<NetLobbyPacket>(kHost);
  // One answer per NetClientLobby call, including the first, in which no roster was accepted.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].phase, NetPhase::Joined);
  EXPECT_EQ(answers[1].ownSlot, 0);
  EXPECT_EQ(answers[1].senderId, kOwn);
}

TEST_F(Lobby, ALoadedClientLearnsTheRaceHasStartedFromItsHostsStatePacket) {
  JoinAsClient();
  // Ready is what makes the client answer with input packets instead of lobby packets and look out
  // for the race state.
  g_netInput.phase = NetPhase::Ready;
  NetStatePacket state;
  state.phase = NetPhase::Ready;
  state.targetSlot = 0;
  state.playerCount = 9;
  NetStatePacket otherSlot = state;
  otherSlot.targetSlot = 1;
  NetStatePacket notHost = state;
  // The packet that is accepted later leaves senderId at its default; this copy differs from it in
  // that field alone and must be dropped.
  notHost.senderId = kHost;
  net.Deliver(state, Ip(10, 77, 0, 8));
  net.Deliver(otherSlot, kHost);
  net.Deliver(notHost, kHost);
  net.Deliver(state, kHost, kLanPort, sizeof state - 1);
  NetClientLobby(kLanPort);
  // Four packets were read, each wrong in one respect: the address, the slot, the sender id or the
  // length. None may change the state.
  EXPECT_EQ(g_netState.phase, NetPhase::None);
  net.Deliver(state, kHost);
  NetClientLobby(kLanPort);
  EXPECT_EQ(g_netState.phase, NetPhase::Ready);
  EXPECT_EQ(g_netState.playerCount, kMaxLanPeers) << "a count is clamped where it is received";
  const auto inputs = net.SentTo<NetInputPacket>(kHost);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].phase, NetPhase::Ready);
  EXPECT_EQ(inputs[0].senderId, kOwn);
}

// [SECTION] Leaving and failing

TEST_F(Lobby, ShutdownLeavesTheGameAndTheRoleOffline) {
  // The client pass follows the host pass in the same process, so it also shows that a new game
  // can be joined after a shutdown.
  for (bool asClient : {false, true}) {
    SCOPED_TRACE(asClient ? "client" : "host");
    if (asClient)
      JoinAsClient();
    else
      NetJoinOrHost(kLanPort);
    // The fake counts closes over the whole test, so only the difference is meaningful: exactly
    // one close per shutdown.
    const int closes = net.closes;
    NetShutdown();
    EXPECT_EQ(g_netRole, NetRole::Offline);
    EXPECT_EQ(g_netSocket, -1);
    EXPECT_EQ(net.closes, closes + 1);
    EXPECT_EQ(g_netInput.phase, NetPhase::None);
    EXPECT_EQ(g_netState.phase, NetPhase::None);
  }
}

TEST_F(Lobby, WithoutASocketOrAnInterfaceTheRaceIsPlayedOfflineAndSaysWhy) {
  struct Case {
    const char* name;
    bool openFails, bindFails, noInterface;
    const char* message;
  } cases[] = {
      {"no socket", true, false, false, "no sockets here"},
      {"port taken", false, true, false, "port 2000 taken"},
      {"no interface", false, false, true, "no network interface"},
  };
  // Kept aside because one row empties the list; the other rows get it back.
  const auto interfaces = net.interfaces;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net.openFails = c.openFails;
    net.bindFails = c.bindFails;
    net.interfaces = c.noInterface ? decltype(interfaces){} : interfaces;
    // Only the messages of the call below are captured, so the two searches in the text cannot
    // match output from an earlier row.
    testing::internal::CaptureStderr();
    NetJoinOrHost(kLanPort);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_netRole, NetRole::Offline);
    EXPECT_EQ(g_netSocket, -1);
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_NE(said.find("played offline"), std::string::npos) << said;
    // The failure shows before the first discovery cycle, so the player does not sit through a
    // search that cannot succeed.
    EXPECT_EQ(net.sleeps, 0);
  }
}

}  // namespace
