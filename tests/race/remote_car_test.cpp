// The host's driver of a car that a LAN player drives, and a client's replay of every car's
// effects. The car stands on a small world; each case sets its body's velocity and the player's
// input and runs the driver, without stepping the world.
#include <gtest/gtest.h>

#include "race/emitter_levels.h"
#include "race/lan_exchange.h"
#include "race/race_track.h"
#include "race/remote_car.h"

namespace {

using race_test::V;

class RemoteCar : public ::testing::Test {
 protected:
  void SetUp() override {
    race_test::StartRunningRace();
    race_test::SetPath(race_test::StraightLine(60), {30});
    InitPhysics();
    ResetRemoteCarState();
    g_netRole = NetRole::Host;
    g_netState.playerCount = 1;
    g_netState.remotePlayerCount = 1;
    Input() = NetRosterEntry{};
    Input().forward = 1;
  }
  void TearDown() override {
    race_test::DestroyWorld();
    g_netRole = NetRole::Offline;
    g_netState = NetStatePacket{};
  }

  static NetRosterEntry& Input() { return g_netState.roster[0]; }
  // The car moving forward along its nose at speed v.
  void Roll(float v) {
    car.body->SetRotation(neM3{}.SetIdentity());
    car.body->SetVelocity(V(v, 0, 0));
    car.body->SetAngularMomentum(V(0, 0, 0));
  }
  // Steps of the driver at speed v.
  void Drive(float v, int steps) {
    for (int i = 0; i < steps; ++i) {
      Roll(v);
      car.UpdateRemote(1.0f, 0);
    }
  }

  Car& car = g_cars[1];
};

TEST_F(RemoteCar, TheGearboxShiftsAtThrottleScaledSpeeds) {
  struct Case {
    float throttle, speed;
    int gear;
  } cases[] = {
      {0.5f, 4.9f, 1}, {0.5f, 5.0f, 2}, {0.5f, 8.25f, 3}, {0.5f, 11.65f, 4}, {0.5f, 14.25f, 5},
      {1.0f, 9.9f, 1}, {1.0f, 10.0f, 2}, {1.0f, 28.5f, 5},
      {0.0f, 20.0f, 1},  // no throttle: no shifts and no drive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "throttle " << c.throttle << " at " << c.speed);
    ResetRemoteCarState();
    car.gear = 1;
    Input().throttle = c.throttle;
    Drive(c.speed, 300);  // long enough for every shift pause on the way
    EXPECT_EQ(car.gear, c.gear);
    EXPECT_EQ(car.driver, 1) << "remote player 0 drives";
    if (c.throttle == 0.0f) {
      EXPECT_EQ(car.driveForce, 0.0f);
    }
  }
}

TEST_F(RemoteCar, TheDirectionPicksFirstOrReverseFromAStandstillAndEachChangePausesTheDrive) {
  car.gear = 0;
  Input().throttle = 1;
  Drive(0, 1);
  EXPECT_EQ(car.gear, 1);
  EXPECT_EQ(car.gearEvent, 1);
  EXPECT_EQ(car.driveForce, 0.0f) << "the shift pause";
  Drive(0, 30);
  EXPECT_GT(car.driveForce, 0.0f);
  Input().forward = 0;
  Drive(0, 1);
  EXPECT_EQ(car.gear, -1);
  EXPECT_EQ(car.reversing, 1.0f);
  Drive(0, 30);
  EXPECT_LT(car.driveForce, 0.0f) << "backing up";
}

TEST_F(RemoteCar, TheBrakeBlendsTheDriveForceIntoTheFullBrakingForceByItsWeight) {
  car.gear = 2;
  Input().throttle = 1;
  Drive(12, 30);
  const float drive = car.driveForce;
  ASSERT_GT(drive, 0.0f);
  Input().brake = 1;
  Drive(12, 1);
  EXPECT_FLOAT_EQ(car.driveForce, -180.0f);
  EXPECT_EQ(car.braking, 1.0f);
  Input().brake = 0.5f;
  Drive(12, 1);
  EXPECT_FLOAT_EQ(car.driveForce, 0.5f * (drive - 180.0f));
  // Faster than 32 there is no drive, but the brake still acts.
  Input().brake = 0;
  car.gear = 5;
  Drive(33, 1);
  EXPECT_EQ(car.driveForce, 0.0f);
  Input().brake = 1;
  Drive(33, 1);
  EXPECT_FLOAT_EQ(car.driveForce, -180.0f);
}

TEST_F(RemoteCar, NitroBurnsFromAReserveAndAnEmptyOneGivesNoBoost) {
  car.gear = 3;
  car.nitro = 100;
  Input().throttle = 1;
  Input().nitro = 1;
  Drive(18, 1);
  EXPECT_EQ(car.nitroEvent, 1);
  EXPECT_EQ(car.forceMultiplier, 3.0f);
  EXPECT_EQ(car.nitroBoost, 1.5f);
  EXPECT_NEAR(car.nitro, 99.7f, 1e-4f);
  car.nitro = 0;
  Drive(18, 1);
  EXPECT_EQ(car.nitroEvent, 2);
  EXPECT_EQ(car.forceMultiplier, 1.0f);
  Input().nitro = 0;
  Drive(18, 1);
  EXPECT_NEAR(car.nitro, 0.05f, 1e-6f) << "it refills when let go";
}

TEST_F(RemoteCar, AHardKnockSoundsACrashButAWildSpinDoesNot) {
  struct Case {
    float momentum;
    int event;
  } cases[] = {{500, 0}, {1000, 1}, {5000, 2}, {30001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.momentum);
    car.crashCooldown = 2.0f;
    Roll(5);
    car.body->SetAngularMomentum(V(0, c.momentum, 0));
    car.UpdateRemote(1.0f, 0);
    EXPECT_EQ(car.crashEvent, c.event);
  }
}

TEST_F(RemoteCar, TheClientReplaysEachCarsExhaustIntoItsSlotsEmitters) {
  Car& other = g_cars[2];
  other.fireRespawn = 1;
  other.fireLife = 0.75f;
  other.fireColour[1] = 0.9f;
  other.smokeRespawn = 0;
  other.smokeLife = 1.5f;
  other.ApplyReplicatedEffects();
  EXPECT_EQ(g_exhaustFireLevels[2].respawn, 1);
  EXPECT_EQ(g_exhaustFireLevels[2].initialLife, 0.75f);
  EXPECT_EQ(g_exhaustFireLevels[2].colour[1], 0.9f);
  EXPECT_EQ(g_exhaustSmokeLevels[2].respawn, 0);
  EXPECT_EQ(g_exhaustSmokeLevels[2].initialLife, 1.5f);
}

}  // namespace
