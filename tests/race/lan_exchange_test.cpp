// The race-step exchange over the fake network, with the four race cars on a small world: the
// host's input receive and state send, the client's state receive with its own car as car 0, the
// checks a state packet passes, the take-over and following the new host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/race_timer.h"
#include "race/lan_exchange.h"
#include "race/race_snapshot.h"
#include "race/race_track.h"
#include "support/fake_lan.h"

namespace {

using fake_lan::Ip;
using race_test::V;

const std::uint32_t kHost = Ip(10, 77, 0, 9);

// The id and the address are built from the same number, so such an entry is consistent. Tests
// that need a mismatch overwrite one of the two afterwards.
NetRosterEntry Player(std::uint32_t id, int slot) {
  NetRosterEntry e;
  e.senderId = id;
  e.phase = NetPhase::Ready;
  e.slot = slot;
  e.address = MakeNetAddress(id, kLanPort);
  return e;
}

// Puts this one machine on a fake network. A test queues incoming packets with net.Deliver, calls
// one receive or send step, and then looks at the race globals or at what net.sent recorded. The
// other machines exist as addresses and packets only.
class Exchange : public ::testing::Test {
 protected:
  fake_lan::Network net;

  // The path has to be set before InitPhysics, which places the start grid by its first points. It
  // has 60 points, so 59 is the last valid index and 60 the first that a packet may not name.
  void SetUp() override {
    race_test::StartRunningRace();
    race_test::SetPath(race_test::StraightLine(60), {30});
    InitPhysics();
    net.loopBroadcasts = false;
    ResetLanRaceExchange();
  }
  // NetShutdown runs while the fake network is still installed. The peers are set back to active,
  // because a player who counts as missed is not waited for and the next test expects its players
  // to be awaited at first.
  void TearDown() override {
    NetShutdown();
    fake_lan::Uninstall();
    race_test::DestroyWorld();
    g_netState = NetStatePacket{};
    g_netInput = NetInputPacket{};
    g_netHostOriginalSlot = -1;
    std::fill(std::begin(g_netPeerActive), std::end(g_netPeerActive), std::uint8_t{1});
  }

  // This machine at 10.77.0.<own> with its socket open, in the given role.
  void Become(NetRole role, unsigned own) {
    fake_lan::Install(net, own);
    // A failed assertion leaves this helper but not the test that called it, so the role and the
    // own id would then stay unset while the test runs on.
    ASSERT_TRUE(LanOpenSocket(kLanPort));
    g_netOwnInterface = net.interfaces[0];
    // The own id is the address of the first interface, in the same form as the ids in the roster.
    g_netOwnId = net.interfaces[0].address;
    g_netRole = role;
  }

  // A client in `slot` of a host at kHost with the given players.
  void BecomeClient(unsigned own, int slot, std::vector<std::uint32_t> players) {
    Become(NetRole::Client, own);
    // The slot decides two things on receipt: which targetSlot is accepted and which record is
    // this client's own, namely slot + 1.
    g_netInput.slot = slot;
    g_netInput.phase = NetPhase::Ready;
    g_netLastSender = MakeNetAddress(kHost, kLanPort);
    // The host counts as heard right now, so the silence a test measures begins at zero and grows
    // by what it passes to Advance.
    g_netHostHeardAt = LanSeconds();
    g_netState.playerCount = static_cast<std::int32_t>(players.size());
    // The position in the roster and the slot are the same number here, so the last id in players
    // is the one who takes over when the host falls silent.
    for (std::size_t n = 0; n < players.size(); ++n) g_netState.roster[n] = Player(players[n], static_cast<int>(n));
  }

  // The state packet a host sends to `slot`, with record i at x = 100 + i, lap i + 1 and gear i.
  NetStatePacket HostState(int slot, int players) const {
    // senderId keeps its default, which the client accepts as a host's. The roster is copied from
    // g_netState, so BecomeClient has to run before this.
    NetStatePacket p;
    p.phase = NetPhase::Ready;
    p.targetSlot = slot;
    p.playerCount = players;
    p.remotePlayerCount = players;
    for (int n = 0; n < players; ++n) p.roster[n] = g_netState.roster[n];
    for (int i = 0; i < kNetRaceCars; ++i) {
      NetCarRecord& r = p.cars[i];
      // The values tell the records apart after they change places: record 2 carries x = 102, lap
      // 3 and gear 2.
      r.position = V(100.0f + i, 1.0f, 3.0f);
      r.rotation.SetIdentity();
      // An identity matrix with the x of the translation in element 12, equal to the x of the
      // position, so the matrix and the position can be checked for the same swap.
      r.transform[0] = r.transform[5] = r.transform[10] = r.transform[15] = 1.0f;
      r.transform[12] = 100.0f + i;
      r.lap = i + 1;
      r.gear = i;
      r.slot = i;
      // Just record 2 reports a checkpoint. For a client in slot 1 that is its own car.
      r.checkpointEvent = i == 2 ? 1 : 0;
    }
    p.timerMinutes = 2;
    p.timerSeconds = 30.0f;
    p.raceFlowClock = 12.5f;
    return p;
  }
  // Moves the fake clock without sleeping; 0.2 s adds 200,000,000 ns. Timeouts can thus be tested
  // to the hundredth of a second.
  void Advance(double seconds) { net.nowNs += static_cast<std::uint64_t>(seconds * 1e9); }
};

// [SECTION] The host's side

TEST_F(Exchange, TheHostTakesAnInputOnlyFromItsPlayersIdAndAddressWithinItsRanges) {
  Become(NetRole::Host, 9);
  const std::uint32_t a = Ip(10, 77, 0, 1), b = Ip(10, 77, 0, 2);
  g_netState.playerCount = 2;
  g_netState.roster[0] = Player(a, 0);
  g_netState.roster[1] = Player(b, 1);
  // These values differ from the zeros in the roster, so the zeros expected for player a below
  // show that none of its four packets got through.
  NetInputPacket in;
  in.senderId = a;
  in.steering = -0.5f;
  in.throttle = 1;
  net.Deliver(in, Ip(10, 77, 0, 5));   // a's id from another machine
  net.Deliver(in, a, 2001);            // a's machine, another port
  net.Deliver(in, a, kLanPort, 41);    // a byte too many
  in.senderId = Ip(10, 77, 0, 7);
  net.Deliver(in, a);                  // another id from a's machine
  // The id, the address and the size of this packet are right, so it is taken, and its values are
  // brought into range one by one: nitro 7 becomes 1, steering 5 becomes 1, and the values that
  // are no finite number become 0. A brake of 0.5 is in range and stays.
  NetInputPacket wild;
  wild.senderId = b;
  wild.phase = NetPhase::RaceOver;
  wild.nitro = 7;
  wild.forward = 1;
  wild.steering = 5.0f;
  wild.throttle = std::numeric_limits<float>::quiet_NaN();
  wild.brake = 0.5f;
  wild.spare4 = std::numeric_limits<float>::infinity();
  net.Deliver(wild, b);
  NetHostReceiveInputs(kLanPort);

  EXPECT_EQ(g_netState.roster[0].steering, 0.0f);
  EXPECT_EQ(g_netState.roster[0].throttle, 0.0f);
  EXPECT_EQ(g_netPeerActive[0], 0) << "not heard";
  const NetRosterEntry& e = g_netState.roster[1];
  // Being heard depends on the sender and not on the values, so b counts as active in spite of its
  // wild numbers.
  EXPECT_EQ(g_netPeerActive[1], 1);
  EXPECT_EQ(e.phase, NetPhase::RaceOver);
  EXPECT_EQ(e.nitro, 1);
  EXPECT_EQ(e.forward, 1);
  EXPECT_EQ(e.steering, 1.0f);
  EXPECT_EQ(e.throttle, 0.0f);
  EXPECT_EQ(e.brake, 0.5f);
  EXPECT_EQ(e.spare4, 0.0f);
  EXPECT_EQ(e.slot, 1) << "its slot and address stay";
  EXPECT_TRUE(SameNetAddress(e.address, MakeNetAddress(b, kLanPort)));
}

TEST_F(Exchange, APlayerMissedInOneStepIsNotWaitedForInTheNext) {
  Become(NetRole::Host, 9);
  const std::uint32_t a = Ip(10, 77, 0, 1), b = Ip(10, 77, 0, 2);
  g_netState.playerCount = 2;
  g_netState.roster[0] = Player(a, 0);
  g_netState.roster[1] = Player(b, 1);
  NetInputPacket fromB;
  fromB.senderId = b;

  // Both are awaited at first: only b answers, so the host waits out its bound for a.
  net.Deliver(fromB, b);
  NetHostReceiveInputs(kLanPort);
  EXPECT_GT(net.waits, 0);
  EXPECT_EQ(g_netPeerActive[0], 0);
  EXPECT_EQ(g_netPeerActive[1], 1);

  // Next step: with b heard the host goes on at once.
  const int waits = net.waits;
  net.Deliver(fromB, b);
  NetHostReceiveInputs(kLanPort);
  EXPECT_EQ(net.waits, waits);

  // Once a is heard again it is awaited again.
  NetInputPacket fromA;
  fromA.senderId = a;
  // The packet of a is queued ahead of that of b, so the host reads it although it no longer waits
  // for a. That is how a missed player gets back among the awaited ones.
  net.Deliver(fromA, a);
  net.Deliver(fromB, b);
  NetHostReceiveInputs(kLanPort);
  EXPECT_EQ(g_netPeerActive[0], 1);
  // Now a is active again but silent, so the host waits for it once more and the count of waits
  // grows.
  net.Deliver(fromB, b);
  NetHostReceiveInputs(kLanPort);
  EXPECT_GT(net.waits, waits);
}

TEST_F(Exchange, AHostWithoutPlayersNeitherWaitsNorSends) {
  Become(NetRole::Host, 9);
  // With no player in the roster there is nobody to wait for. Waiting anyway would cost the host
  // time in each step of the race.
  NetHostReceiveInputs(kLanPort);
  NetHostSendState(kLanPort);
  EXPECT_EQ(net.waits, 0);
  EXPECT_TRUE(net.sent.empty());
}

TEST_F(Exchange, TheHostSendsEachPlayerTheWholeStateAndAfterATakeOverKeepsTheOldNumbering) {
  Become(NetRole::Host, 9);
  const std::uint32_t a = Ip(10, 77, 0, 1), b = Ip(10, 77, 0, 2);
  g_netState.playerCount = 2;
  g_netState.roster[0] = Player(a, 0);
  g_netState.roster[1] = Player(b, 1);
  // Car i stands at x = 10 * i in both its position and its matrix, so the x of a sent record
  // tells which car it came from.
  for (int i = 0; i < kRaceCarCount; ++i) {
    g_cars[i].position = V(10.0f * i, 1, 0);
    g_carMatrixSim[i][12] = 10.0f * i;
  }
  g_raceTimerMinutes = 3;
  g_raceFlowClock = 4.5f;

  NetHostSendState(kLanPort);
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const auto sent = net.SentTo<NetStatePacket>(n == 0 ? a : b);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].senderId, kNetHostSenderId);
    // The packets differ per player in targetSlot, by which the receiver knows its own. One packet
    // for both would be dropped by one of them.
    EXPECT_EQ(sent[0].targetSlot, n);
    EXPECT_EQ(sent[0].timerMinutes, 3);
    EXPECT_EQ(sent[0].raceFlowClock, 4.5f);
    for (int i = 0; i < kNetRaceCars; ++i) {
      EXPECT_EQ(sent[0].cars[i].position[0], 10.0f * i) << "no records change places without a take-over";
      EXPECT_EQ(sent[0].cars[i].transform[12], 10.0f * i);
    }
  }

  // This machine took over from slot 1: its own car goes back into record 2, and the old host's
  // car, which stands in car slot 2 here, into record 0.
  net.sent.clear();
  g_netHostOriginalSlot = 1;
  // The player of slot 1 is this machine now, so a alone is left in the roster. It still reads its
  // own car from record 1 and the old host's from record 0, which is why cars 0 and 2 trade places
  // on the way out: x = 20 goes into record 0 and x = 0 into record 2.
  g_netState.playerCount = 1;
  NetHostSendState(kLanPort);
  const auto sent = net.SentTo<NetStatePacket>(a);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].cars[0].position[0], 20.0f);
  EXPECT_EQ(sent[0].cars[2].position[0], 0.0f);
  EXPECT_EQ(sent[0].cars[1].position[0], 10.0f);
  EXPECT_EQ(sent[0].cars[3].position[0], 30.0f);
  EXPECT_EQ(sent[0].cars[2].transform[12], 0.0f);
}

TEST_F(Exchange, AfterATakeOverStateGoesOnlyToPlayersOfThisSubnetAtTheGamesPort) {
  Become(NetRole::Host, 9);
  // A value other than -1 marks this host as one that took over, and with it the addresses in the
  // roster are checked before anything is sent to them.
  g_netHostOriginalSlot = 2;
  struct Case {
    const char* name;
    NetRosterEntry entry;
    bool sent;
  } cases[] = {
      {"a player of the subnet", Player(Ip(10, 77, 0, 1), 0), true},
      {"another port", Player(Ip(10, 77, 0, 1), 0), false},
      {"another subnet", Player(Ip(192, 168, 1, 5), 0), false},
      {"an id that is not its address", Player(Ip(10, 77, 0, 1), 0), false},
      {"this machine itself", Player(Ip(10, 77, 0, 9), 0), false},
  };
  // Just one part of each of these two entries is changed: here the port, while id and machine
  // still match.
  cases[1].entry.address = MakeNetAddress(Ip(10, 77, 0, 1), 2001);
  // Here the address stays right and the id names another machine of the same subnet, so the
  // refusal can come only from comparing the two.
  cases[3].entry.senderId = Ip(10, 77, 0, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the count below belongs to this entry alone.
    net.sent.clear();
    g_netState.playerCount = 1;
    g_netState.roster[0] = c.entry;
    NetHostSendState(kLanPort);
    EXPECT_EQ(net.sent.size(), c.sent ? 1u : 0u);
  }
}

// [SECTION] The client's side

TEST_F(Exchange, AClientDrivesItsOwnCarAsCarZeroAndTheHostsCarTakesItsSlot) {
  BecomeClient(2, 1, {Ip(10, 77, 0, 1), Ip(10, 77, 0, 2)});
  net.Deliver(HostState(1, 2), kHost);
  NetClientReceiveState(kLanPort);

  // Record 2 is this client's own car (slot 1 + 1), record 0 the host's.
  const int expectedRecord[kRaceCarCount] = {2, 1, 0, 3};
  for (int i = 0; i < kRaceCarCount; ++i) {
    SCOPED_TRACE(i);
    // Car 0 takes record 2 and car 2 takes record 0; the other two stay. So car 0 must show x =
    // 102, lap 3 and gear 2, and car 2 must show x = 100, lap 1 and gear 0.
    const int r = expectedRecord[i];
    EXPECT_EQ(g_cars[i].position[0], 100.0f + r);
    EXPECT_EQ(g_cars[i].lap, r + 1);
    EXPECT_EQ(g_cars[i].gear, r);
    EXPECT_EQ(g_carMatrixSim[i][12], 100.0f + r);
    // The slot is not taken over with the rest: record 2 says slot 2, yet car 0 keeps slot 0.
    EXPECT_EQ(g_cars[i].slot, i) << "a car's slot is its index on every machine";
    EXPECT_EQ(g_cars[i].body->GetPos()[0], 100.0f + r) << "the body stands where the host put it";
  }
  // The packet's event came in record 2, so finding it at index 0 shows that the kept state is in
  // this client's order too, not just g_cars.
  EXPECT_EQ(g_netState.cars[0].checkpointEvent, 1) << "the checkpoint sound reads this client's own record";
  EXPECT_EQ(g_raceTimerMinutes, 2);
  EXPECT_EQ(g_raceTimerSeconds, 30.0f);
  EXPECT_EQ(g_raceFlowClock, 12.5f);
  EXPECT_EQ(g_raceOver, 0);
  EXPECT_EQ(g_netHostSilence, 0.0f);

  // Without a new packet the bodies are placed again from what came last.
  g_cars[0].body->SetPos(V(0, 50, 0));
  NetClientReceiveState(kLanPort);
  EXPECT_EQ(g_cars[0].body->GetPos()[0], 102.0f);
}

TEST_F(Exchange, AStatePacketWithAnythingOutOfPlaceIsDroppedWhole) {
  // Each case spoils one thing in a packet that is otherwise valid, so the drop can have no other
  // cause. The first two leave the contents alone and change the size or the sender.
  struct Case {
    const char* name;
    void (*spoil)(NetStatePacket&);
    std::uint32_t from;
    std::size_t size;
  } cases[] = {
      {"a byte short", [](NetStatePacket&) {}, kHost, sizeof(NetStatePacket) - 1},
      {"from another machine", [](NetStatePacket&) {}, Ip(10, 77, 0, 8), sizeof(NetStatePacket)},
      {"not a host's", [](NetStatePacket& p) { p.senderId = kHost; }, kHost, sizeof(NetStatePacket)},
      {"for another slot", [](NetStatePacket& p) { p.targetSlot = 0; }, kHost, sizeof(NetStatePacket)},
      {"a position that is no number", [](NetStatePacket& p) { p.cars[3].position[1] = std::numeric_limits<float>::quiet_NaN(); },
       kHost, sizeof(NetStatePacket)},
      {"an endless rotation", [](NetStatePacket& p) { p.cars[1].rotation[2][0] = std::numeric_limits<float>::infinity(); },
       kHost, sizeof(NetStatePacket)},
      {"a path point past the path", [](NetStatePacket& p) { p.cars[2].pathPoint = 60; }, kHost, sizeof(NetStatePacket)},
      {"a checkpoint before the path", [](NetStatePacket& p) { p.cars[0].nextCheckpoint = -1; }, kHost, sizeof(NetStatePacket)},
      {"a gear the box has not", [](NetStatePacket& p) { p.cars[0].gear = 6; }, kHost, sizeof(NetStatePacket)},
      {"a driver of no slot", [](NetStatePacket& p) { p.cars[0].driver = 9; }, kHost, sizeof(NetStatePacket)},
      {"sixty seconds", [](NetStatePacket& p) { p.cars[1].lapTime.seconds = 60; }, kHost, sizeof(NetStatePacket)},
      {"a street object that is not there", [](NetStatePacket& p) { p.props[4].objectIndex = 0; }, kHost,
       sizeof(NetStatePacket)},
      {"a crash sound at no object", [](NetStatePacket& p) { p.crashSounds[3][2].playing = 1; }, kHost,
       sizeof(NetStatePacket)},
      {"a race clock that is no number", [](NetStatePacket& p) { p.raceFlowClock = std::numeric_limits<float>::quiet_NaN(); },
       kHost, sizeof(NetStatePacket)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Done anew for each case, because the shutdown at the end of the loop closes the socket.
    BecomeClient(2, 1, {Ip(10, 77, 0, 1), Ip(10, 77, 0, 2)});
    // -5 is the mark of an untouched car. An accepted packet would put 102 there, from record 2,
    // even if the spoilt value sits in another record: nothing of a bad packet may be applied.
    g_cars[0].position = V(-5, 1, 0);
    NetStatePacket p = HostState(1, 2);
    c.spoil(p);
    net.Deliver(p, c.from, kLanPort, c.size);
    // The time passes after the delivery but before the receive. An accepted packet would set the
    // silence back to zero, so 0.2 s or more shows that the host counts as not heard.
    Advance(0.2);
    NetClientReceiveState(kLanPort);
    EXPECT_EQ(g_cars[0].position[0], -5.0f);
    EXPECT_GE(g_netHostSilence, 0.2f) << "a dropped packet is silence";
    NetShutdown();
  }
}

TEST_F(Exchange, TheEndOfTheRaceReachesTheClient) {
  BecomeClient(2, 0, {Ip(10, 77, 0, 2)});
  NetStatePacket p = HostState(0, 1);
  // A clock of 0 and the timed-out flag come with the phase, and both have to be taken over from
  // this last packet.
  p.phase = NetPhase::RaceOver;
  p.raceFlowClock = 0.0f;
  p.timedOut = 1;
  net.Deliver(p, kHost);
  NetClientReceiveState(kLanPort);
  EXPECT_EQ(g_raceOver, 1);
  // The client's own input takes the phase as well, so the host gets it back with the next input.
  EXPECT_EQ(g_netInput.phase, NetPhase::RaceOver);
  EXPECT_EQ(g_raceTimedOut, 1);
  EXPECT_EQ(g_raceFlowClock, 0.0f);
  // TearDown does not reset this flag, so the test has to do it before the next race.
  g_raceOver = 0;
}

TEST_F(Exchange, OnlyTheLastSlotTakesOverAfterMoreThanASecondOfSilenceAndNotOnceTheRaceIsOver) {
  struct Case {
    const char* name;
    int slot, players;
    double silence;
    bool over, takesOver;
  } cases[] = {
      {"the last of two after 1.5 s", 1, 2, 1.5, false, true},
      {"the only client after 1.01 s", 0, 1, 1.01, false, true},
      {"not the last slot", 0, 2, 5.0, false, false},
      {"just under a second", 1, 2, 0.99, false, false},
      {"the race is over", 1, 2, 5.0, true, false},
  };
  // The own machine is slot + 1 in the subnet, the same address that its slot has in the roster,
  // so the client can find itself there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> players;
    for (int n = 0; n < c.players; ++n) players.push_back(Ip(10, 77, 0, static_cast<unsigned>(n + 1)));
    BecomeClient(static_cast<unsigned>(c.slot + 1), c.slot, players);
    // One good packet starts the silence at zero. The assertion after it makes sure that this
    // first receive has not led to a take-over already.
    net.Deliver(HostState(c.slot, c.players), kHost);
    NetClientReceiveState(kLanPort);
    ASSERT_EQ(g_netRole, NetRole::Client);
    g_raceOver = c.over ? 1 : 0;
    Advance(c.silence);
    NetClientReceiveState(kLanPort);
    // The tolerance covers the time the receive itself waits. It is small enough not to tip the
    // case below the limit: 0.99 + 0.006 is still under one second. A take-over sets the silence
    // back to zero.
    EXPECT_NEAR(g_netHostSilence, c.takesOver ? 0.0 : c.silence, 0.006) << "wall-clock seconds, the receive's own wait included";
    if (c.takesOver) {
      EXPECT_EQ(g_netRole, NetRole::Host);
      EXPECT_EQ(g_netHostOriginalSlot, c.slot);
      // The new host leaves the roster, since its car is now the host's: two players become one,
      // and a single client ends up with none.
      EXPECT_EQ(g_netState.playerCount, c.players - 1);
      EXPECT_EQ(g_netState.remotePlayerCount, c.players - 1) << "the car of the host that left goes to a computer driver";
    } else {
      EXPECT_EQ(g_netRole, NetRole::Client);
      EXPECT_EQ(g_netHostOriginalSlot, -1);
    }
    // BecomeClient sets neither this flag nor the original slot, so the next case would start as
    // if the race were over or a take-over had happened.
    g_raceOver = 0;
    g_netHostOriginalSlot = -1;
    NetShutdown();
  }
}

TEST_F(Exchange, AClientFollowsThePlayerWhoTookOverAndNoLongerTheHostThatLeft) {
  const std::uint32_t successor = Ip(10, 77, 0, 3);
  // The successor holds slot 1, the last one, and is therefore the player a client listens to
  // besides its host.
  BecomeClient(1, 0, {Ip(10, 77, 0, 1), successor});
  NetStatePacket fromSuccessor = HostState(0, 1);
  // Record 3 is used because it stays in place for a client in slot 0, which swaps records 0 and
  // 1. The usual value there would be 103, so 55 proves that this very packet was applied.
  fromSuccessor.cars[3].position = V(55, 1, 0);
  net.Deliver(fromSuccessor, Ip(10, 77, 0, 4));  // not the player in the last slot
  NetClientReceiveState(kLanPort);
  EXPECT_NE(g_cars[3].position[0], 55.0f);
  net.Deliver(fromSuccessor, successor);
  NetClientReceiveState(kLanPort);
  EXPECT_EQ(g_cars[3].position[0], 55.0f);
  EXPECT_TRUE(SameNetAddress(g_netLastSender, MakeNetAddress(successor, kLanPort)));
  // A valid packet in everything but its sender. If it were still accepted, car 3 would jump to
  // 103.
  NetStatePacket fromOldHost = HostState(0, 2);
  net.Deliver(fromOldHost, kHost);
  NetClientReceiveState(kLanPort);
  EXPECT_EQ(g_cars[3].position[0], 55.0f) << "the host that left is not heard any more";
  // Its inputs now go to the new host.
  net.sent.clear();
  NetClientSendInput(kLanPort);
  EXPECT_EQ(net.SentTo<NetInputPacket>(successor).size(), 1u);
}

// [SECTION] The client's keys

TEST_F(Exchange, TheClientSendsItsOwnKeysWithThePlayersSteeringAndReverse) {
  // The packet carries the state from one call to the next: the steering reached so far and
  // whether the car drives forward or back. The calls below therefore build on each other and
  // cannot be reordered.
  NetInputPacket in;
  DrivingKeys keys;
  keys.accel = true;
  keys.left = true;
  // One call gives full throttle at once, while the steering has only begun to move to the left.
  UpdateClientInput(in, keys, 0.0f, 1.0f);
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.forward, 1);
  EXPECT_LT(in.steering, 0.0f) << "left is negative in the packet";
  for (int i = 0; i < 500; ++i) UpdateClientInput(in, keys, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(in.steering, -1.0f) << "the steering builds up to full lock";
  keys = DrivingKeys{};
  keys.brake = true;
  // At a speed of 5 the key really brakes. The steering goes from full lock to 0 within this one
  // call, since no steering key is held.
  UpdateClientInput(in, keys, 5.0f, 1.0f);
  EXPECT_EQ(in.brake, 1.0f);
  EXPECT_EQ(in.throttle, 0.0f);
  EXPECT_EQ(in.steering, 0.0f);
  // Let go of the brake at a standstill, press it again: the car backs up.
  UpdateClientInput(in, DrivingKeys{}, 0.5f, 1.0f);
  UpdateClientInput(in, keys, 0.0f, 1.0f);
  // Backing up is sent as throttle with forward at 0, not as brake, although the player holds the
  // brake key.
  EXPECT_EQ(in.forward, 0);
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.brake, 0.0f);
  keys = DrivingKeys{};
  keys.accel = true;
  keys.nitro = true;
  // The accelerator at a standstill turns the direction forward again, so the nitro is sent
  // together with forward = 1.
  UpdateClientInput(in, keys, 0.0f, 1.0f);
  EXPECT_EQ(in.forward, 1);
  EXPECT_EQ(in.nitro, 1);
}

}  // namespace
