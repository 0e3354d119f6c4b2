#include "race/race_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/vector_math.h"
#include "race/race_track.h"

namespace {

using namespace race_test;

// A closed loop of 40 points, 7 apart on a circle, with checkpoints at 10, 20 and 30 besides the
// start line. No terrain and no advance: every car stands where the test puts it.
std::vector<neV3> Loop() {
  std::vector<neV3> points;
  const float radius = 280.0f / (2.0f * 3.14159265f);
  for (int i = 0; i < 40; ++i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / 40.0f;
    points.push_back(V(radius * std::sin(a), 1.15f, radius - radius * std::cos(a)));
  }
  return points;
}

class RaceRules : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    SetPath(Loop(), {10, 20, 30});
    InitPhysics();
    ParkOpponents();
  }
  void TearDown() override { DestroyWorld(); }
  static void Place(Car& car, neV3 at) { car.body->SetPos(at); }
  static neV3 Point(int i) { return g_racePath[i].position; }
  Car& player = g_cars[0];
};

TEST_F(RaceRules, ClocksCarryIntoSecondsAndMinutesAndStandWhileHeldOrOver) {
  struct Case {
    int minutes, seconds;
    float hundredths, ts;
    int toMinutes, toSeconds;
    float toHundredths;
  } cases[] = {
      {2, 10, 50, 1, 2, 10, 51},
      {0, 0, 99.5f, 1, 0, 1, 0.5f},     // the part beyond the second is kept
      {0, 59, 99, 1.5f, 1, 0, 0.5f},
      {0, 0, 10, 0, 0, 0, 10},          // a frame too long to count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    player.raceMinutes = c.minutes;
    player.raceSeconds = c.seconds;
    player.raceHundredths = c.hundredths;
    player.lapMinutes = 0;
    player.lapSeconds = 0;
    player.lapHundredths = c.hundredths;
    AdvanceRaceClocks(player, c.ts, RaceDriver::Player);
    EXPECT_EQ(player.raceMinutes, c.toMinutes);
    EXPECT_EQ(player.raceSeconds, c.toSeconds);
    EXPECT_NEAR(player.raceHundredths, c.toHundredths, 1e-4f);
    EXPECT_NEAR(player.lapHundredths, c.toHundredths, 1e-4f);
  }
  for (int stop = 0; stop < 3; ++stop) {
    g_raceHeld = stop == 0;
    g_raceOver = stop == 1;
    g_cars[1].lap = stop == 2 ? g_lapCount + 1 : 1;  // a computer driver past its last lap
    const float before = g_cars[1].raceHundredths;
    AdvanceRaceClocks(g_cars[1], 1.0f, RaceDriver::Computer);
    EXPECT_EQ(g_cars[1].raceHundredths, before) << stop;
  }
}

TEST_F(RaceRules, TheProgressScanFindsTheCarBetweenItsCheckpointsAndNeverFalls) {
  struct Case {
    const char* name;
    int near;          // the path point the car stands at
    int nextCheckpoint, lap;
    bool found;        // a point within reach
    int pathIndex;     // expected
    float progress;    // expected, without the fraction
  } cases[] = {
      {"on the grid", 0, 0, 0, true, 0, 0},
      {"the first point within reach from the next checkpoint back", 5, 10, 1, true, 8, 8},
      {"the next checkpoint itself", 9, 10, 1, true, 10, 10},
      {"a later lap adds the loop", 15, 20, 3, true, 18, 18 + 2 * 39},
      {"behind the previous checkpoint: nothing found", 5, 20, 3, false, 18, 18 + 2 * 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(player, Point(c.near));
    player.nextCheckpoint = c.nextCheckpoint;
    player.lap = c.lap;
    const float fraction = player.pathFraction;
    ScanPathProgress(player, RaceDriver::Player);
    EXPECT_EQ(player.pathIndex, c.pathIndex);
    const float distance = V3Distance(player.body->GetPos(), Point(player.pathIndex));
    EXPECT_NEAR(player.pathFraction, c.found ? (22.5f - distance) / 22.5f : fraction, 1e-5f);
    EXPECT_NEAR(player.progress, c.progress + player.pathFraction, 1e-4f);
    EXPECT_EQ(player.pathPoint, c.pathIndex);
  }
  // Back at lap 1 the progress does not fall, nor while the race is over.
  Place(player, Point(12));
  player.lap = 1;
  player.nextCheckpoint = 20;
  const float reached = player.progress;
  ScanPathProgress(player, RaceDriver::Player);
  EXPECT_EQ(player.progress, reached);
  EXPECT_EQ(player.pathIndex, 15);
  EXPECT_EQ(player.pathPoint, 18);

  // A path with no checkpoint at all ends the scan after one round.
  for (int i = 0; i <= g_racePathLast; ++i) g_racePath[i].kind = 0;
  Place(player, V(5000, 0, 5000));
  ScanPathProgress(player, RaceDriver::Player);
  EXPECT_EQ(player.pathIndex, 15);
}

TEST_F(RaceRules, InAPursuitThePlayersLapExtendedPathIndexIsKept) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  Place(player, Point(25));
  player.nextCheckpoint = 30;
  player.lap = 2;
  ScanPathProgress(player, RaceDriver::Player);
  EXPECT_EQ(player.trapCount, 28 + 39);
}

TEST_F(RaceRules, ComputerProgressComesFromItsTargetEveryStepAndMayFall) {
  Car& rival = g_cars[1];
  struct Case {
    int target, lap;
    float distance;
    float progress;
  } cases[] = {{12, 1, 0, 13}, {12, 2, 11.25f, 12.5f + 39}, {5, 1, 30, 5}};
  for (const Case& c : cases) {
    rival.aiTarget = c.target;
    rival.lap = c.lap;
    Place(rival, Point(c.target) + V(0, c.distance, 0));
    UpdateComputerProgress(rival);
    EXPECT_NEAR(rival.progress, c.progress, 1e-4f) << c.target;
  }
}

// Drives the player's car around the loop one path point per update, with ts hundredths a step.
class Laps : public RaceRules {
 protected:
  void DriveLap(float ts, std::vector<int>* nextCheckpoints = nullptr) {
    for (int i = 1; i <= 40; ++i) {
      Place(player, Point(i % 40));
      player.UpdatePlayer(ts);
      if (nextCheckpoints && (nextCheckpoints->empty() || nextCheckpoints->back() != player.nextCheckpoint))
        nextCheckpoints->push_back(player.nextCheckpoint);
    }
  }
  static float BestTime(const Car& car) { return TimeTotal(car.bestMinutes, car.bestSeconds, car.bestHundredths); }
};

TEST_F(Laps, CheckpointsInOrderAdvanceProgressAndLapsAndTheFourthLapFinishes) {
  // Released on the grid: the start line counts at once and the first lap begins.
  Place(player, Point(0) - V(10, 0, 0));
  player.UpdatePlayer(1.0f);
  EXPECT_EQ(player.lap, 1);
  EXPECT_EQ(player.nextCheckpoint, 10);
  EXPECT_EQ(player.checkpointReached, 1);
  EXPECT_EQ(g_netState.cars[0].checkpointEvent, 1);
  player.UpdatePlayer(1.0f);
  EXPECT_EQ(player.checkpointReached, 0);  // one step only

  std::vector<int> order;
  float progress = player.progress;
  DriveLap(10.0f, &order);
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30, 0, 10}));
  EXPECT_EQ(player.lap, 2);
  EXPECT_EQ(player.checkpointsPassed, 5);
  EXPECT_GT(player.progress, progress + 35);
  EXPECT_EQ(player.pathIndex, 3);  // the scan after the line finds point 3 first

  // A faster lap replaces the best, a slower one leaves it; the fourth lap's end finishes.
  const float firstLap = BestTime(player);
  EXPECT_GT(firstLap, 0.0f);  // the first completed lap always counts
  DriveLap(8.0f);
  const float secondLap = BestTime(player);
  EXPECT_LT(secondLap, firstLap);
  EXPECT_FALSE(g_raceOver);
  DriveLap(12.0f);
  EXPECT_EQ(BestTime(player), secondLap);
  EXPECT_FALSE(g_raceOver);
  DriveLap(10.0f);
  EXPECT_TRUE(g_raceOver);
  EXPECT_EQ(g_netState.phase, NetPhase::RaceOver);
  EXPECT_EQ(g_raceFlowClock, 0.0f);
  EXPECT_EQ(player.lap, 4);
  EXPECT_EQ(player.checkpointsPassed, 1 + 4 * 4);
  // After the finish the clocks, progress and the count stand; the lap goes back to the last.
  const float raceTime = TimeTotal(player.raceMinutes, player.raceSeconds, player.raceHundredths);
  progress = player.progress;
  DriveLap(10.0f);
  EXPECT_EQ(TimeTotal(player.raceMinutes, player.raceSeconds, player.raceHundredths), raceTime);
  EXPECT_EQ(player.progress, progress);
  EXPECT_EQ(player.checkpointsPassed, 1 + 4 * 4);
  EXPECT_EQ(player.lap, 4);
}

TEST_F(Laps, TheBestLapIsTheFirstCompletedOneThenTheFastestNotSlower) {
  struct Case {
    int lapBefore;
    float lapTime, bestTime;  // seconds
    RaceDriver driver;
    bool replaced;
  } cases[] = {
      {1, 50, 0, RaceDriver::Player, true},        // lap 1 done: always
      {2, 50, 40, RaceDriver::Player, false},
      {2, 40, 40, RaceDriver::Player, true},       // an equal time replaces it
      {2, 39, 40, RaceDriver::Remote, true},
      {1, 50, 40, RaceDriver::Computer, true},     // a computer driver's first lap
      {3, 30, 40, RaceDriver::Computer, true},
      {5, 30, 40, RaceDriver::Computer, false},    // past the race's laps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lapBefore << " " << c.lapTime << " " << static_cast<int>(c.driver));
    g_raceOver = 0;
    Car& car = c.driver == RaceDriver::Player ? player : g_cars[1];
    Place(car, Point(0));
    car.nextCheckpoint = 0;
    car.lap = c.lapBefore;
    car.lapMinutes = 0;
    car.lapSeconds = static_cast<std::int32_t>(c.lapTime);
    car.lapHundredths = 0;
    car.bestMinutes = 0;
    car.bestSeconds = static_cast<std::int32_t>(c.bestTime);
    car.bestHundredths = 0;
    TestCheckpoint(car, c.driver);
    EXPECT_EQ(car.bestSeconds, c.replaced ? c.lapTime : c.bestTime);
    EXPECT_EQ(car.lap, c.lapBefore + 1);
    EXPECT_EQ(car.lapSeconds, 0);
    EXPECT_EQ(car.nextCheckpoint, 10);
  }
  // A computer driver past the last lap never ends the race.
  EXPECT_FALSE(g_raceOver);
}

TEST_F(RaceRules, ASpeedTrapCheckpointRecordsTheSpeed) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::SpeedTrap);
  struct Case {
    float speed;
    int player, computer;
  } cases[] = {{30, 238, 240}, {0, 0, 0}, {10, 66, 66}, {40, 344, 347}};
  int sum = 0, best = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(SpeedTrapScore(c.speed, RaceDriver::Player), c.player);
    EXPECT_EQ(SpeedTrapScore(c.speed, RaceDriver::Computer), c.computer);
    player.speed = c.speed;
    player.nextCheckpoint = 20;
    Place(player, Point(20));
    TestCheckpoint(player, RaceDriver::Player);
    sum += c.player;
    best = std::max(best, c.player);
  }
  EXPECT_EQ(player.trapBest, best);
  EXPECT_EQ(player.trapSum, sum);
  EXPECT_EQ(player.trapCount, 4);
  EXPECT_EQ(player.trapAverage, sum / 4);
  // No score for a remote-driven car, none while held, none outside a Speed Trap race.
  Car& other = g_cars[2];
  for (int c = 0; c < 3; ++c) {
    g_raceHeld = c == 1;
    g_career.raceType = static_cast<std::int32_t>(c == 2 ? RaceType::Circle : RaceType::SpeedTrap);
    other.speed = 30;
    other.nextCheckpoint = 20;
    Place(other, Point(20));
    TestCheckpoint(other, c == 0 ? RaceDriver::Remote : RaceDriver::Computer);
    EXPECT_EQ(other.trapCount, 0) << c;
  }
}

// Every car starts inside the start line's reach: the touch that opens lap 1 is no trap, so the
// first score is the first checkpoint a car drives to.
TEST_F(Laps, TheStartLineOpensTheFirstLapWithoutATrapScore) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::SpeedTrap);
  for (Car* car : {&player, &g_cars[1]}) {
    const RaceDriver driver = car == &player ? RaceDriver::Player : RaceDriver::Computer;
    SCOPED_TRACE(static_cast<int>(driver));
    Place(*car, Point(0) - V(10, 0, 0));
    car->speed = 2.0f;
    TestCheckpoint(*car, driver);
    EXPECT_EQ(car->lap, 1);
    EXPECT_EQ(car->nextCheckpoint, 10);
    EXPECT_EQ(car->trapCount, 0);
    EXPECT_EQ(car->trapAverage, 0);
    // The first checkpoint driven to scores; the average is that score alone.
    car->speed = 30.0f;
    Place(*car, Point(10));
    TestCheckpoint(*car, driver);
    EXPECT_EQ(car->trapCount, 1);
    EXPECT_EQ(car->trapAverage, car->trapBest);
    EXPECT_EQ(car->trapBest, SpeedTrapScore(30.0f, driver));
    // Crossing the line at the end of a lap is a trap like any other checkpoint.
    car->nextCheckpoint = 0;
    Place(*car, Point(0));
    TestCheckpoint(*car, driver);
    EXPECT_EQ(car->lap, 2);
    EXPECT_EQ(car->trapCount, 2);
  }
}

TEST_F(RaceRules, ThePursuitArrestMeterFillsNearThePoliceAndEndsTheRace) {
  Car& police = g_cars[static_cast<int>(CarSlot::PursuitPolice)];
  struct Case {
    float distance, arrest, ts;
    float expected;
    bool over;
  } cases[] = {
      {19.9f, 10, 2, 10.06f, false},
      {20, 10, 2, 10, false},
      {5, 99.99f, 1, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    g_raceOver = 0;
    Place(player, Point(5));
    Place(police, Point(5) + V(0, c.distance, 0));
    player.arrest = c.arrest;
    UpdatePursuitArrest(player, c.ts);
    EXPECT_NEAR(player.arrest, c.expected, 1e-4f);
    EXPECT_EQ(g_raceOver != 0, c.over);
  }
  g_raceOver = 0;
  g_raceHeld = 1;
  player.arrest = 10;
  UpdatePursuitArrest(player, 1);
  EXPECT_EQ(player.arrest, 10.0f);
}

TEST_F(RaceRules, InAChaseEveryRacerNearThePoliceIsArrestedAndTheThirdEndsTheRace) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Chase);
  Place(player, Point(5));
  const float distances[3] = {5, 9.99f, 10};
  for (int i = 1; i <= 3; ++i) {
    g_cars[i].arrest = 0;
    Place(g_cars[i], Point(5) + V(0, distances[i - 1], 0));
  }
  UpdateChaseArrest(player, 2.0f);
  EXPECT_NEAR(g_cars[1].arrest, 0.16f, 1e-6f);
  EXPECT_NEAR(g_cars[2].arrest, 0.16f, 1e-6f);
  EXPECT_EQ(g_cars[3].arrest, 0.0f);

  // A racer whose meter reaches 100 counts from the next step on.
  g_cars[1].arrest = 100;
  g_cars[2].arrest = 100;
  g_cars[3].arrest = 99.95f;
  Place(g_cars[3], Point(5));
  UpdateChaseArrest(player, 1.0f);
  EXPECT_EQ(player.bustedCount, 2);
  EXPECT_EQ(g_cars[3].arrest, 100.0f);
  EXPECT_FALSE(g_raceOver);
  UpdateChaseArrest(player, 1.0f);
  EXPECT_EQ(player.bustedCount, 3);
  EXPECT_TRUE(g_raceOver);
}

TEST_F(RaceRules, ALostCarIsPutBackOnTheTrackBehindItsBestPoint) {
  struct Case {
    const char* name;
    RaceDriver driver;
    float away;        // from its best path point
    bool upsideDown;
    float upsideTime;  // before this step, seconds
    bool over;
    bool recovered;
  } cases[] = {
      {"near the path", RaceDriver::Player, 69, false, 0, false, false},
      {"far off the path", RaceDriver::Player, 71, false, 0, false, true},
      {"on its roof a while", RaceDriver::Player, 0, true, 1.99f, false, false},
      {"on its roof over two seconds", RaceDriver::Player, 0, true, 1.999f, false, true},
      {"after the finish, the player's", RaceDriver::Player, 71, false, 0, true, false},
      {"after the finish, a remote one", RaceDriver::Remote, 71, false, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_raceOver = c.over ? 1 : 0;
    Car& car = c.driver == RaceDriver::Player ? player : g_cars[1];
    car.pathPoint = 17;
    car.recoveryFlash = 0.5f;
    neM3 rotation;
    rotation.RotateXYZ(V(c.upsideDown ? 3.0f : 0.0f, 0.7f, 0));
    car.body->SetRotation(rotation);
    car.body->SetPos(Point(17) + V(0, c.away, 0));
    car.body->SetVelocity(V(3, 4, 5));
    car.body->SetAngularMomentum(V(100, 0, 0));
    float timer = c.upsideTime;
    const bool put = KeepCarOnTrack(car, timer, 0.5f, c.driver);
    EXPECT_EQ(put, c.recovered);
    if (!c.recovered) {
      EXPECT_NEAR(car.recoveryFlash, 0.5f - 0.00375f, 1e-6f);
      EXPECT_NEAR(timer, c.upsideDown ? c.upsideTime + 0.005f : 0.0f, 1e-6f);
      continue;
    }
    // 4 points back, 1 above, standing, facing along the path, at rest.
    EXPECT_NEAR(V3Distance(car.body->GetPos(), Point(13) + V(0, 1, 0)), 0.0f, 1e-4f);
    const neV3 along = V3Normalized(Point(14) - Point(13));
    const neM3 r = car.body->GetRotationM3();
    EXPECT_NEAR(V3Distance(r[0], along), 0.0f, 1e-4f);
    EXPECT_NEAR(r[1][1], 1.0f, 1e-5f);
    EXPECT_EQ(V3Length(car.body->GetVelocity()), 0.0f);
    EXPECT_EQ(V3Length(car.body->GetAngularMomentum()), 0.0f);
    EXPECT_EQ(car.recoveryFlash, 1.0f);
    EXPECT_EQ(timer, 0.0f);
  }
}

TEST_F(RaceRules, TheRecoveryPointStaysOnTheLoopNearItsStart) {
  struct Case {
    int pathPoint, last;
    int at, towards;
  } cases[] = {
      {17, 39, 13, 14}, {4, 39, 0, 1}, {3, 39, 38, 39}, {0, 39, 35, 36},  // below 0 the loop is added
      {1, 4, 1, 2}, {0, 1, 1, 0},  // short paths stay within the path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pathPoint << " of " << c.last);
    g_racePathLast = c.last;
    player.pathPoint = c.pathPoint;
    PutBackOnTrack(player);
    EXPECT_NEAR(V3Distance(player.body->GetPos(), Point(c.at) + V(0, 1, 0)), 0.0f, 1e-4f);
    const neV3 along = V3Normalized(Point(c.towards) - Point(c.at));
    EXPECT_NEAR(V3Distance(player.body->GetRotationM3()[0], along), 0.0f, 1e-4f);
  }
}

}  // namespace
