
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/frame_timing.h"
#include "core/sound_bank.h"
#include "core/sound_test_support.h"
#include "core/vector_math.h"
#include "race/computer_driver.h"
#include "race/race_rules.h"
#include "race/race_track.h"

namespace {

using namespace race_test;

constexpr float kPi = 3.14159265f;

// [SECTION] On the road: the computer cars on a loop of city streets, their steps run as the
// physics step runs them.

// Two straights of 320 and two of 180 joined by corners of radius 20 (as the street junctions
// turn), one point about every 7 units, counter-clockwise seen from above; a checkpoint every
// 15 points.
std::vector<neV3> StreetLoop() {
  const float halfX = 160, depth = 180, r = 20, y = 1.15f;
  std::vector<neV3> points;
  auto straight = [&](neV3 from, neV3 to) {
    const int n = std::max(1, static_cast<int>(std::lround(V3Distance(from, to) / 7.0f)));
    for (int i = 0; i < n; ++i) points.push_back(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
  };
  auto corner = [&](float cx, float cz, float from) {
    for (int i = 0; i < 4; ++i) {
      const float a = from - 0.5f * kPi * static_cast<float>(i) / 4.0f;
      points.push_back(V(cx + r * std::cos(a), y, cz + r * std::sin(a)));
    }
  };
  straight(V(-halfX + r, y, 0), V(halfX - r, y, 0));
  corner(halfX - r, -r, 0.5f * kPi);
  straight(V(halfX, y, -r), V(halfX, y, -depth + r));
  corner(halfX - r, -depth + r, 0.0f);
  straight(V(halfX - r, y, -depth), V(-halfX + r, y, -depth));
  corner(-halfX + r, -depth + r, -0.5f * kPi);
  straight(V(-halfX, y, -depth + r), V(-halfX, y, -r));
  corner(-halfX + r, -r, kPi);
  return points;
}

// Distance in the ground plane from p to the path's line.
float OffPath(neV3 p) {
  float best = 1e9f;
  const int last = RacePathLast();
  p[1] = 0;
  for (int i = 0; i <= last; ++i) {
    neV3 a = g_racePath[i].position, b = g_racePath[i == last ? 0 : i + 1].position;
    a[1] = b[1] = 0;
    const neV3 ab = b - a;
    const float length2 = ab.Dot(ab);
    const float t = length2 > 0 ? std::clamp((p - a).Dot(ab) / length2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, V3Distance(p, a + ab * t));
  }
  return best;
}

bool Finite(neV3 p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

class OnTheRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    const std::vector<neV3> points = StreetLoop();
    SetPath(points, {});
    for (int i = 15; i < static_cast<int>(points.size()); i += 15) g_racePath[i].kind = 1;
    InitPhysics();
    FlatGround(-300, 300, -300, 100);
    player.body->SetPos(V(250, 1, 80));  // the player's car stands off the loop
    g_aiWeavePhase = 0;
    // The countdown: the cars settle on the grid.
    g_raceHeld = 1;
    Step(50);
    g_raceHeld = 0;
  }
  void TearDown() override { DestroyWorld(); }
  // Takes an opponent out of the way: parked off the loop, and arrested so it stands there.
  static void Sideline(int slot) {
    g_cars[slot].body->SetPos(V(250, 1, 20.0f + 15.0f * static_cast<float>(slot)));
    g_cars[slot].arrest = 100.0f;
  }
  // Race steps of the computer cars, as the physics step runs them at 100 steps a second.
  static void Step(int steps) {
    for (int s = 0; s < steps; ++s) {
      for (int i = 1; i < kRaceCarCount; ++i) g_cars[i].UpdateAI(g_timeScale);
      g_simulator->Advance(2.5f * 0.01f, 4);
    }
  }
  Car& player = g_cars[0];
};

TEST_F(OnTheRoad, ThreeComputerCarsLapTheStreetsAtRaceSpeedWithoutLeavingTheRoad) {
  float worst[kRaceCarCount] = {}, total[kRaceCarCount] = {}, fastest[kRaceCarCount] = {};
  bool backedUp = false;
  for (int s = 0; s < 2500; ++s) {
    // The leader keeps pace with the foremost computer car, so the rubber band neither pulls nor holds.
    player.progress = std::max({g_cars[1].progress.Get(), g_cars[2].progress.Get(), g_cars[3].progress.Get()});
    Step(1);
    for (int i = 1; i < kRaceCarCount; ++i) {
      const Car& car = g_cars[i];
      const float off = OffPath(car.body->GetPos());
      worst[i] = std::max(worst[i], off);
      total[i] += off;
      fastest[i] = std::max(fastest[i], car.speed);
      backedUp = backedUp || car.aiReversing;
    }
  }
  for (int i = 1; i < kRaceCarCount; ++i) {
    SCOPED_TRACE(i);
    const Car& car = g_cars[i];
    EXPECT_EQ(car.driver, -1);
    // A street is 24 wide; running a little wide out of a corner takes the car into the junction.
    EXPECT_LT(worst[i], 14.0f);
    EXPECT_LT(total[i] / 2500.0f, 3.0f);
    EXPECT_GE(car.checkpointsPassed, 10);  // the start line, then the nine checkpoints of a lap
    EXPECT_GE(car.lap, 1);
    EXPECT_GT(fastest[i], 28.0f);
    EXPECT_LT(fastest[i], 33.0f);  // the base speed of 32 holds them
    EXPECT_GT(car.progress, 100.0f);
  }
  EXPECT_FALSE(backedUp);
  // The race clocks of every car ran for the 25 seconds.
  EXPECT_EQ(g_cars[2].raceSeconds, 25);
}

TEST_F(OnTheRoad, ACarOnItsRoofIsLiftedBackOntoItsWheelsAndDrivesOn) {
  Car& car = g_cars[2];
  Sideline(1);
  Sideline(3);
  neM3 roof;
  roof.RotateXYZ(V(kPi, 0, 0));
  car.body->SetRotation(roof);
  car.body->SetPos(V(-120, 1.5f, 0));
  Step(200);
  ASSERT_LT(car.body->GetRotationM3()[1][1], -0.9f);  // lying on its roof, going nowhere
  // It backs up after 3 s, which does nothing on its roof, and at 4.5 s it is lifted upright.
  bool backedUp = false;
  int lifted = -1;
  for (int s = 200; s < 600 && lifted < 0; ++s) {
    Step(1);
    backedUp = backedUp || car.aiReversing;
    if (car.body->GetRotationM3()[1][1] > 0.9f) lifted = s;
  }
  EXPECT_TRUE(backedUp);
  EXPECT_GE(lifted, 450);  // 4.5 s after it came to rest
  EXPECT_LT(lifted, 520);
  const int checkpoints = car.checkpointsPassed;
  Step(500);
  EXPECT_GT(car.body->GetRotationM3()[1][1], 0.9f);
  EXPECT_GT(car.checkpointsPassed, checkpoints);
  EXPECT_LT(OffPath(car.body->GetPos()), 12.0f);
}

TEST_F(OnTheRoad, InAPursuitThePoliceCarFollowsThePathUntilItHasCaughtUpThenDrivesAtThePlayer) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  Car& police = g_cars[static_cast<int>(CarSlot::PursuitPolice)];
  police.model = static_cast<std::int32_t>(CarModel::PoliceA);
  Sideline(1);
  Sideline(2);
  // The player stands 25 to the side of path point 30, which is on the first straight.
  const neV3 point = g_racePath[30].position;
  player.body->SetPos(V(point[0], 1.0f, 25.0f));
  player.trapCount = 30;
  player.progress = 30;
  float nearestBefore = 1e9f, worstBefore = 0, nearest = 1e9f;
  for (int s = 0; s < 800; ++s) {
    Step(1);
    const neV3 at = police.body->GetPos();
    const float gap = V3Distance(at, player.body->GetPos());
    if (police.trapCount < player.trapCount) {
      nearestBefore = std::min(nearestBefore, gap);
      worstBefore = std::max(worstBefore, OffPath(at));
    }
    nearest = std::min(nearest, gap);
  }
  EXPECT_LT(worstBefore, 8.0f);        // on the path while behind
  EXPECT_GT(nearestBefore, 20.0f);     // which passes the player out of arrest range
  EXPECT_LT(nearest, 7.0f);            // then it came for the player, bodies touching
}

// Bad paths: the one point a missing or bad path file leaves, two points, three, and an index of
// the last point outside the table. The cars drive on whatever is there, indices on the loop.
TEST_F(OnTheRoad, OnAnEmptyShortOrBadPathTheCarsDriveOnAndTheirPointsStayOnTheLoop) {
  struct Case {
    int points;
    int last;  // what g_racePathLast holds
  } cases[] = {{1, 0}, {2, 1}, {3, 2}, {3, 5000}, {3, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, last " << c.last);
    std::vector<neV3> points;
    for (int i = 0; i < c.points; ++i) points.push_back(V(40.0f * static_cast<float>(i), 1.15f, 0));
    SetPath(points, {});
    g_racePathLast = c.last;
    for (int i = 1; i < kRaceCarCount; ++i) {
      Car& car = g_cars[i];
      car.body->SetPos(V(-60.0f + 10.0f * static_cast<float>(i), 1.0f, 30.0f * static_cast<float>(i - 2)));
      car.body->SetVelocity(V(0, 0, 0));
      car.aiTarget = 0;
      car.aiLookAhead = 0;
    }
    for (int s = 0; s < 300; ++s) {
      Step(1);
      for (int i = 1; i < kRaceCarCount; ++i) {
        const Car& car = g_cars[i];
        ASSERT_GE(car.aiLookAhead, 0) << s;
        ASSERT_LE(car.aiLookAhead, RacePathLast()) << s;
        ASSERT_TRUE(Finite(car.body->GetPos()));
        ASSERT_TRUE(std::isfinite(car.steer) && std::isfinite(car.driveForce) && std::isfinite(car.progress));
      }
    }
    for (int i = 1; i < kRaceCarCount; ++i) {
      EXPECT_GE(g_cars[i].aiTarget, 0);
      EXPECT_LE(g_cars[i].aiTarget, RacePathLast());
    }
  }
}

// [SECTION] The driver's rules: one UpdateAI at a time on a straight path along +x without
// ground, every body where the test puts it.

class DriverRules : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    g_carRatingAccel = 0.4f;
    SetPath(StraightLine(60), {30});
    InitPhysics();
    MoveOpponentsAside();
    for (Car& c : g_cars) c.progress = 0;
    g_aiWeavePhase = 0;
  }
  void TearDown() override { DestroyWorld(); }
  // The car at point 10 heading +x at speed v in the gear that speed has, driving to point
  // `target` (far enough away that it counts 0 of the catch radius), looking ahead to point 20;
  // its progress is then `target` exactly.
  static void Ready(Car& car, int target, float v, float turn = 0) {
    car.body->SetPos(g_racePath[10].position);
    car.body->SetVelocity(V(v, 0, 0));
    car.velocity = V(v, 0, 0);
    car.flatForward = V(std::cos(turn), 0, -std::sin(turn));
    car.aiTarget = target;
    car.aiLookAhead = 20;
    car.lap = 1;
    car.gear = v >= 28.3f ? 5 : v >= 16.5f ? 3 : 0;
    car.aiReversing = 0;
    car.aiReverseTimer = car.aiStuckTimer = 0;
    car.bumpTimer = 0;
    car.arrest = 0;
    car.launch = 0;
  }
  Car& player = g_cars[0];
};

TEST_F(DriverRules, TheRubberBandAndTheBendAheadSetThePowerAndTheTargetSpeed) {
  // Car 2 drives to point 14 (progress 14) at 18 in third gear, where it drives with
  // 120 x 0.4 x 1.4 x f, or at 35, where it brakes with 10 x (35 - target speed) + 120.
  struct Case {
    const char* what;
    float leader, car1, car3;  // progress of the player's car and of cars 1 and 3
    int remotePlayers;         // on a LAN host; 0 offline
    float v, turn;             // speed, and the turn from the car's nose to the look-ahead point
    float force;
  } cases[] = {
      {"level with the leader + 10", 4, 0, 0, 0, 18, 0, 67.2f},
      {"5 behind", 9, 0, 0, 0, 18, 0, 67.2f * 1.559017f},
      {"10 behind: f at its 2.0", 14, 0, 0, 0, 18, 0, 134.4f},
      {"half a point ahead", 3.5f, 0, 0, 0, 18, 0, 67.2f * 0.8125f},
      {"a point ahead: f at its 0.5", 3, 0, 0, 0, 18, 0, 33.6f},
      {"a remote player leads on a host", 0, 9, 0, 1, 18, 0, 67.2f * 1.559017f},
      {"the same car 1 offline is a computer car", 0, 9, 0, 0, 18, 0, 33.6f},
      {"behind: target 32", 4, 0, 0, 0, 35, 0, -150},
      {"2 ahead: target 30 - 0.25 x 4", 2, 0, 0, 0, 35, 0, -180},
      {"car 3 far ahead: target down to 10", 2, 0, 22, 0, 35, 0, -370},
      {"a bend of 0.5 rad: 0.7 x 32", 4, 0, 0, 0, 35, 0.5f, -246},
      {"a bend of 1 rad: 0.2 x 32", 4, 0, 0, 0, 35, -1.0f, -406},
      {"a sharp bend at target 10: never below 6", 2, 0, 22, 0, 35, 1.2f, -410},
  };
  Car& car = g_cars[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_netRole = c.remotePlayers > 0 ? NetRole::Host : NetRole::Offline;
    g_netState.remotePlayerCount = c.remotePlayers;
    player.progress = c.leader;
    g_cars[1].progress = c.car1;
    g_cars[3].progress = c.car3;
    Ready(car, 14, c.v, c.turn);
    car.UpdateAI(1.0f);
    EXPECT_NEAR(car.progress, 14.0f, 1e-4f);
    EXPECT_NEAR(car.driveForce, c.force, 0.01f);
    EXPECT_EQ(car.braking, c.force < 0 ? 1.0f : 0.0f);
    EXPECT_EQ(car.forceMultiplier, 1.0f);  // no nitro
  }
}

// An arrested racer of a Chase race stands for good: a car that kept its distance to it would
// stand behind it for the rest of the race.
TEST_F(DriverRules, ACarKeepsItsDistanceToTheComputerCarAheadButNotOnTheGridOrAsThePoliceCaughtUp) {
  // The tested car at point 10 at speed 18, the leader 10 points behind so f is 1.
  struct Case {
    const char* what;
    int tested, other;
    float ahead;     // the other car's place along +x from the tested car
    int target;      // the tested car's progress
    int raceType;
    int playerTrap;  // the player's lap-extended path index in a Pursuit
    float force;
    float braking;
    float otherArrest = 0;
  } cases[] = {
      {"10 ahead: 6.67 x v against", 2, 3, 10, 14, 0, 0, -120, 1},
      {"20 ahead: 3.33 x v, no lamps", 2, 3, 20, 14, 0, 0, -60, 0},
      {"10 behind is not in the way", 2, 3, -10, 14, 0, 0, 67.2f, 0},
      {"progress 6: the grid ignores the others", 2, 3, 5, 6, 0, 0, 67.2f, 0},
      {"the player's car is not kept away from", 2, 0, 10, 14, 0, 0, 67.2f, 0},
      {"the police behind the player keeps its distance", 3, 2, 10, 14, 2, 100, -120, 1},
      {"the police caught up does not", 3, 2, 10, 14, 2, 14, 67.2f, 0},
      {"a racer not yet arrested is kept away from", 2, 3, 10, 14, 3, 0, -120, 1, 99.0f},
      {"an arrested racer is not", 2, 3, 10, 14, 3, 0, 67.2f, 0, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Car& car = g_cars[c.tested];
    g_career.raceType = c.raceType;
    MoveOpponentsAside();
    Ready(car, c.target, 18);
    player.body->SetPos(car.body->GetPos() + V(60, 0, 0));
    player.progress = static_cast<float>(c.target) - 10.0f;
    player.trapCount = c.playerTrap;
    g_cars[c.other].body->SetPos(car.body->GetPos() + V(c.ahead, 0, 0));
    g_cars[c.other].arrest = c.otherArrest;
    car.UpdateAI(1.0f);
    EXPECT_NEAR(car.driveForce, c.force, 0.01f);
    EXPECT_EQ(car.braking, c.braking);
    g_cars[c.other].arrest = 0;
  }
}

TEST_F(DriverRules, PullingAwayTheCarLaunchesInFirstGearWithTheRevsRising) {
  Car& car = g_cars[1];
  player.progress = 0;
  Ready(car, 0, 0);
  car.body->SetPos(g_racePath[0].position - V(5, 0, 0));
  car.rpmShown = 1000;
  car.UpdateAI(1.0f);
  EXPECT_EQ(car.gear, 1);
  EXPECT_NEAR(car.launch, 0.025f, 1e-6f);
  EXPECT_EQ(car.backfire, 2.0f);  // the change from neutral
  EXPECT_FLOAT_EQ(car.driveForce, 160.0f);  // 10 points behind the leader + 10: f is 2
  for (int i = 0; i < 40; ++i) car.UpdateAI(1.0f);
  EXPECT_NEAR(car.launch, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(car.rpm, 7500.0f);  // the launch boost at a standstill
  EXPECT_GT(car.burnout, 0.9f);
}

TEST_F(DriverRules, TheGridTheFinishAKnockAndAnArrestOverruleTheDrive) {
  Car& car = g_cars[1];
  struct Case {
    const char* what;
    bool held, over;
    float bump, arrest, vx;
    float force, steer, braking;
  } cases[] = {
      {"held on the grid", true, false, 0, 0, 5, 0.01f, 0, 1},
      {"over, rolling forwards", false, true, 0, 0, 10, -200, 0, 0},
      {"over, rolling backwards slowly", false, true, 0, 0, -0.25f, 100, 0, 0},
      {"knocked by a corner", false, false, 1.0f, 0, 10, 0, -1, 0},
      {"arrested", false, false, 0, 100, 10, 0, 0.7f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_raceHeld = c.held;
    g_raceOver = c.over;
    player.progress = 4;
    Ready(car, 14, std::fabs(c.vx), 0.3f);
    car.body->SetVelocity(V(c.vx, 0, 0));
    car.body->SetAngularMomentum(V(0, 50, 0));
    car.bumpTimer = c.bump;
    car.arrest = c.arrest;
    const float hundredths = car.raceHundredths;
    car.UpdateAI(1.0f);
    EXPECT_NEAR(car.driveForce, c.force, 1e-3f);
    if (c.steer >= 0) {
      EXPECT_EQ(car.steer, c.steer);
    } else {
      EXPECT_GT(std::fabs(car.steer), 0.1f);  // a knock pauses the drive, not the steering
    }
    EXPECT_EQ(car.braking, c.braking);
    if (c.held) {
      EXPECT_EQ(V3Length(car.body->GetVelocity()), 0.0f);
      EXPECT_EQ(V3Length(car.body->GetAngularMomentum()), 0.0f);
    }
    if (c.bump > 0) {
      EXPECT_NEAR(car.bumpTimer, c.bump - 0.01f, 1e-6f);
    }
    EXPECT_EQ(car.raceHundredths != hundredths, !c.held && !c.over);
  }
}

TEST_F(DriverRules, WaypointsMoveOnNearTheTargetAndTheLookAheadWrapsOntoTheLoop) {
  struct Case {
    int points, target, lookAhead;
    float v;
    int toTarget, toLookAhead;
  } cases[] = {
      {60, 10, 0, 30, 11, 22},    // 0.35 x 30 + 1 points past the new target
      {60, 10, 30, 0, 11, 30},    // already further ahead: kept
      {60, 55, 50, 30, 56, 7},    // past the last point it goes on from point 0
      {60, 59, 10, 30, 0, 11},    // the target wraps after the last point
      {4, 2, 0, 30, 3, 2},        // a short loop: 14 points ahead is point 2 of 4
      {1, 0, 0, 30, 0, 0},        // a single point
  };
  Car& car = g_cars[1];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points << " points, target " << c.target);
    SetPath(StraightLine(c.points), {});
    Ready(car, c.target, c.v);
    car.aiLookAhead = c.lookAhead;
    car.body->SetPos(g_racePath[c.target].position);
    car.UpdateAI(1.0f);
    EXPECT_EQ(car.aiTarget, c.toTarget);
    EXPECT_EQ(car.aiLookAhead, c.toLookAhead);
  }
  // Far from its target the car keeps both, also while the grid is held.
  SetPath(StraightLine(60), {});
  g_raceHeld = 1;
  Ready(car, 14, 0);
  car.UpdateAI(1.0f);
  EXPECT_EQ(car.aiTarget, 14);
  car.body->SetPos(g_racePath[14].position);
  car.UpdateAI(1.0f);
  EXPECT_EQ(car.aiTarget, 15);
}

TEST_F(DriverRules, ACarThatCannotGetGoingBacksUpAtFullOppositeLockThenIsPutUpright) {
  Car& car = g_cars[1];
  player.progress = 4;
  Ready(car, 14, 0, 0.3f);  // the target is to the car's right
  car.body->SetPos(g_racePath[10].position);
  car.startRotation.SetIdentity();
  neM3 tipped;
  tipped.RotateXYZ(V(1.5f, 0.4f, 0));
  car.body->SetRotation(tipped);
  int backingFrom = -1, backingTo = -1;
  float lifted = 0;
  float stuckAtLift = -1;
  for (int s = 1; s <= 460; ++s) {
    car.body->SetVelocity(V(0, 0, 0));
    const float y = car.body->GetPos()[1];
    car.UpdateAI(1.0f);
    if (car.aiReversing && backingFrom < 0) backingFrom = s;
    if (backingFrom > 0 && s == backingFrom + 1) {
      EXPECT_EQ(car.gear, -1);
      EXPECT_FLOAT_EQ(car.driveForce, -std::min(170.0f * 0.4f * 1.4f, 160.0f));
      EXPECT_EQ(car.steer, 0.7f);  // the full lock away from the side it wants to go
      EXPECT_EQ(car.reversing, 1.0f);
    }
    if (backingFrom > 0 && !car.aiReversing && backingTo < 0) backingTo = s;
    if (car.body->GetPos()[1] > y + 1.0f) {
      lifted = static_cast<float>(s);
      stuckAtLift = car.aiStuckTimer;
    }
  }
  EXPECT_NEAR(backingFrom, 301, 1);  // after 3 s slower than 1.5
  EXPECT_NEAR(backingTo - backingFrom, 151, 1);  // 1.5 s of backing up
  EXPECT_NEAR(lifted, 451, 1);  // and as it ends, 4.5 s after it stopped, put upright
  const neM3 now = car.body->GetRotationM3();
  EXPECT_NEAR(now[1][1], 1.0f, 1e-5f);
  EXPECT_NEAR(now[0][0], 1.0f, 1e-5f);  // the grid heading
  EXPECT_EQ(stuckAtLift, 0.0f);

  // Rolling at 1.5 or faster clears the reverse timer.
  Ready(car, 14, 5);
  car.aiReverseTimer = 2.0f;
  car.UpdateAI(1.0f);
  EXPECT_EQ(car.aiReverseTimer, 0.0f);
}

TEST_F(DriverRules, PuttingUprightOnlyHappensAtAStandstillAndNotInAGap) {
  struct Case {
    float speed, frameFactor;
    bool lifts;
  } cases[] = {{0.1f, 1, true}, {0.25f, 1, false}, {0.1f, 10.0f, true}, {0.1f, 0.0f, false}};
  Car& car = g_cars[1];
  car.startRotation.SetIdentity();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " at " << c.frameFactor);
    g_timeScale = c.frameFactor;
    neM3 tipped;
    tipped.RotateXYZ(V(2.0f, 0, 0));
    car.body->SetRotation(tipped);
    car.body->SetPos(V(0, 1, 0));
    car.body->SetVelocity(V(0, 0, c.speed));
    car.driveForce = 50;
    car.ResetUpright();
    EXPECT_EQ(car.body->GetPos()[1], c.lifts ? 3.0f : 1.0f);
    EXPECT_EQ(car.body->GetRotationM3()[1][1] > 0.99f, c.lifts);
    EXPECT_EQ(car.driveForce, c.lifts ? 0.0f : 50.0f);
    EXPECT_NEAR(V3Length(car.body->GetVelocity()), c.speed, 1e-6f);  // the velocity is left alone
  }
  g_timeScale = 1.0f;
}

// A car held where it cannot reach its point (as a building corner past an overshot junction
// holds it: backing up at full lock brings it back to the same wall) is put back on the track
// after 15 s, four points behind its point, at rest and facing along the path; not on the grid,
// after the finish, once arrested or while the police car chases the player.
TEST_F(DriverRules, ACarThatReachesNoPointForFifteenSecondsIsPutBackBehindIt) {
  const struct Case {
    const char* what;
    bool held, over, arrested, chasing, putBack;
  } cases[] = {
      {"driving", false, false, false, false, true},
      {"on the grid", true, false, false, false, false},
      {"after the finish", false, true, false, false, false},
      {"arrested", false, false, true, false, false},
      {"the police chasing the player", false, false, false, true, false},
  };
  Car& car = g_cars[static_cast<int>(CarSlot::PursuitPolice)];
  const neV3 wedged = V(70, 1, 30);  // beside point 10, out of reach of point 14
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_raceHeld = c.held;
    g_raceOver = c.over;
    g_career.raceType = static_cast<std::int32_t>(c.chasing ? RaceType::Pursuit : RaceType::Circle);
    player.trapCount = 0;
    Ready(car, 14, 0);
    car.arrest = c.arrested ? 100.0f : 0.0f;
    car.aiLostTimer = 0;
    car.recoveryFlash = 0;
    int putBackAt = -1;
    for (int s = 1; s <= 1600 && putBackAt < 0; ++s) {
      car.body->SetPos(wedged);
      car.body->SetVelocity(V(0, 0, 0));
      car.UpdateAI(1.0f);
      if (car.recoveryFlash > 0.5f) putBackAt = s;  // lifting it upright sets no flash
    }
    if (!c.putBack) {
      EXPECT_EQ(putBackAt, -1);
      continue;
    }
    EXPECT_NEAR(putBackAt, 1501, 2);
    const neV3 at = car.body->GetPos();
    EXPECT_NEAR(V3Distance(at, g_racePath[10].position + V(0, 1.0f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(car.body->GetRotationM3()[0][0], 1.0f, 1e-5f);  // facing along the path, +x
    EXPECT_EQ(V3Length(car.body->GetVelocity()), 0.0f);
    EXPECT_EQ(car.aiTarget, 14) << "it drives on to the point it could not reach";
    EXPECT_EQ(car.recoveryFlash, 1.0f);
    EXPECT_EQ(car.aiReversing, 0);
    EXPECT_EQ(car.aiLostTimer, 0.0f);
  }
  g_raceHeld = 0;
  g_raceOver = 0;
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
}

// Only reaching its point starts the count again: a car that keeps reaching points is never put
// back, and a step in which the count stands still (a police car that chased the player for a
// moment) does not start it again.
TEST_F(DriverRules, OnlyReachingItsPointStartsTheLostCountAgain) {
  Car& car = g_cars[static_cast<int>(CarSlot::PursuitPolice)];
  Ready(car, 14, 0);
  car.aiLostTimer = 14.9f;
  car.body->SetPos(g_racePath[14].position);
  car.UpdateAI(1.0f);
  EXPECT_EQ(car.aiTarget, 15);
  EXPECT_LE(car.aiLostTimer, 0.011f);
  EXPECT_LT(V3Distance(car.body->GetPos(), g_racePath[14].position), 0.5f);

  Ready(car, 14, 0);
  car.aiLostTimer = 10.0f;
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  player.trapCount = 0;  // the police car has caught up: it chases
  car.UpdateAI(1.0f);
  EXPECT_FLOAT_EQ(car.aiLostTimer, 10.0f);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
}

TEST_F(DriverRules, TheGridRevsBlipOutOfStepAndTheWeaveMovesOncePerCar) {
  g_raceHeld = 1;
  for (int i = 1; i < kRaceCarCount; ++i) {
    Ready(g_cars[i], 14, 0);
    g_cars[i].revPhase = 0;
  }
  const float phase = g_aiWeavePhase;
  float highest[kRaceCarCount] = {};
  for (int s = 0; s < 100; ++s)
    for (int i = 1; i < kRaceCarCount; ++i) {
      g_cars[i].UpdateAI(1.0f);
      highest[i] = std::max(highest[i], g_cars[i].rpm);
    }
  // A blip of half a sine over 200 units, clamped at the red line, then idle for a while.
  EXPECT_EQ(highest[1], 7500.0f);
  EXPECT_NEAR(g_cars[1].revPhase, 0.5f, 1e-4f);
  EXPECT_NEAR(g_aiWeavePhase - phase, 100 * (0.009f + 0.0003f * 6), 1e-3f);
  for (int s = 0; s < 150; ++s)
    for (int i = 1; i < kRaceCarCount; ++i) g_cars[i].UpdateAI(1.0f);
  EXPECT_EQ(g_cars[1].rpm, 1000.0f);
  EXPECT_EQ(g_cars[1].launch, 0.0f);
  // After the blip each car idles at its own rate, so they fall out of step.
  EXPECT_LT(g_cars[1].revPhase, g_cars[3].revPhase);
}

// The rival engines and the siren on OpenAL Soft's null output.
class ComputerSounds : public DriverRules {
 protected:
  void SetUp() override {
    DriverRules::SetUp();
    ASSERT_TRUE(OpenSoundDevice());
    const std::string tone = folder_.File("tone.wav");
    ASSERT_TRUE(WriteWavFile(tone, sound_test::Tone(22050)));
    for (SoundSource* s : Sounds()) s->Load(tone.c_str(), true);
    g_settings.soundOn = 1;
  }
  void TearDown() override {
    for (SoundSource* s : Sounds()) s->Release();
    CloseSoundDevice();
    g_settings.soundOn = 0;
    DriverRules::TearDown();
  }
  static std::vector<SoundSource*> Sounds() {
    std::vector<SoundSource*> all = {&g_sndSiren};
    for (SoundSource& s : g_sndRivalEngine) all.push_back(&s);
    for (SoundSource& s : g_sndSt) all.push_back(&s);
    return all;
  }
  static float Source(const SoundSource& s, ALenum what) { return sound_test::SourceFloat(s.source, what); }
  sound_test::TempFolder folder_;
};

TEST_F(ComputerSounds, EachOpponentSoundsItsOwnEngineAndOnlyAPoliceCarItsSiren) {
  // The same engine speed in all three: slot 1 a tenth lower than slot 2, slot 3 a tenth higher.
  g_raceHeld = 1;
  player.speed = 0;
  for (int i = 1; i < kRaceCarCount; ++i) {
    Ready(g_cars[i], 14, 0);
    g_cars[i].revPhase = 2.0f;
    g_cars[i].rpmShown = 4000;
    g_cars[i].UpdateAI(1.0f);
  }
  const float shown = 4000 + (1000 - 4000) * 0.075f;
  const float pitch = (shown - 1000) * 0.0002f + 0.4f;
  const float factor[] = {0, 0.9f, 1.0f, 1.1f};
  for (int i = 1; i < kRaceCarCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(Source(g_sndRivalEngine[i - 1], AL_PITCH), pitch * factor[i], 1e-4f);
    EXPECT_NEAR(Source(g_sndRivalEngine[i - 1], AL_GAIN), shown * 0.00015f, 1e-4f);
    EXPECT_EQ(g_cars[i].rivalGain, Source(g_sndRivalEngine[i - 1], AL_GAIN));
  }
  EXPECT_EQ(sound_test::SourceInt(g_sndSiren.source, AL_SOURCE_STATE) == AL_PLAYING, false);

  Car& police = g_cars[3];
  police.model = static_cast<std::int32_t>(CarModel::PoliceB);
  g_sndSiren.SetGain(0.2f);
  police.UpdateAI(1.0f);
  EXPECT_EQ(sound_test::SourceInt(g_sndSiren.source, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(Source(g_sndSiren, AL_GAIN), 1.0f);
  ALfloat at[3] = {};
  alGetSource3f(g_sndSiren.source, AL_POSITION, &at[0], &at[1], &at[2]);
  EXPECT_EQ(at[0], police.body->GetPos()[0]);
}

}  // namespace
