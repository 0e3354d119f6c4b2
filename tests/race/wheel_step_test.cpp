
#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/vector_math.h"
#include "race/race_track.h"
#include "race/wheel_step.h"

namespace {

using namespace race_test;

// The player's car settled on flat ground; the tests set its driver fields and advance the world
// directly, so only the wheel step acts on it.
class WheelStep : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    // Rings and pools as nothing has written them (the skid alphas marked, to tell them apart).
    for (auto& wheels : g_skidMarks)
      for (auto& ring : wheels)
        for (SkidSegment& s : ring) s.alpha[0] = s.alpha[1] = -1.0f;
    for (auto& wheels : g_tyreSmoke)
      for (auto& pool : wheels)
        for (SmokePuff& puff : pool) puff.serial.Store(0);
    SetPath(StraightLine(100), {50});
    InitPhysics();
    FlatGround(-500, 1000, -500, 500);
    ParkOpponents();
    for (int i = 0; i < 60; ++i) Advance();
  }
  void TearDown() override { DestroyWorld(); }
  static void Advance() { g_simulator->Advance(0.025f, 4); }
  Car& car = g_cars[0];
};

TEST_F(WheelStep, TheCarRidesOnItsSpringsAndAWheelInTheAirHangsFullyAndDoesNothing) {
  for (int w = 0; w < kWheelCount; ++w) {
    SCOPED_TRACE(w);
    EXPECT_GT(car.wheelDrop[w], 0.9f);
    EXPECT_LT(car.wheelDrop[w], 1.1f);
  }
  EXPECT_LT(car.wheelDrop[0], car.wheelDrop[2]);  // the softer front springs sit deeper
  // The body and its corner spheres ride clear of the road.
  EXPECT_NEAR(car.body->GetPos()[1], 1.0f, 0.05f);
  EXPECT_LT(V3Length(car.body->GetVelocity()), 0.01f);

  car.body->SetPos(car.body->GetPos() + V(0, 20, 0));
  car.skidding[1] = 1;
  car.smoking[1] = 1;
  const float spin = car.wheelSpin[1];
  Advance();
  for (float drop : car.wheelDrop) EXPECT_EQ(drop, 1.25f);
  EXPECT_EQ(car.wheelSpin[1], spin);
  EXPECT_EQ(car.skidding[1], 0);  // the mark ends
  EXPECT_EQ(car.smoking[1], 1);   // the smoke is left as it was
}

TEST_F(WheelStep, AStandingCarSpinningInFirstGearThrowsBurnoutSmokeBackwards) {
  car.gear = 1;
  car.launch = 1;
  car.burnout = 1;
  car.driveForce = 0;
  const float front = car.wheelSpin[0];
  const float rear = car.wheelSpin[2];
  const float rearLeft = car.wheelSpin[3];  // the two need not start equal: a race before may have turned them apart
  for (int i = 0; i < 10; ++i) Advance();
  // The rear wheels race at 10 x 0.7068583 degrees per unit and sub-step, the front ones stand.
  EXPECT_NEAR(car.wheelSpin[2] - rear, -40 * 7.068583f, 2.0f);
  EXPECT_NEAR(car.wheelSpin[3] - rearLeft, car.wheelSpin[2] - rear, 1e-3f);
  EXPECT_NEAR(car.wheelSpin[0], front, 0.5f);
  const neV3 backwards = car.body->GetRotationM3()[0] * -5.0f;
  int puffs = 0;
  for (int w = 0; w < kWheelCount; ++w)
    for (SmokePuff& puff : g_tyreSmoke[0][w]) {
      if (puff.serial.Load() == 0) continue;
      ++puffs;
      ASSERT_GE(w, 2);  // front wheels do not smoke without a slide
      const neV3 drift = puff.drift;
      EXPECT_NEAR(V3Distance(drift, backwards), 0.0f, 1e-3f);
      EXPECT_GE(puff.birthAge, 0.0f);
      EXPECT_LT(puff.birthAge, 0.000625f);
      EXPECT_EQ(puff.strength, 1.0f) << "a full burnout";
    }
  EXPECT_GE(puffs, 2 * 2);  // a puff every 0.04 of smoke time from both rear wheels
  for (int w = 0; w < kWheelCount; ++w) EXPECT_EQ(car.skidding[w], 0);  // no mark without speed
}

// The slip ratio is the share of the velocity across the car: a car driving straight while it
// pitches, rides a bump or lands has none, so it lays no smoke on a straight road.
TEST_F(WheelStep, TheSlipRatioIsTheShareOfTheVelocityAcrossTheCar) {
  struct Case {
    neV3 velocity;  // in the car's frame: forward, up, right
    float slip;
  } cases[] = {
      {V(20, 0, 0), 0.0f}, {V(20, 2, 0), 0.0f}, {V(20, -3, 0), 0.0f}, {V(20, 0, 2), 0.0995f}, {V(0, 0, 5), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.velocity[0] << " " << c.velocity[1] << " " << c.velocity[2]);
    const neM3 r = car.body->GetRotationM3();
    car.body->SetVelocity(r[0] * c.velocity[0] + r[1] * c.velocity[1] + r[2] * c.velocity[2]);
    car.body->SetAngularMomentum(V(0, 0, 0));
    g_simulator->Advance(0.0001f, 1);  // one wheel step at the velocity set
    EXPECT_NEAR(car.slipRatio, c.slip, 0.01f);
  }
}

TEST_F(WheelStep, SkidMarksStartFaintAndAreCutIntoAtMostTwentySegmentsPerCall) {
  // A wheel marks while its opacity (the contact speed share times the slide intensity: the slide
  // up to 0.5 at the front, half of it at the rear) is above 0.001.
  struct Case {
    float slide;
    bool frontMarks, rearMarks;
  } cases[] = {{0.0009f, false, false}, {0.0015f, true, false}, {1.0f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slide);
    TearDown();
    SetUp();
    car.slide = c.slide;
    car.body->SetVelocity(V(10, 0, 0));
    Advance();
    for (int w = 0; w < kWheelCount; ++w) EXPECT_EQ(car.skidding[w], w < 2 ? c.frontMarks : c.rearMarks);
    // Thirty units in one call: twenty segments, the newest ending at the wheel.
    car.body->SetPos(car.body->GetPos() + V(30, 0, 0));
    Advance();
    for (int w = 0; w < kWheelCount; ++w) {
      SCOPED_TRACE(w);
      const bool marks = w < 2 ? c.frontMarks : c.rearMarks;
      EXPECT_EQ(car.skidWrite[w], marks ? 20 : 0);
      if (!marks) continue;
      const float a = std::min(w < 2 ? c.slide : 0.5f * c.slide, 0.5f);
      const SkidSegment* ring = g_skidMarks[0][w];
      EXPECT_FLOAT_EQ(ring[0].alpha[1], 0.0f);  // fades in from its start
      EXPECT_NEAR(ring[0].alpha[0], a / 20, 1e-4f);
      EXPECT_NEAR(ring[19].alpha[0], a, 1e-4f);
      EXPECT_EQ(ring[20].alpha[0], -1.0f);
      const neV3 newerLeft = ring[19].corner[0], newerRight = ring[19].corner[1];
      EXPECT_NEAR(V3Distance(newerLeft, newerRight), 0.5f, 1e-3f);
      EXPECT_NEAR(V3Distance(newerLeft, car.skidLeft[w]), 0.0f, 1e-5f);
      const neV3 olderLeft = ring[0].corner[3];
      EXPECT_GT(V3Distance(newerLeft, olderLeft), 25.0f);
      const neV3 joinOlder = ring[1].corner[3], joinNewer = ring[0].corner[0];
      EXPECT_NEAR(V3Distance(joinOlder, joinNewer), 0.0f, 1e-4f);  // the segments join up
      EXPECT_NEAR((newerLeft + newerRight)[1] * 0.5f, 0.05f, 0.01f);  // just above the road
    }
    // The slide is over: the mark ends at the next call.
    car.slide = 0;
    Advance();
    for (int w = 0; w < kWheelCount; ++w) EXPECT_EQ(car.skidding[w], 0);
  }
}

TEST_F(WheelStep, ThePlaceCountsTheCarsBehindAndATieTakesTheWorsePlace) {
  struct Case {
    float progress[4];
    int places[4];
  } cases[] = {
      {{4, 3, 2, 1}, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, {4, 3, 2, 1}},
      {{5, 5, 1, 0}, {2, 2, 3, 4}},
      {{0, 0, 0, 0}, {4, 4, 4, 4}},
      {{0.4f, 0.9f, 0.7f, 0.2f}, {3, 1, 2, 4}},  // on the grid, by closeness to point 0
  };
  for (const Case& c : cases) {
    for (int i = 0; i < kRaceCarCount; ++i) g_cars[i].progress = c.progress[i];
    Advance();
    for (int i = 0; i < kRaceCarCount; ++i) EXPECT_EQ(g_cars[i].place, c.places[i]) << i;
  }
}

// The police car of a Pursuit race is no racer: the three racers' places count among themselves,
// so the player's place is never above the three of the panel's counter.
TEST_F(WheelStep, InAPursuitTheRacersPlacesLeaveThePoliceCarOut) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  struct Case {
    float progress[4];
    int places[3];
  } cases[] = {
      {{0.4f, 0.9f, 0.7f, 0.8f}, {3, 1, 2}},  // on the grid, the police car nearer point 0
      {{5, 3, 2, 9}, {1, 2, 3}},              // the police car ahead of everyone
      {{3, 5, 2, 1}, {2, 1, 3}},
      {{2, 2, 1, 0}, {2, 2, 3}},              // a tie still takes the worse place
  };
  for (const Case& c : cases) {
    for (int i = 0; i < kRaceCarCount; ++i) g_cars[i].progress = c.progress[i];
    Advance();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_cars[i].place, c.places[i]) << i;
  }
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
}

TEST_F(WheelStep, TheDrawnSteeringAndTheSpeedFactorFollowAtALimitedRate) {
  g_timeScale = 2.0f;
  car.steer = 0.5f;
  car.velocity = V(30, 0, 0);
  Advance();
  EXPECT_NEAR(car.steerSmoothed, 4 * 0.04f, 1e-6f);
  EXPECT_NEAR(car.speedFactor, 4 * 0.01f, 1e-6f);
  for (int i = 0; i < 10; ++i) Advance();
  // They arrive and stay: no wobble around the value.
  EXPECT_EQ(car.steerSmoothed, 0.5f);
  car.steer = 0.01f;
  for (int i = 0; i < 10; ++i) Advance();
  EXPECT_EQ(car.steerSmoothed, 0.01f);
  EXPECT_NEAR(car.speedFactor, 84 * 0.01f, 1e-5f);
  car.velocity = V(0, 0, 0);
  for (int i = 0; i < 30; ++i) Advance();
  EXPECT_EQ(car.speedFactor, 0.0f);
}

TEST(TyreSmokeSharing, ThePuffTheWheelStepWritesIsNotLostToTheDrawingsAgeing) {
  SmokePuff puff;
  TakeNewSmokePuff(puff);
  EXPECT_EQ(puff.active, 0);  // never written
  puff.birthAge = 0.001f;
  puff.serial.Store(1);
  TakeNewSmokePuff(puff);
  EXPECT_EQ(puff.active, 1);
  EXPECT_EQ(puff.age, 0.001f);
  puff.age = 1.0f;  // the drawing ages it out
  puff.active = 0;
  TakeNewSmokePuff(puff);
  EXPECT_EQ(puff.active, 0);
  puff.birthAge = 0.0f;  // a new puff in the same slot
  puff.serial.Store(2);
  TakeNewSmokePuff(puff);
  EXPECT_EQ(puff.active, 1);
  EXPECT_EQ(puff.age, 0.0f);
}

}  // namespace
