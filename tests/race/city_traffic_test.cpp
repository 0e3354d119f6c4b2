#include "race/city_traffic.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/sound_bank.h"
#include "core/sound_test_support.h"
#include "core/vector_math.h"
#include "race/race_track.h"
#include "support/fixture_world.h"

namespace {

using namespace race_test;

// An offline race with city traffic on, the player's car on its grid and the opponents parked
// far off, 100 race steps a second. Each test gives its own path and number of city cars.
class Traffic : public ::testing::Test {
 protected:
  void Start(const std::vector<neV3>& path, int cityCars) {
    StartRunningRace();
    g_settings.cityTraffic = cityCars / 2;
    g_extraVehicleCount = cityCars;
    SetPath(path, {});
    // One checkpoint far from the grid, so the player's car does not finish laps on the spot.
    if (path.size() > 1) g_racePath[path.size() - 1].kind = 1;
    InitPhysics();
    ParkOpponents();
    g_nearestCityCar = g_soundedCityCar = 0;
    g_cityEngineGain = 0;
    for (CityCar& car : g_cityCars) {
      car.stuckTimer = car.hornTimer = car.alertTimer = car.blinkPhase = 0;
      car.indicatorLeft = car.indicatorRight = 0;
      car.reversing = 0;
      car.pathIndex = 0;
      car.direction = 0;
    }
  }
  void TearDown() override { DestroyWorld(); }

  // Puts the car into its lane at path point f as traffic management does, heading for the next
  // point in its direction.
  static void PutOnLane(CityCar& car, int f, int direction) {
    const int step = direction == 0 ? 1 : -1;
    car.direction = direction;
    const neV3 start = CityLanePoint(f, f - step);
    car.Place(start, V3Normalized(CityLanePoint(f + step, f) - start));
    car.pathIndex = f + step;
  }
  static void PutPlayer(const neV3& at, const neV3& velocity = V(0, 0, 0)) {
    g_cars[0].body->SetPos(at);
    g_cars[0].body->SetVelocity(velocity);
  }
  static neV3 Pos(const CityCar& car) { return car.body->GetPos(); }
  static bool Parked(const CityCar& car) { return Pos(car)[1] < -9000.0f; }
};

// [SECTION] Driving the lanes

std::vector<neV3> LoopPath() {
  std::vector<neV3> points;
  for (const PathPoint& p : fixture::FixturePath()) points.push_back(p.position);
  return points;
}

TEST_F(Traffic, CityCarsDriveTheRightHandLaneAroundTheLoopInEitherDirection) {
  // The fixture loop is a 420 x 140 rectangle run through with left turns in path order; the
  // right-hand lane is 8 outside it in path order and 8 inside it against.
  for (int direction : {0, 1}) {
    SCOPED_TRACE(direction);
    Start(LoopPath(), 2);
    FlatGround(-500, 500, -500, 500);
    CityCar& car = g_cityCars[0];
    PutOnLane(car, direction == 0 ? 20 : 40, direction);  // 70 short of the middle of the top side
    const float lane = direction == 0 ? 8.0f : -8.0f;  // outward of the loop

    float worstOnStraight = 0, fastest = 0, slowestOnStraight = 1e9f, left = 0, right = 0;
    int pointsPassed = 0, spinBackwards = 0, straightSamples[2] = {0, 0};
    std::int32_t lastPoint = car.pathIndex;
    float lastSpin = car.wheelSpin[2];
    for (int i = 0; i < 4000; ++i) {
      Drive(1);
      const neV3 p = Pos(car);
      const float speed = V3Length(car.body->GetVelocity());
      fastest = std::max(fastest, speed);
      left = std::max(left, static_cast<float>(car.leftIndicatorLevel));
      right = std::max(right, static_cast<float>(car.rightIndicatorLevel));
      if (car.pathIndex != lastPoint) ++pointsPassed;
      lastPoint = car.pathIndex;
      // The drawn wheel turns backwards (its spin falls) whenever the car rolls forwards.
      float turned = car.wheelSpin[2] - lastSpin;
      turned -= 360.0f * std::round(turned / 360.0f);
      if (i > 200 && turned > 0) ++spinBackwards;
      lastSpin = car.wheelSpin[2];
      // On the long sides, 60 or more from a corner, the car keeps to its lane.
      if (std::fabs(p[0]) < 150 && i > 300) {
        const bool top = p[2] > -70;
        const float offLane = top ? std::fabs(p[2] - lane) : std::fabs(p[2] - (-140 - lane));
        worstOnStraight = std::max(worstOnStraight, offLane);
        slowestOnStraight = std::min(slowestOnStraight, speed);
        ++straightSamples[top ? 0 : 1];
      }
    }
    EXPECT_GT(straightSamples[0], 200);  // both long sides driven
    EXPECT_GT(straightSamples[1], 200);
    EXPECT_LT(worstOnStraight, 1.0f);
    EXPECT_GT(slowestOnStraight, 6.0f);
    EXPECT_LT(fastest, 9.0f);
    EXPECT_GT(pointsPassed, 60);  // round two corners at least
    EXPECT_EQ(spinBackwards, 0);
    // The indicator on the side it turns to: left turns in path order, right turns against it.
    EXPECT_GT(direction == 0 ? left : right, 0.9f);
    // Resting on its springs the body keeps its height over the road.
    EXPECT_NEAR(Pos(car)[1], 0.96f, 0.1f);
    for (int w = 0; w < 4; ++w) EXPECT_NEAR(car.wheelCompression[w], 0.96f, 0.1f) << w;
  }
}

TEST_F(Traffic, APlacedCarStandsAtRestFacingItsWayWithANewBodyVariant) {
  Start(StraightLine(100), 2);
  std::vector<int> variants;
  for (int draw = 1; draw <= 8; ++draw) {
    std::srand(static_cast<unsigned>(draw));
    CityCar& car = g_cityCars[1];
    car.body->SetVelocity(V(5, -3, 2));
    car.body->SetAngularMomentum(V(100, 50, 10));
    const neV3 heading = V3Normalized(V(std::cos(0.7f * draw), 0.3f, -std::sin(0.7f * draw)));
    car.Place(V(10, 2, 3), heading);
    EXPECT_EQ(V3Length(car.body->GetVelocity()), 0.0f);
    EXPECT_EQ(V3Length(car.body->GetAngularVelocity()), 0.0f);
    const neV3 p = Pos(car);
    EXPECT_NEAR(p[0], 10, 1e-5f);
    EXPECT_NEAR(p[1], 2.5f, 1e-5f);
    EXPECT_NEAR(p[2], 3, 1e-5f);
    const neM3 r = car.body->GetRotationM3();
    EXPECT_NEAR(HeadingDelta(r[0], heading), 0.0f, 1e-5f) << draw;
    EXPECT_NEAR(r[0][1], 0.0f, 1e-6f);  // level: only turned about the vertical
    EXPECT_NEAR(r[1][1], 1.0f, 1e-6f);
    variants.push_back(car.variant);
  }
  EXPECT_NE(std::find(variants.begin(), variants.end(), 0), variants.end());
  EXPECT_NE(std::find(variants.begin(), variants.end(), 1), variants.end());
}

// [SECTION] Getting unstuck

// A car that cannot move (the world is not advanced) through 2000 driver steps.
struct StandStill {
  int reversingFrom = -1, reversingTo = -1;
  float reversingForce = 0, reversingSteer = 0, driveAfter = 0;
};

StandStill WatchStandingCar(CityCar& car) {
  StandStill seen;
  for (int i = 1; i <= 2000; ++i) {
    car.Update(1.0f);
    if (car.reversing && seen.reversingFrom < 0) {
      seen.reversingFrom = i;
      seen.reversingForce = car.driveForce;
      seen.reversingSteer = car.steering;
    }
    if (!car.reversing && seen.reversingFrom >= 0 && seen.reversingTo < 0) seen.reversingTo = i;
    if (seen.reversingTo > 0 && i == seen.reversingTo + 1) seen.driveAfter = car.driveForce;
  }
  return seen;
}

TEST_F(Traffic, ACarStandingForThreeSecondsBacksOutAtFullOppositeLockUnlessTheRaceIsHeldOrOver) {
  struct Case {
    const char* name;
    std::uint8_t held, over;
    bool reverses;
  } cases[] = {{"running", 0, 0, true}, {"held", 1, 0, false}, {"over", 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(StraightLine(100), 2);
    CityCar& car = g_cityCars[0];
    PutOnLane(car, 20, 0);
    car.pathIndex = 23;
    car.body->SetPos(Pos(car) + V(0, 0, -3));  // the lane lies to its right: it steers right
    g_raceHeld = c.held;
    g_raceOver = c.over;
    const StandStill seen = WatchStandingCar(car);
    if (!c.reverses) {
      EXPECT_EQ(seen.reversingFrom, -1);
      EXPECT_FLOAT_EQ(car.driveForce, 120.0f);  // still trying to drive on
      continue;
    }
    EXPECT_NEAR(seen.reversingFrom, 300, 2);  // 3 s
    EXPECT_FLOAT_EQ(seen.reversingForce, -120.0f);
    EXPECT_FLOAT_EQ(seen.reversingSteer, 0.7f);  // full lock to the left, away from its aim
    EXPECT_NEAR(seen.reversingTo - seen.reversingFrom, 150, 2);  // 1.5 s
    EXPECT_FLOAT_EQ(seen.driveAfter, 120.0f);
  }
}

TEST_F(Traffic, ACarThatRunsIntoAWallBacksAwayAndDrivesOn) {
  Start(StraightLine(100), 2);
  // Flat ground in quads of 50 with a wall across the lane at x = 150, facing the car.
  std::vector<float> positions;
  std::vector<std::uint32_t> corners;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 4; ++j) positions.insert(positions.end(), {-100.0f + 50.0f * i, 0.0f, -100.0f + 50.0f * j});
  for (std::uint32_t i = 0; i < 10; ++i)
    for (std::uint32_t j = 0; j < 4; ++j) {
      const std::uint32_t a = i * 5 + j, b = a + 1, c = a + 5, d = c + 1;
      corners.insert(corners.end(), {a, b, d, a, d, c});
    }
  const auto w = static_cast<std::uint32_t>(positions.size() / 3);
  positions.insert(positions.end(), {150, 0, -30, 150, 6, -30, 150, 6, 30, 150, 0, 30});
  corners.insert(corners.end(), {w, w + 2, w + 1, w, w + 3, w + 2});
  BuildTerrainFromTriangles(g_simulator, positions.data(), static_cast<s32>(positions.size() / 3), corners.data(),
                            static_cast<s32>(corners.size() / 3));
  CityCar& car = g_cityCars[0];
  PutOnLane(car, 16, 0);

  float stoppedAt = 0, backedTo = 1e9f, afterwards = 0;
  bool reversed = false, drovePast = false;
  for (int i = 0; i < 2500; ++i) {
    Drive(1);
    const float x = Pos(car)[0];
    if (car.reversing) {
      if (!reversed) stoppedAt = x;
      reversed = true;
      backedTo = std::min(backedTo, x);
    } else if (reversed) {
      afterwards = std::max(afterwards, x);
    }
    drovePast = drovePast || x > 150;
  }
  ASSERT_TRUE(reversed);
  EXPECT_GT(stoppedAt, 140.0f);
  // Backing out with the front wheels at full lock is slow: they scrub sideways.
  EXPECT_LT(backedTo, stoppedAt - 1.0f);
  EXPECT_GT(afterwards, backedTo + 1.0f);  // forwards again
  EXPECT_FALSE(drovePast);
}

// [SECTION] Horn and alert flash

TEST_F(Traffic, AFastPlayerCloseByBlowsTheHornWhoseSoundChangesOnlyOnceItHasRunOut) {
  Start(StraightLine(100), 2);
  CityCar& car = g_cityCars[0];
  PutOnLane(car, 30, 0);
  const neV3 at = Pos(car);
  // A fixed random start whose first two horn draws differ.
  unsigned draw = 1;
  for (;; ++draw) {
    std::srand(draw);
    const int a = std::rand() % 3, b = std::rand() % 3;
    if (a != b) break;
  }
  std::srand(draw);
  const int first = std::rand() % 3, second = std::rand() % 3;
  std::srand(draw);

  auto passBy = [&](float distance, float speed) {
    PutPlayer(at + V(distance, 0, 0), V(speed, 0, 0));
    car.Update(1.0f);
  };
  auto awayFor = [&](int steps) {
    for (int i = 0; i < steps; ++i) passBy(500, 0);
  };

  passBy(20, 14);  // not fast enough for the horn, fast enough for the flash from the next step
  EXPECT_LE(car.hornTimer, 0.0f);
  EXPECT_GT(car.alertTimer, 0.98f);
  awayFor(1);
  EXPECT_NEAR(car.headlightLevel, 0.40776f, 1e-4f);  // two steps into the flash: sin(1.5 x 0.28)
  awayFor(100);
  EXPECT_FLOAT_EQ(car.headlightLevel, 1.0f);  // the flash lasts one second

  passBy(24, 16);
  EXPECT_EQ(g_hornVariant, first);
  EXPECT_NEAR(car.hornTimer, 0.998f, 1e-5f);
  awayFor(400);
  passBy(24, 16);  // the horn is still sounding: the same one again
  EXPECT_EQ(g_hornVariant, first);
  awayFor(501);
  EXPECT_LE(car.hornTimer, 0.0f);
  passBy(24, 16);
  EXPECT_EQ(g_hornVariant, second);
  passBy(26, 16);  // out of reach: nothing drawn, the timer runs down
  EXPECT_EQ(g_hornVariant, second);
  EXPECT_LT(car.hornTimer, 0.9975f);
}

TEST_F(Traffic, IndicatorsBlinkAndTheAlertFlashesAtTheirRates) {
  // The phase grows by 0.14 a time unit: an indicator shows 0.5 sin(phase) + 0.5 and the alert
  // flash sin(1.5 phase). The levels expected at each time are those of the rule, worked out by
  // hand; the long run also covers the phase being kept within one period.
  Start(StraightLine(100), 2);
  CityCar& car = g_cityCars[0];
  PutOnLane(car, 30, 0);
  PutPlayer(Pos(car) + V(500, 0, 0));
  const struct {
    float timeScale;
    int steps;
    float indicator, headlight;
  } cases[] = {
      {1.0f, 5, 0.82211f, 0.86742f},     {1.0f, 11, 0.99976f, 0.73901f}, {1.0f, 22, 0.53078f, -0.99574f},
      {1.0f, 34, 0.00057f, 0.75576f},    {2.0f, 11, 0.53078f, -0.99574f}, {0.5f, 20, 0.99272f, 0.86321f},
      {1.0f, 1000, 0.99012f, 0.46772f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " steps at " << c.timeScale);
    g_timeScale = c.timeScale;
    car.blinkPhase = 0;
    for (int i = 0; i < c.steps; ++i) {
      car.indicatorLeft = 1.0f;  // turning left all along, and alarmed
      car.indicatorRight = 0.0f;
      car.alertTimer = 1.0f;
      car.Update(c.timeScale);
    }
    const float tolerance = c.steps > 100 ? 2e-3f : 1e-4f;
    EXPECT_NEAR(car.leftIndicatorLevel, c.indicator, tolerance);
    EXPECT_EQ(car.rightIndicatorLevel, 0.0f);
    EXPECT_NEAR(car.headlightLevel, c.headlight, tolerance);
  }
  g_timeScale = 1.0f;
}

// [SECTION] Traffic management

TEST_F(Traffic, ParkedCarsAreBroughtAheadOfThePlayerOneStepAtATimeIntoFreeLanes) {
  Start(StraightLine(200), 2);
  FlatGround(-500, 1500, -500, 500);
  PutPlayer(V(0, 1, 0));
  ASSERT_TRUE(Parked(g_cityCars[0]) && Parked(g_cityCars[1]));

  ManageTraffic();
  EXPECT_FALSE(Parked(g_cityCars[0]));
  EXPECT_TRUE(Parked(g_cityCars[1]));
  EXPECT_EQ(g_cityCars[0].farAway, 0);
  EXPECT_EQ(g_cityCars[1].farAway, 1);
  // The first point 190..240 from the player, stepping 6 points from its next checkpoint (0).
  const float d = V3Distance(Pos(g_cityCars[0]), V(0, 1, 0));
  EXPECT_GT(d, 190.0f - 9);
  EXPECT_LT(d, 240.0f + 9);
  EXPECT_NEAR(Pos(g_cityCars[0])[0], 7.0f * 30, 1e-3f);

  // The second car finds the same point, where the first one stands: it waits, still far away.
  ManageTraffic();
  EXPECT_TRUE(Parked(g_cityCars[1]));
  EXPECT_EQ(g_cityCars[1].farAway, 1);

  // Once the player has driven on, the first free point is more than 80 from the first car.
  PutPlayer(V(100, 1, 0));
  g_cars[0].nextCheckpoint = 12;
  ManageTraffic();
  EXPECT_FALSE(Parked(g_cityCars[1]));
  EXPECT_GT(V3Distance(Pos(g_cityCars[0]), Pos(g_cityCars[1])), 80.0f);
}

TEST_F(Traffic, APlacedCarTakesTheLaneOfItsDirectionAndHeadsForTheNextPointOfIt) {
  bool seen[2] = {false, false};
  for (unsigned draw = 1; draw <= 6; ++draw) {
    std::srand(draw);
    Start(StraightLine(200), 2);
    PutPlayer(V(0, 1, 0));
    ManageTraffic();
    const CityCar& car = g_cityCars[0];
    ASSERT_FALSE(Parked(car));
    seen[car.direction] = true;
    const bool along = car.direction == 0;
    EXPECT_EQ(car.pathIndex, along ? 31 : 29) << draw;
    EXPECT_NEAR(Pos(car)[2], along ? 8.0f : -8.0f, 1e-3f);  // right of the way it drives
    EXPECT_NEAR(Pos(car)[1], 1.15f + 0.5f, 1e-3f);
    EXPECT_GT(car.body->GetRotationM3()[0][0], along ? 0.999f : -2.0f);
    EXPECT_LT(car.body->GetRotationM3()[0][0], along ? 2.0f : -0.999f);
    DestroyWorld();
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(Traffic, FarAwayMeansMoreThan250AndAPathWithoutAFreePointMovesNothing) {
  struct Case {
    float distance;
    std::uint8_t far;
  } cases[] = {{249.99f, 0}, {250.0f, 0}, {250.01f, 1}, {1000.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Every path point is within 190 of the player: no point to move a car to.
    Start(StraightLine(20), 2);
    PutPlayer(V(0, 1, 0));
    g_cityCars[0].body->SetPos(V(c.distance, 1, 0));
    const neV3 parked = Pos(g_cityCars[1]);
    for (int step = 0; step < 2; ++step) {
      ManageTraffic();
      EXPECT_EQ(g_cityCars[0].farAway, c.far);
      EXPECT_EQ(g_cityCars[1].farAway, 1);
      EXPECT_EQ(Pos(g_cityCars[0])[0], c.distance);
      EXPECT_EQ(Pos(g_cityCars[1])[1], parked[1]);
    }
    DestroyWorld();
  }
}

TEST_F(Traffic, TheCityEngineFollowsTheNearestCarAndFadesInAgainWhenThatChanges) {
  Start(StraightLine(20), 4);
  PutPlayer(V(0, 1, 0));
  const float distances[4] = {60, 30, 90, 120};
  for (int k = 0; k < 4; ++k) g_cityCars[k].body->SetPos(V(0, 1, distances[k]));
  ManageTraffic();
  EXPECT_EQ(g_nearestCityCar, 1);
  EXPECT_EQ(g_soundedCityCar, 1);
  EXPECT_NEAR(g_cityEngineGain, 0.033f, 1e-6f);
  for (int i = 0; i < 40; ++i) ManageTraffic();
  EXPECT_EQ(g_cityEngineGain, 1.0f);
  g_cityCars[3].body->SetPos(V(0, 1, 10));
  ManageTraffic();
  EXPECT_EQ(g_soundedCityCar, 3);
  EXPECT_NEAR(g_cityEngineGain, 0.033f, 1e-6f);
}

TEST_F(Traffic, TheHornAndTheCityEngineSoundAtTheirCar) {
  ASSERT_TRUE(OpenSoundDevice());
  sound_test::TempFolder folder;
  const std::string tone = folder.File("tone.wav");
  ASSERT_TRUE(WriteWavFile(tone, sound_test::Tone(22050)));
  for (SoundSource& horn : g_sndSignal) horn.Load(tone.c_str(), false);
  g_sndCityEngine.Load(tone.c_str(), true);
  Start(StraightLine(20), 2);
  g_settings.soundOn = 1;
  auto position = [](const SoundSource& s) {
    ALfloat p[3] = {0, 0, 0};
    alGetSourcefv(s.source, AL_POSITION, p);
    return V(p[0], p[1], p[2]);
  };

  CityCar& car = g_cityCars[1];
  car.body->SetPos(V(40, 1, 8));
  car.body->SetVelocity(V(12, 0, 0));
  g_cityCars[0].body->SetPos(V(0, 1, 90));
  PutPlayer(V(30, 1, 8), V(20, 0, 0));
  car.Update(1.0f);
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(sound_test::SourceInt(g_sndSignal[h].source, AL_SOURCE_STATE) == AL_PLAYING, h == g_hornVariant) << h;
    EXPECT_NEAR(V3Distance(position(g_sndSignal[h]), V(40, 1, 8)), 0.0f, 1e-4f);
  }
  ALfloat v[3] = {0, 0, 0};
  alGetSourcefv(g_sndSignal[0].source, AL_VELOCITY, v);
  EXPECT_NEAR(v[0], 8.0f, 1e-4f);  // the player's velocity less the car's

  ManageTraffic();
  EXPECT_EQ(g_soundedCityCar, 1);
  EXPECT_NEAR(V3Distance(position(g_sndCityEngine), V(40, 1, 8)), 0.0f, 1e-4f);
  EXPECT_NEAR(sound_test::SourceFloat(g_sndCityEngine.source, AL_PITCH), 0.3f + 0.07f * 8.0f, 1e-5f);
  EXPECT_NEAR(sound_test::SourceFloat(g_sndCityEngine.source, AL_GAIN), 0.033f, 1e-5f);

  for (SoundSource& horn : g_sndSignal) horn.Release();
  g_sndCityEngine.Release();
  CloseSoundDevice();
  g_settings.soundOn = 0;
}

// [SECTION] Copies for the drawing

TEST_F(Traffic, TheDrawingCopiesHoldOneStepsFieldsOfTheCarsInTheRace) {
  struct Case {
    const char* name;
    int cars;
    NetRole role;
    int drawn;
  } cases[] = {{"traffic off", 0, NetRole::Offline, 0},
               {"two cars", 2, NetRole::Offline, 2},
               {"four cars", 4, NetRole::Offline, 4},
               {"LAN client", 4, NetRole::Client, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(StraightLine(20), c.cars);
    g_netRole = c.role;
    for (int k = 0; k < kCityCarCount; ++k) {
      g_cityCars[k].steering = 0.1f * k;
      g_cityCars[k].wheelSpin[3] = 10.0f * k;
      g_cityCars[k].leftIndicatorLevel = 0.25f;
    }
    TakeCityCarStepCopies();
    g_cityCars[0].steering = -0.5f;  // the next step's value reaches no frame copy yet
    TakeCityCarFrameCopies();
    int drawn = 0;
    for (int k = 0; k < kCityCarCount; ++k) {
      const CityCarLook& look = g_cityCars[k].lookDraw;
      drawn += look.exists;
      EXPECT_EQ(look.exists, k < c.drawn ? 1 : 0) << k;
      EXPECT_FLOAT_EQ(look.steering, 0.1f * k);
      EXPECT_FLOAT_EQ(look.wheelSpin[3], 10.0f * k);
      EXPECT_FLOAT_EQ(look.leftIndicatorLevel, 0.25f);
      EXPECT_EQ(look.kind, g_cityCars[k].kind);
    }
    EXPECT_EQ(drawn, c.drawn);
    g_netRole = NetRole::Offline;
    DestroyWorld();
  }
}

// [SECTION] Bad input

TEST_F(Traffic, ABrokenPathOrRecordStillDrivesWithoutLeavingTheTables) {
  struct Case {
    const char* name;
    int points;            // path points written
    std::int32_t last;     // g_racePathLast as it stands
    std::int32_t index;    // a car's path point from an earlier race
    std::int32_t kind;
    int cityCars;          // g_extraVehicleCount
  } cases[] = {{"one point", 1, 0, 0, 0, 2},
               {"point from a longer path", 10, 9, 900, 1, 2},
               {"negative point", 10, 9, -7, 0, 4},
               {"count beyond the table", 10, 5000, 3, 0, 2},
               {"negative count", 10, -4, 3, 1, 2},
               {"kind out of range", 10, 9, 2, 7, 2},
               {"too many city cars", 10, 9, 2, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(StraightLine(c.points), std::min(c.cityCars, 4));
    FlatGround(-200, 200, -200, 200);
    g_extraVehicleCount = c.cityCars;
    g_racePathLast = c.last;
    for (CityCar& car : g_cityCars) {
      car.pathIndex = c.index;
      car.direction = c.index < 0 ? 1 : 0;
    }
    g_cityCars[0].body->SetPos(V(20, 1.5f, 8));
    g_cityCars[0].kind = c.kind;
    g_cars[0].nextCheckpoint = c.index;
    for (int i = 0; i < 100; ++i) {
      StepPhysics();
      ManageTraffic();
      TakeCityCarStepCopies();
    }
    for (const CityCar& car : g_cityCars) {
      if (!car.body) continue;
      const neV3 p = Pos(car);
      EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
      EXPECT_TRUE(std::isfinite(car.steering) && std::isfinite(car.driveForce));
    }
    DestroyWorld();
  }
  // Without the player's body the traffic step does nothing.
  Start(StraightLine(10), 2);
  neRigidBody* player = g_cars[0].body;
  g_cars[0].body = nullptr;
  ManageTraffic();
  g_cityCars[0].Update(1.0f);
  EXPECT_EQ(g_cityCars[0].farAway, 0);
  g_cars[0].body = player;
}

}  // namespace
