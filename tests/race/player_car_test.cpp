
#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/input_state.h"
#include "core/sound_bank.h"
#include "core/sound_test_support.h"
#include "core/vector_math.h"
#include "race/player_car.h"
#include "race/race_track.h"
#include "race/emitter_levels.h"

namespace {

using namespace race_test;

// The player's car alone on a long flat straight along +x, 100 race steps a second.
class Driving : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    SetPath(StraightLine(900), {800});
    InitPhysics();
    FlatGround(-500, 6500, -500, 500);
    ParkOpponents();
    Drive(50);  // settle on the springs
  }
  void TearDown() override { DestroyWorld(); }

  float Heading() const { return HeadingDelta(V(1, 0, 0), player.body->GetRotationM3()[0]); }
  float ForwardSpeed() const { return player.body->GetVelocity().Dot(player.body->GetRotationM3()[0]); }
  // Full throttle until the car is at least this fast.
  void SpeedUpTo(float v) {
    Press(KeyAction::Accel);
    for (int i = 0; i < 3000 && player.speed < v; ++i) Drive(1);
    Press(KeyAction::Accel, false);
  }

  Car& player = g_cars[0];
};

TEST_F(Driving, FullThrottleShiftsUpThroughTheGearsInOrderAndSettlesAtATopSpeed) {
  EXPECT_EQ(player.gear, 0);  // neutral until the first throttle
  Press(KeyAction::Accel);
  std::vector<int> gears;
  float fifthGearAt = 0;
  for (int i = 0; i < 1200; ++i) {
    Drive(1);
    if (gears.empty() || gears.back() != player.gear) gears.push_back(player.gear);
    if (player.gear == 5 && fifthGearAt == 0) fifthGearAt = player.body->GetPos()[0] + 10.0f;
    ASSERT_GE(player.rpm, 1000.0f);
    ASSERT_LE(player.rpm, 7500.0f);
  }
  EXPECT_EQ(gears, (std::vector<int>{1, 2, 3, 4, 5}));
  // Fifth gear comes on a straight of a few hundred units.
  EXPECT_GT(fifthGearAt, 100.0f);
  EXPECT_LT(fifthGearAt, 300.0f);
  // And the speed stays where the drag holds it.
  float lowest = 1e9f, highest = 0;
  for (int i = 0; i < 300; ++i) {
    Drive(1);
    lowest = std::min(lowest, player.speed);
    highest = std::max(highest, player.speed);
  }
  EXPECT_GT(lowest, 31.0f);
  EXPECT_LT(highest, 32.5f);
  EXPECT_NEAR(player.body->GetPos()[2], 3.0f, 0.2f);  // straight on
  EXPECT_NEAR(player.speedFactor, 1.0f, 1e-6f);
  EXPECT_NEAR(player.rpmShown, player.rpm, 20.0f);
}

TEST_F(Driving, BrakingStopsTheCarWithoutBackingUp) {
  SpeedUpTo(20);
  Press(KeyAction::Brake);
  Drive(5);
  EXPECT_EQ(player.braking, 1.0f);
  EXPECT_FLOAT_EQ(player.driveForce, -150.0f);
  EXPECT_NEAR(player.brakeLight, 4 * 0.008f, 1e-6f);  // lit from the step after the first press
  Drive(600);
  EXPECT_LT(player.speed, 0.05f);
  EXPECT_NE(player.gear, -1);  // held all the way: reverse was never armed
  Press(KeyAction::Brake, false);
  Drive(300);
  EXPECT_LT(player.speed, 0.05f);  // and it stays at rest
}

TEST_F(Driving, SteeringAtSpeedTurnsTheCarTheWayTheKeySays) {
  struct Case {
    KeyAction key;
    float sign;  // of the heading change: positive turns towards -z, the car's left
  } cases[] = {{KeyAction::SteerLeft, 1.0f}, {KeyAction::SteerRight, -1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    TearDown();
    SetUp();
    SpeedUpTo(15);
    const float heading = Heading();
    const float z = player.body->GetPos()[2];
    Press(KeyAction::Accel);
    Press(c.key);
    Drive(100);
    EXPECT_NEAR(player.steer, 0.7f * c.sign, 1e-6f);
    EXPECT_GT((Heading() - heading) * c.sign, 0.3f);
    EXPECT_LT((player.body->GetPos()[2] - z) * c.sign, -1.0f);
    EXPECT_GT(player.steerSmoothed * c.sign, 0.5f);
    Press(c.key, false);
    Drive(1);
    EXPECT_EQ(player.steer, 0.0f);  // snaps back; the drawn wheels follow
    EXPECT_GT(player.steerSmoothed * c.sign, 0.0f);
  }
}

TEST_F(Driving, ReverseEngagesFromAStandstillAfterTheBrakeIsLetGo) {
  Press(KeyAction::Brake);
  Drive(5);
  EXPECT_EQ(player.brakeHeld, 1);
  EXPECT_NE(player.gear, -1);  // the first press only brakes
  Press(KeyAction::Brake, false);
  Drive(1);
  EXPECT_EQ(player.reverseArmed, 1);
  Press(KeyAction::Brake);
  Drive(1);
  EXPECT_EQ(player.gear, -1);
  EXPECT_EQ(g_playerShiftLock, 0.25f);
  EXPECT_EQ(player.braking, 1.0f);  // braking through the shift pause
  Drive(150);
  EXPECT_EQ(player.reversing, 1.0f);
  EXPECT_EQ(player.braking, 0.0f);
  EXPECT_LT(ForwardSpeed(), -4.0f);
  // Throttle leaves reverse for first gear at once, with one shift pause without drive.
  Press(KeyAction::Brake, false);
  Press(KeyAction::Accel);
  Drive(1);
  EXPECT_EQ(player.gear, 1);
  EXPECT_EQ(player.reverseArmed, 0);
  EXPECT_GT(g_playerShiftLock, 0.0f);
}

TEST_F(Driving, NitroRaisesTheAccelerationWhileItLastsThenRunsOut) {
  // Two identical runs from a rolling start in second gear, one of them with nitro held.
  auto speedAfter = [&](bool nitro, int steps) {
    TearDown();
    SetUp();
    SpeedUpTo(24);
    Press(KeyAction::Accel);
    Press(KeyAction::Nitro, nitro);
    Drive(steps);
    return player.speed;
  };
  const float plain = speedAfter(false, 120);
  const float boosted = speedAfter(true, 120);
  EXPECT_GT(boosted, plain + 1.5f);
  EXPECT_EQ(player.forceMultiplier, 2.0f);
  EXPECT_GT(player.nitroFlame, 0.9f);
  EXPECT_NEAR(player.nitro, 24.0f, 0.01f);  // 0.2 of heat per unit

  // 500 units of boost from cold, then it overheats: no boost while held, until it is cold again.
  int firing = 120;
  while (!player.nitroExhausted && firing < 600) {
    Drive(1);
    ++firing;
  }
  EXPECT_NEAR(firing, 500, 1);
  EXPECT_EQ(player.gear, 5);
  Drive(1);
  EXPECT_EQ(player.forceMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(player.driveForce, 90.0f * 0.75f * 1.35f);  // fifth gear without the nitro factor
  int cooling = 1;
  while (player.nitroExhausted && cooling < 2000) {
    ASSERT_EQ(player.forceMultiplier, 1.0f);
    Drive(1);
    ++cooling;
  }
  EXPECT_NEAR(cooling, 1000, 2);  // from 100 down to 0 at 0.1 a unit
  Drive(1);
  EXPECT_EQ(player.forceMultiplier, 2.0f);
}

// [SECTION] The driver's rules without the road: one UpdatePlayer at a time, the body's speed
// set by the test.

class PlayerRules : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRunningRace();
    SetPath(StraightLine(60), {30});
    InitPhysics();  // no terrain: nothing moves between the updates
    ParkOpponents();
    g_playerShiftLock = 0;
  }
  void TearDown() override { DestroyWorld(); }
  void Update(float speed) {
    player.body->SetVelocity(V(speed, 0, 0));
    player.UpdatePlayer(1.0f);
  }
  Car& player = g_cars[0];
};

TEST_F(PlayerRules, TheGearboxPicksTheGearForTheSpeedAndPausesTheDriveAfterEveryChange) {
  struct Case {
    int from;
    float speed;
    int to;
  } cases[] = {
      {0, 0, 1},     {1, 9.99f, 1}, {1, 10, 2},  {1, 30, 5},     {2, 16.5f, 3}, {3, 23.3f, 4},
      {4, 28.3f, 5}, {5, 28, 5},    {5, 24, 4},  {5, 12, 2},     {3, 8.9f, 1},  {-1, 0.5f, 1},
      {4, 24.3f, 4}, {4, 20.2f, 3}, {3, 14.4f, 2}, {2, 14.6f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " at " << c.speed);
    player.gear = c.from;
    player.driveForce = 7.0f;
    g_playerShiftLock = 0;
    Press(KeyAction::Accel);
    Update(c.speed);
    EXPECT_EQ(player.gear, c.to);
    // A change keeps the previous force for the pause; no change drives at once.
    EXPECT_EQ(player.driveForce == 7.0f, c.to != c.from);
    EXPECT_EQ(g_playerShiftLock > 0, c.to != c.from);
  }
}

TEST_F(PlayerRules, TheKeysTakeTheirBindingsAndAccelerateWinsOverBrake) {
  g_settings.keyBindings[static_cast<int>(KeyAction::Accel)] = 'W';
  Press(KeyAction::Accel);
  Press(KeyAction::Brake);
  player.gear = 2;
  Update(12);
  EXPECT_GT(player.driveForce, 0.0f);
  EXPECT_EQ(player.braking, 0.0f);
  ReleaseKeys();
  g_keys[0x26] = 1;  // the old binding no longer accelerates
  Update(12);
  EXPECT_EQ(player.driveForce, 0.0f);
  g_settings.keyBindings[static_cast<int>(KeyAction::Accel)] = 0x26;

  // Holding both steering keys steers left; the first step from the other side starts at 0.
  Press(KeyAction::SteerLeft);
  Press(KeyAction::SteerRight);
  player.steer = -0.5f;
  Update(12);
  EXPECT_NEAR(player.steer, 0.0077f, 1e-6f);
}

TEST_F(PlayerRules, NitroMayFireAgainAfterAReleaseButAfterOverheatingOnlyWhenCold) {
  Press(KeyAction::Nitro);
  for (int i = 0; i < 250; ++i) Update(5);
  EXPECT_NEAR(player.nitro, 50.0f, 1e-3f);
  Press(KeyAction::Nitro, false);
  Update(5);
  EXPECT_EQ(player.forceMultiplier, 1.0f);
  Press(KeyAction::Nitro);
  Update(5);
  EXPECT_EQ(player.forceMultiplier, 2.0f);  // fires again at once

  player.nitro = 99.9f;
  Update(5);
  EXPECT_EQ(player.nitroExhausted, 1);
  int cooling = 0;
  while (player.nitroExhausted && cooling < 2000) {
    Update(5);
    ++cooling;
    if (player.nitroExhausted) {
      ASSERT_EQ(player.forceMultiplier, 1.0f) << cooling;
    }
  }
  EXPECT_NEAR(cooling, 1000, 2);
  EXPECT_EQ(player.nitro, 0.0f);
  Update(5);
  EXPECT_EQ(player.forceMultiplier, 2.0f);

  // In first gear the nitro changes the flame, not the force.
  g_carRatingAccel = 0.5f;
  player.gear = 1;
  player.driveForce = 0;
  g_playerShiftLock = 0;
  Press(KeyAction::Accel);
  Update(5);
  EXPECT_EQ(player.forceMultiplier, 2.0f);
  EXPECT_FLOAT_EQ(player.driveForce, 170.0f * 0.5f * 1.35f);
}

TEST_F(PlayerRules, TheHeldGridAndTheFinishOverruleTheKeys) {
  Press(KeyAction::Accel);
  Press(KeyAction::SteerLeft);
  g_raceHeld = 1;
  player.body->SetAngularMomentum(V(0, 500, 0));
  Update(5);
  EXPECT_EQ(player.driveForce, 0.01f);
  EXPECT_EQ(player.steer, 0.0f);
  EXPECT_EQ(player.braking, 1.0f);
  EXPECT_EQ(V3Length(player.body->GetVelocity()), 0.0f);
  EXPECT_EQ(V3Length(player.body->GetAngularMomentum()), 0.0f);
  EXPECT_EQ(player.raceHundredths, 0.0f);  // the clocks stand

  g_raceHeld = 0;
  g_raceOver = 1;
  struct Case {
    float vx;
    float force;
  } cases[] = {{10, -200}, {-10, 200}, {0.25f, -100}, {-0.25f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    Update(c.vx);
    EXPECT_NEAR(player.driveForce, c.force, 1e-3f);
    EXPECT_EQ(player.steer, 0.0f);
    EXPECT_EQ(player.braking, 1.0f);
  }
  player.arrest = 100.0f;
  Update(10);
  EXPECT_EQ(player.driveForce, 0.0f);
}

TEST_F(PlayerRules, ExhaustEffectsFollowTheBackfireAndTheNitro) {
  player.backfire = 1.0f;
  Update(5);
  const float backfire = 1.0f - 0.025f;
  EXPECT_FLOAT_EQ(g_exhaustFireLevels[0].initialLife, backfire * 0.25f);
  EXPECT_FLOAT_EQ(g_exhaustFireLevels[0].colour[1], 0.25f);
  EXPECT_EQ(g_exhaustFireLevels[0].respawn, 1);
  EXPECT_FLOAT_EQ(g_exhaustSmokeLevels[0].initialLife, backfire);
  EXPECT_EQ(g_exhaustSmokeLevels[0].respawn, 1);
  EXPECT_EQ(player.fireLife, g_exhaustFireLevels[0].initialLife);
  EXPECT_EQ(player.dustRespawn, 0);

  Press(KeyAction::Nitro);
  player.slide = 0.5f;
  Update(5);
  EXPECT_EQ(g_exhaustFireLevels[0].initialLife, 1.0f);
  EXPECT_FLOAT_EQ(g_exhaustFireLevels[0].colour[0], 0.1f);
  EXPECT_FLOAT_EQ(g_exhaustFireLevels[0].colour[1], 0.9f);
  EXPECT_FLOAT_EQ(player.fireColour[2], 0.2f);
  EXPECT_EQ(player.dustRespawn, 1);
  EXPECT_EQ(g_wheelDustLevels[0].respawn, 1);
  EXPECT_EQ(g_wheelDustLevels[8].respawn, 1);
}

// The sounds on OpenAL Soft's null output, with a looping tone standing in for every race sound.
class PlayerSounds : public PlayerRules {
 protected:
  void SetUp() override {
    PlayerRules::SetUp();
    ASSERT_TRUE(OpenSoundDevice());
    const std::string tone = folder_.File("tone.wav");
    ASSERT_TRUE(WriteWavFile(tone, sound_test::Tone(22050 * 5)));
    for (SoundSource* s : Sounds()) s->Load(tone.c_str(), true);
    g_settings.soundOn = 1;
  }
  void TearDown() override {
    for (SoundSource* s : Sounds()) s->Release();
    CloseSoundDevice();
    g_settings.soundOn = 0;
    PlayerRules::TearDown();
  }
  static std::vector<SoundSource*> Sounds() {
    std::vector<SoundSource*> all = {&g_sndGear, &g_sndNitro, &g_sndWind, &g_sndAmbient, &g_sndFriction, &g_sndSiren};
    for (SoundSource& s : g_sndEngine) all.push_back(&s);
    all.push_back(&g_sndSt[0]);
    return all;
  }
  static float Gain(const SoundSource& s) { return sound_test::SourceFloat(s.source, AL_GAIN); }
  static bool Playing(const SoundSource& s) { return sound_test::SourceInt(s.source, AL_SOURCE_STATE) == AL_PLAYING; }
  sound_test::TempFolder folder_;
};

TEST_F(PlayerSounds, TheEngineLayersCrossFadeWithTheRevsAndTheOtherSoundsFollowTheSpeed) {
  struct Case {
    int gear;
    float speed;  // with the engine speed already shown, so nothing moves but the load
    float gains[3];
    float pitch;
    float wind, ambient;
  } cases[] = {
      {0, 0, {0.2475f, 0, 0}, 0.35f, 0, 1},                          // idle: the low layer alone
      {1, 5, {0.0003f, 0.5825f, 0}, 1.26f, 0, 0.25f},                // half way: the middle layer
      {1, 10, {0, 0.8587f, 0.6994f}, 2.17f, 0, 0},                   // the top: middle and high
      {5, 20, {0, 0.5010f, 0}, 1.4151f, 0.5f, 0},                    // 4804 rpm, wind rising
  };
  g_sndWind.Play();
  g_sndAmbient.Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    player.gear = c.gear;
    player.launch = 0;
    const float rpm = c.gear == 0 ? 1000.0f : c.gear == 1 ? 1000 + 650 * c.speed : 1000 + 190.2f * c.speed;
    player.rpmShown = rpm;
    g_playerEngineLoad = 1.0f;
    Update(c.speed);  // no key: the load falls to 0.99
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Gain(g_sndEngine[k]), c.gains[k], 1e-3f) << k;
    EXPECT_NEAR(sound_test::SourceFloat(g_sndEngine[2].source, AL_PITCH), c.pitch, 1e-3f);
    EXPECT_NEAR(Gain(g_sndWind), c.wind, 1e-5f);
    EXPECT_NEAR(Gain(g_sndAmbient), c.ambient, 1e-5f);
    EXPECT_EQ(player.engineGains[1], Gain(g_sndEngine[1]));
  }
  // A gear change plays the gear sound; nitro plays while it fires and stops after.
  player.gear = 1;
  Press(KeyAction::Accel);
  Press(KeyAction::Nitro);
  Update(20);
  EXPECT_TRUE(Playing(g_sndGear));
  EXPECT_TRUE(Playing(g_sndNitro));
  Press(KeyAction::Nitro, false);
  Update(20);
  EXPECT_FALSE(Playing(g_sndNitro));
  EXPECT_FALSE(Playing(g_sndSiren));  // a street car has no siren
}

TEST_F(PlayerSounds, ThePlayersSirenIsHeardOnlyNearAnOpponent) {
  player.model = static_cast<std::int32_t>(CarModel::PoliceA);
  struct Case {
    float distance;
    float gain;
  } cases[] = {{30, 0}, {25, 0}, {22.5f, 0.5f}, {20, 1}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const neV3 at = player.body->GetPos();
    g_cars[2].body->SetPos(at + V(0, 0, c.distance));
    Update(3);
    EXPECT_TRUE(Playing(g_sndSiren));
    EXPECT_NEAR(Gain(g_sndSiren), c.gain, 1e-4f);
  }
}

}  // namespace
