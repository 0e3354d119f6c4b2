
/*
 * Builds a small physics world for each test and checks the start grid, the bodies, the time step,
 * the contact rules and the race sounds. PhysicsWorld sets the globals but leaves InitPhysics to
 * the tests, because settings, path and roles have to be in place before the world is built.
 * CollisionRules builds a world with two city cars and hands made-up contacts straight to
 * CollisionCallback, so nothing has to be driven into anything. CollisionSounds adds an open sound
 * device and loaded tones on top. The world lives in globals, so each level undoes its own part
 * before the one below it.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/sound_test_support.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/street_objects.h"

namespace {

neV3 V(float x, float y, float z) { return neV3::Make(x, y, z); }

// Compares the three components one by one. A tolerance of 0 asks for exactly equal numbers.
void ExpectV3Near(const neV3& v, const neV3& expected, float tolerance) {
  EXPECT_NEAR(v[0], expected[0], tolerance);
  EXPECT_NEAR(v[1], expected[1], tolerance);
  EXPECT_NEAR(v[2], expected[2], tolerance);
}

// A race world on a two-point path, without terrain, traffic or sound unless a test asks.
class PhysicsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    // InitGameTables comes before any InitPhysics, because the wheels of the car bodies are placed
    // by the wheel base table it fills.
    InitGameTables();
    g_settings.soundOn = 0;
    g_settings.cityTraffic = 0;
    g_extraVehicleCount = 0;
    g_netRole = NetRole::Offline;
    g_streetObjectCount = 0;
    g_timeScale = 1.0f;
    Path(V(0, 0, 0), V(10, 0, 0));
  }
  // Tests that build several worlds call this themselves, and the framework calls it once more at
  // the end. Clearing the pointer keeps the same simulator from being destroyed twice.
  void TearDown() override {
    neSimulator::DestroySimulator(g_simulator);
    g_simulator = nullptr;
  }
  static void Path(neV3 first, neV3 second) {
    g_racePath[0].position = first;
    g_racePath[1].position = second;
    // This is the index of the last point and not the number of points.
    g_racePathLast = 1;
  }
};

// [SECTION] Set-up

TEST_F(PhysicsWorld, TheStartGridStandsBehindTheFirstPathPointOnAlternatingSides) {
  struct Case {
    const char* name;
    // dir is the horizontal direction from the first point to the second, and side is the up axis
    // crossed with it. In the second case the path climbs from 2 to 7, yet dir stays level, so the
    // cars do not tilt.
    neV3 first, second;
    neV3 dir, side;
  } cases[] = {
      {"along +x", V(0, 0, 0), V(10, 0, 0), V(1, 0, 0), V(0, 0, -1)},
      {"along -z, raised", V(4, 2, 6), V(4, 7, -20), V(0, 0, -1), V(-1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Path(c.first, c.second);
    // A lap left from an earlier race, which InitPhysics has to set back to 0.
    g_cars[1].lap = 3;
    InitPhysics();
    ASSERT_NE(g_simulator, nullptr);
    // Distances back along the path; a negative one is ahead of the first point. On the path along
    // +x, car 0 stands at (-10, 0.1, 3) and car 3 at (5, 0.1, -3).
    const float behind[4] = {10, 5, 0, -5};
    const float across[4] = {3, -3, 3, -3};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const Car& car = g_cars[i];
      ASSERT_NE(car.body, nullptr);
      neV3 expected = c.first - (behind[i] * c.dir + across[i] * c.side);
      // The cars start a little above the height of the path point.
      expected[1] += 0.1f;
      ExpectV3Near(car.body->GetPos(), expected, 1e-5f);
      ExpectV3Near(car.body->GetRotationM3()[0], c.dir, 1e-5f);  // facing the way of the path
      ExpectV3Near(car.body->GetRotationM3()[1], V(0, 1, 0), 1e-5f);
      ExpectV3Near(car.startRotation[0], c.dir, 1e-5f);
      EXPECT_EQ(car.slot, i);
      EXPECT_EQ(car.resultSlot, i);
      EXPECT_EQ(car.place, 4);
      EXPECT_EQ(car.lap, 0);
      // The body has to lead back to its car, since a contact names bodies and not cars.
      EXPECT_EQ(RacingCarOf(car.body), &car);
    }
    EXPECT_NEAR(g_camTargetHeading.x, c.dir[0], 1e-6f);
    EXPECT_NEAR(g_camTargetHeading.z, c.dir[2], 1e-6f);
    // The camera's heading is three parts forward and a quarter to the side. On the path along +x
    // that makes x = 3 and z = -0.25.
    EXPECT_NEAR(g_camHeading.x, 3 * c.dir[0] + 0.25f * c.side[0], 1e-6f);
    EXPECT_NEAR(g_camHeading.z, 3 * c.dir[2] + 0.25f * c.side[2], 1e-6f);
    // Destroys this world before the next case builds another one.
    TearDown();
  }
  // The rest of the array holds no racing car, which a slot of -1 marks.
  for (int i = 4; i < kCarCount; ++i) EXPECT_EQ(g_cars[i].slot, -1);
}

TEST_F(PhysicsWorld, CarBodyWheelsFollowTheWheelBaseOfTheModel) {
  g_cars[0].model = 3;
  // Left-over values in the car, which must be gone after InitPhysics: nitro and skid marks do not
  // carry over into a new race.
  g_cars[0].nitro = 55;
  g_cars[0].skidWrite[2] = 17;
  InitPhysics();
  const Car& car = g_cars[0];
  // The table values are scaled to the size of the body. Model 3 has 4.2 in both places, so its
  // wheels sit about 1.937 in front of the centre and as far behind it.
  const float front = g_carWheelBase[3][0] * 0.77f / 1.67f;
  const float rear = -g_carWheelBase[3][1] * 0.77f / 1.67f;
  const neV3 mounts[4] = {V(front, -0.25f, 1.25f), V(front, -0.25f, -1.25f), V(rear, -0.25f, 1.25f),
                          V(rear, -0.25f, -1.25f)};
  // The iteration has to be started first, and then the sensors come in the order front +z, front
  // -z, rear +z, rear -z. A null after the fourth shows that there are no more.
  car.body->BeginIterateSensor();
  for (const neV3& m : mounts) {
    neSensor* sensor = car.body->GetNextSensor();
    ASSERT_NE(sensor, nullptr);
    ExpectV3Near(sensor->GetLinePos(), m, 1e-6f);
    ExpectV3Near(sensor->GetLineVector(), V(0, -1, 0), 0);
  }
  EXPECT_EQ(car.body->GetNextSensor(), nullptr);
  EXPECT_EQ(car.body->GetMass(), 100.0f);
  // Angular velocity is momentum divided by inertia, so a speed of exactly 1 means that the
  // inertia about the upright axis is 1584.375.
  car.body->SetAngularMomentum(V(0, 1584.375f, 0));
  ExpectV3Near(car.body->GetAngularVelocity(), V(0, 1, 0), 1e-5f);  // the longest-side inertia
  EXPECT_EQ(car.nitro, 0.0f);
  EXPECT_EQ(car.skidWrite[2], 0);
  EXPECT_EQ(car.forceMultiplier, 1.0f);
}

TEST_F(PhysicsWorld, CityCarsAreParkedBelowTheCityOnlyOfflineWithTrafficOn) {
  struct Case {
    int traffic;
    NetRole role;
    int expected;
  } cases[] = {{2, NetRole::Offline, 4}, {1, NetRole::Offline, 2}, {0, NetRole::Offline, 0}, {2, NetRole::Host, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traffic);
    // Set to null before each world, so that a body found afterwards was made by this InitPhysics
    // and is not a pointer from the case before.
    for (CityCar& city : g_cityCars) city.body = nullptr;
    g_settings.cityTraffic = c.traffic;
    // The count follows the traffic setting even for the host case, so it is the role alone that
    // keeps the city cars away there.
    g_extraVehicleCount = 2 * c.traffic;
    g_netRole = c.role;
    InitPhysics();
    for (int k = 0; k < kCityCarCount; ++k) {
      if (k >= c.expected) {
        EXPECT_EQ(g_cityCars[k].body, nullptr);
        continue;
      }
      ASSERT_NE(g_cityCars[k].body, nullptr);
      // The two kinds alternate: 0, 1, 0, 1.
      EXPECT_EQ(g_cityCars[k].kind, k % 2);
      // The cars wait far below the city, 20 apart at x = 20, 40, 60 and 80, so they touch neither
      // the race nor each other.
      ExpectV3Near(g_cityCars[k].body->GetPos(), V(20.0f * (k + 1), -10000, 0), 0);
      EXPECT_EQ(CityCarOf(g_cityCars[k].body), &g_cityCars[k]);
      // A body belongs to one of the two lookups. A contact with a city car must not be counted
      // for a racing car.
      EXPECT_EQ(RacingCarOf(g_cityCars[k].body), nullptr);
    }
    TearDown();
  }
}

TEST_F(PhysicsWorld, TheTerrainKeepsOnlyTrianglesWhoseCornersExist) {
  InitPhysics();
  // Four corners of a flat square, so the valid corner numbers are 0 to 3.
  const float positions[] = {-50, 0, -50, 50, 0, -50, 50, 0, 50, -50, 0, 50};
  // Five triangles, of which the first two are good. The third names corner 4, one too many, and
  // the others begin with numbers that would turn negative in a signed 32-bit integer and slip
  // past a check for too large ones.
  const std::uint32_t corners[] = {0, 1, 2, 0, 2, 3, 0, 2, 4, 0xFFFFFFFFu, 1, 2, 0x80000000u, 1, 2};
  EXPECT_EQ(BuildTerrainFromTriangles(g_simulator, positions, 4, corners, 5), 2);
  // Without vertices no corner exists, so nothing is kept, although the triangle list is the same.
  EXPECT_EQ(BuildTerrainFromTriangles(g_simulator, positions, 0, corners, 5), 0);
  EXPECT_EQ(BuildTerrainFromTriangles(g_simulator, nullptr, 4, corners, 5), 0);
  BuildTerrainMesh(g_simulator);  // no collision model at all: no terrain, no crash
  EXPECT_EQ(g_simulator->GetTerrainTriangleCount(), 0);
}

// [SECTION] Step

TEST_F(PhysicsWorld, TheStepTimeIsSmoothedCappedAndAlwaysSimulated) {
  // About 0.0588 s. The smoothing lets a step lie between 0.8 and 1.2 times the previous one
  // before this cap applies, so 0.09 after 0.05 first becomes 0.06 and then 0.0588.
  const float cap = 1.0f / 17.0f;
  struct Case {
    float previous, step;
    float expected;  // the smoothed time, which becomes the previous one
  } cases[] = {
      {0, 0.02f, 0.02f},      // the first step is taken as it is
      {0, 0, 0},              // and a first step of 0 advances nothing
      {0, 0.08f, 0.08f},      // no cap on the first step either, but simulated with the cap
      {0.05f, 0.01f, 0.04f},  // raised to 0.8 x previous
      {0.05f, 0.0f, 0.04f},   // after a gap
      {0.05f, 0.055f, 0.055f},
      {0.05f, 0.09f, cap},  // lowered to 0.06, then capped
      {cap, cap, cap},      // a step at the cap still moves the cars
      {0.001f, 0.0f, 0.001f},     // gaps never take it below a thousandth of a second
      {1.4e-45f, 0.016f, 0.001f},  // where 0.8 and 1.2 times the time would round back to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << " then " << c.step);
    // The rule is checked on its own first and then again through StepPhysics, which has to store
    // the result for the next step.
    EXPECT_NEAR(SmoothPhysicsStep(c.step, c.previous), c.expected, 1e-7f);
    InitPhysics();  // no terrain: everything falls freely
    // A plain body tells the world's time: the cars' own wheel step adds its resistances.
    neRigidBody* probe = g_simulator->CreateRigidBody();
    probe->SetPos(V(0, 50, 0));
    // Set after InitPhysics, so that building the world cannot change the previous step the case
    // asks for.
    g_previousPhysicsStep = c.previous;
    g_stepSeconds = c.step;
    StepPhysics();
    EXPECT_NEAR(g_previousPhysicsStep, c.expected, 1e-7f);
    // The world moves on by 2.5 times the step. A first step of 0.08 is remembered as 0.08 but
    // simulated as 0.0588, so the probe falls for about 0.147 s and reaches about -1.44; a step of
    // 0.02 gives 0.05 s and -0.49.
    const float worldTime = 2.5f * std::min(c.expected, cap);
    EXPECT_NEAR(probe->GetVelocity()[1], -9.81f * worldTime, 1e-4f);
    TearDown();
  }
}

// [SECTION] Contacts

neCollisionInfo Contact(neRigidBody* a, s32 materialA, neRigidBody* b, s32 materialB, float speed) {
  // Value-initialised, so the members not set below are zero. A null second body means a contact
  // with the terrain.
  neCollisionInfo info{};
  info.bodyA = reinterpret_cast<neByte*>(a);
  info.typeA = NE_RIGID_BODY;
  info.bodyB = reinterpret_cast<neByte*>(b);
  info.typeB = b ? NE_RIGID_BODY : NE_TERRAIN;
  info.materialIdA = materialA;
  info.materialIdB = materialB;
  // The two points differ, so a test can tell whether each car got the point in its own frame or
  // that of the other.
  info.bodyContactPointA = V(1, 2, 3);
  info.bodyContactPointB = V(-4, -5, -6);
  // The velocity points along -z, so the impact speed has to be taken from its length; the z
  // component alone would be negative.
  info.relativeVelocity = V(0, 0, -speed);
  return info;
}

// Material numbers as the contacts carry them: they tell which part of a body was touched, so the
// same car can meet the rules as a box or as a corner.
constexpr s32 kDefault = 0, kBody = 1, kObject = 2, kCorner = 3;

class CollisionRules : public PhysicsWorld {
 protected:
  // The base class turns the traffic off, so it is turned on here before InitPhysics, which then
  // makes the two city cars. A cooldown of 3 lets the next crash sound at once, and the other
  // fields start at zero so that a change can be seen.
  void SetUp() override {
    PhysicsWorld::SetUp();
    g_settings.cityTraffic = 1;
    g_extraVehicleCount = 2;
    InitPhysics();
    for (Car& car : g_cars) {
      car.crashCooldown = 3.0f;
      car.scrape = 0;
      car.bumpTimer = 0;
      car.contactPoint = V(0, 0, 0);
    }
    g_crashFlash = 0;
  }
  neRigidBody* Player() { return g_cars[0].body; }
  neRigidBody* Rival() { return g_cars[2].body; }
  // Takes the contact by value, which gives the callback a named object even when the test passes
  // a temporary.
  static void Hit(neCollisionInfo info) { CollisionCallback(info); }
};

TEST_F(CollisionRules, ThePlayersBoxCrashSoundsByImpactSpeedOncePerCooldown) {
  struct Case {
    const char* name;
    float cooldown, speed;
    bool crash;
    float flash;
  } cases[] = {
      {"light", 3.0f, 5.0f, true, 0.0f},
      {"light with a flash", 3.0f, 11.0f, true, 1.0f},
      {"heavy", 3.0f, 12.5f, true, 1.0f},
      {"cooling down", 2.0f, 20.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cooldown counts up: a crash sets it to 0, at 2 it still blocks and at 3 it lets the next
    // one through.
    g_cars[0].crashCooldown = c.cooldown;
    g_crashFlash = 0;
    Hit(Contact(Player(), kBody, nullptr, kDefault, c.speed));
    EXPECT_EQ(g_cars[0].crashCooldown, c.crash ? 0.0f : c.cooldown);
    // The flash depends on the speed and not on which crash sounds: 11 is still light but flashes,
    // 5 does not. A blocked contact flashes at no speed.
    EXPECT_EQ(g_crashFlash, c.flash);
  }
  // Sliding along a wall: one sound, then nothing until the cooldown has grown again.
  g_cars[0].crashCooldown = 3.0f;
  Hit(Contact(Player(), kBody, nullptr, kDefault, 3));
  g_cars[0].crashCooldown = 1.0f;
  Hit(Contact(Player(), kBody, nullptr, kDefault, 3));
  // A blocked contact leaves the time as it is. Setting it to 0 would silence a car for as long as
  // it slides along the wall.
  EXPECT_EQ(g_cars[0].crashCooldown, 1.0f);
}

TEST_F(CollisionRules, ThePlayersBoxAgainstARivalsBoxSoundsWhicheverSideItIsOn) {
  Hit(Contact(Player(), kBody, Rival(), kBody, 5));
  EXPECT_EQ(g_cars[0].crashCooldown, 0.0f);
  g_cars[0].crashCooldown = 3.0f;
  Hit(Contact(Rival(), kBody, Player(), kBody, 5));
  EXPECT_EQ(g_cars[0].crashCooldown, 0.0f);
  // Not the player's box: a rival on the terrain, the player's corner on a rival, a street object.
  g_cars[0].crashCooldown = 3.0f;
  Hit(Contact(Rival(), kBody, nullptr, kDefault, 5));
  Hit(Contact(Player(), kCorner, Rival(), kBody, 5));
  Hit(Contact(Player(), kBody, Rival(), kObject, 5));
  // One look after the three contacts is enough, since a crash in any of them would have left 0
  // here.
  EXPECT_EQ(g_cars[0].crashCooldown, 3.0f);
}

TEST_F(CollisionRules, ACornerOnABodyBoxPausesTheBoxsOwner) {
  // The first body brings the corner and the second the box, and it is the second that pauses. The
  // car that ran into it goes on.
  Hit(Contact(Player(), kCorner, Rival(), kBody, 1));
  EXPECT_EQ(g_cars[2].bumpTimer, 2.0f);
  EXPECT_EQ(g_cars[0].bumpTimer, 0.0f);
  g_cityCars[1].stuckTimer = 0;
  // The same rule with the sides swapped and a city car as the owner of the box. Its pause is kept
  // in stuckTimer instead of bumpTimer.
  Hit(Contact(g_cityCars[1].body, kBody, Rival(), kCorner, 1));
  EXPECT_EQ(g_cityCars[1].stuckTimer, 2.0f);
  Hit(Contact(Player(), kBody, Rival(), kBody, 1));  // box on box: no pause
  EXPECT_EQ(g_cars[0].bumpTimer, 0.0f);
}

TEST_F(CollisionRules, RacingCarsScrapeOnEverythingButStreetObjects) {
  // A factor other than 1 shows that the scrape grows with the frame time: 0.002 * 10 * 2 = 0.04.
  g_timeScale = 2.0f;
  Hit(Contact(Player(), kCorner, Rival(), kBody, 10));
  EXPECT_FLOAT_EQ(g_cars[0].scrape, 0.04f);  // 0.002 x v x frame factor
  EXPECT_FLOAT_EQ(g_cars[2].scrape, 0.04f);
  ExpectV3Near(g_cars[0].contactPoint, V(1, 2, 3), 0);  // each in its own frame
  ExpectV3Near(g_cars[2].contactPoint, V(-4, -5, -6), 0);

  Hit(Contact(g_cityCars[0].body, kBody, Rival(), kBody, 10));  // a city car scrapes nothing
  // The rival's second contact adds another 0.04 to the first; the scrape is a running sum.
  EXPECT_FLOAT_EQ(g_cars[2].scrape, 0.08f);
  Hit(Contact(Rival(), kBody, nullptr, kObject, 10));
  EXPECT_FLOAT_EQ(g_cars[2].scrape, 0.08f);
  // Each contact would add 0.002 * 30 * 2 = 0.12, so a hundred of them come to 12 without the
  // limit at 1.
  for (int i = 0; i < 100; ++i) Hit(Contact(Player(), kBody, nullptr, kDefault, 30));
  EXPECT_EQ(g_cars[0].scrape, 1.0f);
}

TEST_F(CollisionRules, AStreetObjectHitTwiceInsideItsRearmTimePlaysOneImpactSound) {
  for (auto& row : g_impactSounds)
    for (ImpactSound& s : row) s = ImpactSound{};
  g_streetObjectCount = 6;
  // 10 is long enough since the last sound for the object to be heard again. The sound that plays
  // sets it to 0, which blocks the second hit below.
  g_streetObjects[5].soundTimer = 10.0f;
  neRigidBody* part = g_simulator->CreateRigidBody();
  // The number holds the object times ten plus the part: 52 is part 2 of object 5. These are the
  // values expected in objectNumber and bodyIndex.
  part->SetUserData(5 * 10 + 2);
  // A fixed seed makes the random choice of the crash sound the same in each run.
  std::srand(7);
  Hit(Contact(Player(), kCorner, part, kObject, 4));
  // The object is the first body this time, so the second hit would be recognised from either
  // side; it is the timer that keeps it silent.
  Hit(Contact(part, kObject, Rival(), kBody, 4));
  int active = 0;
  for (int r = 0; r < kCrashBankRows; ++r)
    for (const ImpactSound& s : g_impactSounds[r]) {
      if (!s.active) continue;
      ++active;
      EXPECT_TRUE(r == 1 || r == 2);
      EXPECT_EQ(s.body, part);
      EXPECT_EQ(s.objectNumber, 5);
      EXPECT_EQ(s.bodyIndex, 2);
    }
  EXPECT_EQ(active, 1);
  EXPECT_EQ(g_streetObjects[5].soundTimer, 0.0f);
  EXPECT_EQ(g_cars[0].scrape, 0.0f);  // street objects do not scrape

  // A body whose number names no placed object is ignored.
  part->SetUserData(9990);
  Hit(Contact(Player(), kCorner, part, kObject, 4));
  g_streetObjectCount = 0;
}

// The sounds themselves, on OpenAL Soft's null output: long looping tones stand in for the bank.
class CollisionSounds : public CollisionRules {
 protected:
  void SetUp() override {
    // The world is built while the sound is still off, so InitPhysics starts none of the race
    // sounds. It is turned on only after the tones are loaded.
    CollisionRules::SetUp();
    ASSERT_TRUE(OpenSoundDevice());
    const std::string tone = folder_.File("tone.wav");
    ASSERT_TRUE(WriteWavFile(tone, sound_test::Tone(22050 * 20)));
    for (SoundSource* s : Sounds()) s->Load(tone.c_str(), true);
    g_settings.soundOn = 1;
  }
  void TearDown() override {
    // The sources are released while the device is still open, and the world goes last.
    for (SoundSource* s : Sounds()) s->Release();
    CloseSoundDevice();
    g_settings.soundOn = 0;
    CollisionRules::TearDown();
  }
  // Collects the two car crash sounds and the whole crash bank, so that loading and releasing
  // cover the same sources.
  static std::vector<SoundSource*> Sounds() {
    std::vector<SoundSource*> all = {&g_sndCr[0], &g_sndCr[1]};
    for (auto& row : g_sndCrashBank)
      for (SoundSource& s : row) all.push_back(&s);
    return all;
  }
  sound_test::TempFolder folder_;
};

TEST_F(CollisionSounds, TheLightCrashTakesItsGainFromTheSpeedAndPlaysAtTheCar) {
  struct Case {
    float speed, gain;
    // The gain of the light sound is a tenth of the speed and at most 1: 9.5 gives 0.95 and 12
    // gives 1. At 20 the heavy sound plays instead, and its gain is not written.
    int sound;
  } cases[] = {{3, 0.3f, 0}, {9.5f, 0.95f, 0}, {12, 1.0f, 0}, {20, 0.25f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Both are stopped, as the looping tone of the case before would otherwise still be playing.
    g_sndCr[0].Stop();
    g_sndCr[1].Stop();
    g_sndCr[1].SetGain(0.25f);  // the heavy crash keeps the gain it has
    g_cars[0].crashCooldown = 3.0f;
    // The car is moved away from the start, so the position read back from the source must come
    // from the body at the moment of the crash.
    Player()->SetPos(V(7, 8, 9));
    Hit(Contact(Player(), kBody, nullptr, kDefault, c.speed));
    const SoundSource& played = g_sndCr[c.sound];
    EXPECT_EQ(sound_test::SourceInt(played.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_NE(sound_test::SourceInt(g_sndCr[1 - c.sound].source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_NEAR(sound_test::SourceFloat(played.source, AL_GAIN), c.gain, 1e-5f);
    ALfloat p[3] = {};
    alGetSource3f(played.source, AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p[0], 7.0f);
    EXPECT_EQ(p[2], 9.0f);
  }
}

TEST_F(CollisionSounds, AStreetObjectFindsNoFreeCrashSoundWhenAllTwelvePicksArePlaying) {
  for (auto& row : g_impactSounds)
    for (ImpactSound& s : row) s = ImpactSound{};
  // Keeps the two rows a street object picks from busy, so each of its twelve tries meets a sound
  // that is already playing.
  for (int r = 1; r <= 2; ++r)
    for (SoundSource& s : g_sndCrashBank[r]) s.Play();
  g_streetObjectCount = 1;
  g_streetObjects[0].soundTimer = 10.0f;
  neRigidBody* part = g_simulator->CreateRigidBody();
  part->SetUserData(0);
  Hit(Contact(Player(), kCorner, part, kObject, 4));
  for (auto& row : g_impactSounds)
    for (const ImpactSound& s : row) EXPECT_EQ(s.active, 0);
  // Without a sound the timer is not set back, so the next hit may try again at once.
  EXPECT_EQ(g_streetObjects[0].soundTimer, 10.0f);
  g_streetObjectCount = 0;
}

TEST_F(PhysicsWorld, TheLoopingRaceSoundsStartSilentAndTheCityEngineOnlyWithCityCars) {
  ASSERT_TRUE(OpenSoundDevice());
  sound_test::TempFolder folder;
  const std::string tone = folder.File("tone.wav");
  ASSERT_TRUE(WriteWavFile(tone, sound_test::Tone(22050)));
  std::vector<SoundSource*> started = {&g_sndWind, &g_sndFriction, &g_sndAmbient};
  for (SoundSource& s : g_sndEngine) started.push_back(&s);
  for (SoundSource& s : g_sndRivalEngine) started.push_back(&s);
  for (SoundSource& s : g_sndSt) started.push_back(&s);
  // The sounds have to be loaded before InitPhysics, which starts them. They loop, so they are
  // still playing when their state is read.
  for (SoundSource* s : started) s->Load(tone.c_str(), true);
  g_sndCityEngine.Load(tone.c_str(), true);
  g_settings.soundOn = 1;
  for (int traffic : {0, 1}) {
    SCOPED_TRACE(traffic);
    // Stopped before each round, so that a source found playing was started by this InitPhysics.
    // The city engine is stopped for the same reason: it must stay still in the round without
    // traffic.
    for (SoundSource* s : started) s->Stop();
    g_sndCityEngine.Stop();
    g_settings.cityTraffic = traffic;
    g_extraVehicleCount = 2 * traffic;
    InitPhysics();
    for (SoundSource* s : started) {
      EXPECT_EQ(sound_test::SourceInt(s->source, AL_SOURCE_STATE), AL_PLAYING);
      // The sounds run from the start with a gain of 0, so they can later be faded in without
      // being started again.
      EXPECT_EQ(sound_test::SourceFloat(s->source, AL_GAIN), 0.0f);
    }
    EXPECT_EQ(sound_test::SourceInt(g_sndCityEngine.source, AL_SOURCE_STATE) == AL_PLAYING, traffic > 0);
  }
  // Released before the device is closed, and the sound setting goes back to off because it is a
  // global.
  for (SoundSource* s : started) s->Release();
  g_sndCityEngine.Release();
  CloseSoundDevice();
  g_settings.soundOn = 0;
}

}  // namespace
