// The local player's car, once per race step: the race rules, nitro, the gearbox with reverse,
// steering, the engine model and the car's sounds and exhaust effects.
//
// [SECTION] Sounds
// [SECTION] Gearbox, drive and effects shared with the other drivers
// [SECTION] The player's step
#include "race/player_car.h"

#include <algorithm>
#include <cmath>

#include "core/input_state.h"
#include "core/sound_bank.h"
#include "core/vector_math.h"
#include "race/car.h"
#include "race/career.h"
#include "race/emitter_levels.h"
#include "race/game_tables.h"
#include "race/race_flow.h"
#include "race/race_rules.h"

// Counts down by 0.01 times the frame factor in each step and goes on below zero. A new drive
// force from the gears is set only while it is zero or less.
f32 g_playerShiftLock = 0.0f;
// Stays within 0.65..1 and scales the loudness of the engine, not its force.
f32 g_playerEngineLoad = 0.65f;
f32 g_playerUpsideTimer = 0.0f;

namespace {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kShiftPause = 0.25f;
constexpr f32 kLowestLoad = 0.65f;
constexpr f32 kPlayerPower = 1.35f;
constexpr f32 kNitroFactor = 1.35f;
constexpr f32 kMaxDriveForce = 160.0f;
constexpr f32 kBrakeForce = 150.0f;
constexpr f32 kReverseForce = 135.0f;
constexpr f32 kAutoBrakeForce = 200.0f;
constexpr f32 kMaxSteer = 0.7f;
constexpr f32 kIdleRpm = 1000.0f;
constexpr f32 kRedline = 7500.0f;

bool SoundOn() { return g_settings.soundOn != 0; }

// From 1 down to the floor takes 35 steps at a frame factor of 1, half the rate at which
// RaiseEngineLoad climbs.
void LowerEngineLoad(f32 ff) {
  if (g_playerEngineLoad > kLowestLoad) g_playerEngineLoad -= 0.01f * ff;
  g_playerEngineLoad = std::max(g_playerEngineLoad, kLowestLoad);
}

void RaiseEngineLoad(f32 ff) { g_playerEngineLoad = std::min(g_playerEngineLoad + 0.02f * ff, 1.0f); }

// What every gear change does: a pause in the drive, the gear sound, the engine load back to its
// lowest and, at high revs, a backfire.
void OnGearChange(Car& car) {
  g_playerShiftLock = kShiftPause;
  if (SoundOn() && !g_sndGear.IsPlaying()) g_sndGear.Play();
  g_playerEngineLoad = kLowestLoad;
  // The revs here are still those of the previous step, since UpdatePlayer works out rpm after the
  // gear change. A backfire of 2 fades by 0.025 a step, about 80 steps at a frame factor of 1, and
  // is not restarted before it has almost gone.
  if (car.backfire <= 0.01f && car.rpm > 7000.0f) car.backfire = 2.0f;
}

// [SECTION] Sounds

void SetEngineSound(Car& car, f32 v) {
  const f32 a = EngineSpeedLoudness(v);
  const f32 b = EngineRevLoudness(car.rpmShown);
  f32 weights[3];
  EngineLayerWeights(car.rpmShown, weights);
  const f32 pitch = EnginePitch(car.rpmShown);
  for (int k = 0; k < 3; ++k) {
    const f32 gain = g_playerEngineLoad * a * b * weights[k];
    g_sndEngine[k].SetGain(gain);
    g_sndEngine[k].SetPitch(pitch);
    car.engineGains[k] = gain;
  }
  car.enginePitch = pitch;
  car.rivalPitch = pitch;
  car.rivalGain = g_playerEngineLoad * a * b;
}

// The police siren of the player's car: heard only near an opponent.
void SetSiren(Car& car) {
  if (SoundOn() && !g_sndSiren.IsPlaying()) g_sndSiren.Play();
  const neV3 at = car.body->GetPos();
  if (SoundOn() && g_sndSiren.IsPlaying()) {
    // The starting distance of 100 stands when no opponent has a body and gives a gain of 0.
    f32 nearest = 100.0f;
    for (int i = 1; i < kRaceCarCount; ++i)
      if (g_cars[i].body) nearest = std::min(nearest, V3Distance(at, g_cars[i].body->GetPos()));
    // Full volume within 20 units and silent from 25: at 22.5 the gain is 0.5.
    g_sndSiren.SetGain(std::clamp((25.0f - nearest) * 0.2f, 0.0f, 1.0f));
  }
  g_sndSiren.SetPositionVelocity(at[0], at[1], at[2], car.velocity[0], car.velocity[1], car.velocity[2]);
}

}  // namespace

// [SECTION] Gearbox, drive and effects shared with the other drivers

f32 EngineSpeedLoudness(f32 v) { return std::clamp(1.5f - 0.04f * v, 0.5f, 1.0f); }
f32 EngineRevLoudness(f32 rpmShown) { return std::clamp(rpmShown * 0.00016f, 0.25f, 1.0f); }

// Crossfades three engine layers over 1000 to about 7500 rpm, mapped to c from 0 to 1. At c = 0
// only layer 0 sounds; at 0.5 it has faded out and layer 1 is at about 0.87; layer 1 peaks near
// 0.75, where layer 2 sets in, reaching about 0.71 at c = 1.
void EngineLayerWeights(f32 rpmShown, f32 weights[3]) {
  const f32 c = std::clamp((rpmShown - kIdleRpm) * 0.0001538f, 0.0f, 1.0f);
  weights[0] = c <= 0.5f ? std::cos(kPi * c) : 0.0f;
  weights[1] = c <= 1.5f ? std::cos((0.666f * c - 0.5f) * kPi) : 0.0f;
  weights[2] = c >= 0.75f && c <= 1.25f ? std::cos((c - 1.25f) * kPi) : 0.0f;
  for (int k = 0; k < 3; ++k) weights[k] = std::clamp(weights[k], 0.0f, 1.0f);
}

f32 EnginePitch(f32 rpmShown) { return std::clamp((rpmShown - kIdleRpm) * 0.00028f + 0.35f, 0.15f, 3.0f); }

// The sign opposes the direction of travel. Below a speed of 1 the force shrinks with the square
// root of the speed, so it dies out at a standstill instead of pushing the car the other way: 150
// at speed 0.25 gives 75.
f32 BrakeAgainstMotion(f32 force, f32 v, bool forward) {
  const f32 f = v >= 1.0f ? force : force * std::sqrt(std::max(v, 0.0f));
  return forward ? -f : f;
}

// Each shift down happens at a lower speed than the matching shift up, so a car hovering near a
// limit doesn't flip between gears: at 9.5 both gear 1 and gear 2 are kept. One call can pass
// through several gears, as from 1 to 4 at speed 24.
std::int32_t AutomaticGear(std::int32_t gear, f32 v) {
  if (v >= 10.0f && gear < 2) gear = 2;
  if (v >= 16.5f && gear < 3) gear = 3;
  if (v >= 23.3f && gear < 4) gear = 4;
  if (v >= 28.3f && gear < 5) gear = 5;
  if (v < 9.0f && gear > 1) gear = 1;
  if (v < 14.5f && gear > 2) gear = 2;
  if (v < 20.3f && gear > 3) gear = 3;
  if (v < 24.3f && gear > 4) gear = 4;
  return gear;
}

// The nitro factor nf has no effect in first gear, and the cap applies after it: gear 3 with p = 1
// and nf = 1.35 comes to 162 and is cut to 160. Reverse gets 0 here; UpdatePlayer sets its force
// itself.
f32 GearDriveForce(std::int32_t gear, f32 p, f32 nf) {
  switch (gear) {
    case 1: return std::min(170.0f * p, kMaxDriveForce);
    case 2: return std::min(145.0f * p * nf, kMaxDriveForce);
    case 3: return std::min(120.0f * p * nf, kMaxDriveForce);
    case 4: return std::min(100.0f * p * nf, kMaxDriveForce);
    case 5: return std::min(90.0f * p * nf, kMaxDriveForce);
    default: return 0.0f;
  }
}

// The result is not limited to the redline; UpdatePlayer clamps it. Shifting from first to second
// at speed 10 drops it from 7500 to 4939.
f32 GearRpm(std::int32_t gear, f32 v) {
  switch (gear) {
    case 1:
    case -1: return kIdleRpm + 650.0f * v;
    case 2: return kIdleRpm + 393.9f * v;
    case 3: return kIdleRpm + 278.9f * v;
    case 4: return kIdleRpm + 229.6f * v;
    case 5: return kIdleRpm + 190.2f * v;
    default: return kIdleRpm;
  }
}

// Reads backfire, slide and burnout, so it must run after they are updated for the step. The slot
// indexes the level tables directly and has to be in range; the second dust emitter of a car sits
// 8 entries further on.
void SetCarEmitters(Car& car, int slot, bool nitroFiring) {
  const f32 green[3] = {0.1f, 0.9f, 0.2f};
  const f32 orange[3] = {1.0f, 0.25f, 0.0f};
  const f32* colour = nitroFiring ? green : orange;
  car.fireLife = nitroFiring ? 1.0f : car.backfire * 0.25f;
  for (int k = 0; k < 3; ++k) car.fireColour[k] = colour[k];
  car.fireRespawn = 1;
  car.smokeLife = car.backfire;
  car.smokeRespawn = 1;
  const f32 tyres = std::min(car.slide + car.burnout, 1.0f);
  car.dustRespawn = car.slide > 0 ? 1 : 0;
  car.dust2Respawn = tyres > 0 ? 1 : 0;

  EmitterLevels& fire = g_exhaustFireLevels[slot];
  fire.initialLife = car.fireLife;
  for (int k = 0; k < 3; ++k) fire.colour[k] = car.fireColour[k];
  fire.respawn = car.fireRespawn;
  EmitterLevels& smoke = g_exhaustSmokeLevels[slot];
  smoke.initialLife = car.smokeLife;
  smoke.respawn = car.smokeRespawn;
  EmitterLevels& dust = g_wheelDustLevels[slot];
  dust.initialLife = car.slide;
  dust.respawn = car.dustRespawn;
  EmitterLevels& dust2 = g_wheelDustLevels[slot + 8];
  dust2.initialLife = tyres;
  dust2.respawn = car.dust2Respawn;
}

// Overwrites the force and steering chosen by the driver, so it must be called after them. If the
// race is both held and over, the braking force wins.
void HoldOrStopCar(Car& car, bool held, bool over, f32 v, bool forward) {
  if (held) {
    car.driveForce = 0.01f;
    car.steer = 0;
    car.body->SetVelocity(neV3::Make(0, 0, 0));
    car.body->SetAngularMomentum(neV3::Make(0, 0, 0));
  }
  if (over) {
    car.driveForce = BrakeAgainstMotion(kAutoBrakeForce, v, forward);
    car.steer = 0;
  }
}

void ResetPlayerCarState() {
  g_playerShiftLock = 0.0f;
  g_playerEngineLoad = kLowestLoad;
  g_playerUpsideTimer = 0.0f;
}

// A key code outside 0..255 counts as not held, which also keeps the index inside g_keys.
bool DrivingKeyHeld(KeyAction action) {
  const std::int32_t code = g_settings.keyBindings[static_cast<int>(action)];
  return code >= 0 && code < 256 && g_keys[code] != 0;
}

// [SECTION] The player's step

void Car::UpdatePlayer(f32 frameFactor) {
  const f32 ff = frameFactor;
  driver = 0;
  AdvanceRaceClocks(*this, ff, RaceDriver::Player);
  if (!body) return;
  const int own = std::clamp<int>(slot, 0, kRaceCarCount - 1);

  velocity = body->GetVelocity();
  speed = V3Length(velocity);
  const f32 v = speed;
  const bool forward = std::fabs(HeadingDeltaNormalized(velocity, body->GetRotationM3()[0])) < 1.570796f;

  ScanPathProgress(*this, RaceDriver::Player);
  KeepCarOnTrack(*this, g_playerUpsideTimer, ff, RaceDriver::Player);
  if (g_career.raceType == static_cast<std::int32_t>(RaceType::Pursuit)) UpdatePursuitArrest(*this, ff);
  if (g_career.raceType == static_cast<std::int32_t>(RaceType::Chase)) UpdateChaseArrest(*this, ff);

  const f32 p = g_carRatingAccel * kPlayerPower;

  // The braking flag still holds the previous step's value here, as the pedals are read further
  // down.
  if (braking > 0 && v > 3.0f)
    brakeLight = std::min(brakeLight + 0.008f * ff, 1.0f);
  else
    brakeLight = std::max(brakeLight - 0.004f * ff, 0.0f);
  backfire = std::max(backfire - 0.025f * ff, 0.0f);

  // Nitro heats up while it fires; once overheated it stays off until it has cooled down fully.
  const bool nitroKey = DrivingKeyHeld(KeyAction::Nitro);
  f32 nf = 1.0f;
  forceMultiplier = 1.0f;
  if (nitroKey && !nitroExhausted && nitro < 100.0f) {
    // This is heat, not fuel: at a frame factor of 1 it takes 500 steps from 0 to 100 and twice as
    // long to cool.
    nitro += 0.2f * ff;
    nf = kNitroFactor;
    forceMultiplier = 2.0f;
    nitroFlame = std::min(nitroFlame + 0.02f * ff, 1.0f);
    if (SoundOn() && !g_sndNitro.IsPlaying()) g_sndNitro.Play();
  }
  // The block below runs in this same step, so cooling starts at once, while nf keeps its boost
  // until the next step.
  if (nitro >= 100.0f) {
    nitro = 100.0f;
    nitroExhausted = 1;
  }
  if (!nitroKey || nitroExhausted) {
    nitro -= 0.1f * ff;
    if (nitro <= 0.0f) {
      nitro = 0.0f;
      nitroExhausted = 0;
    }
    if (SoundOn() && g_sndNitro.IsPlaying()) g_sndNitro.Stop();
    nitroFlame = std::max(nitroFlame - 0.01f * ff, 0.0f);
  }

  g_playerShiftLock -= 0.01f * ff;

  const bool accel = DrivingKeyHeld(KeyAction::Accel);
  const bool brake = DrivingKeyHeld(KeyAction::Brake);
  // During a shift pause the accelerator is ignored and control falls through to the brake branch
  // or, with no brake held, to coasting with zero force.
  if (accel && g_playerShiftLock <= 0 && !g_raceOver) {
    const std::int32_t before = gear;
    // Raising the gear to at least 1 takes the car out of reverse; that counts as a gear change
    // and brings its pause.
    gear = AutomaticGear(std::max<std::int32_t>(gear, 1), v);
    if (gear != before) OnGearChange(*this);
    // In the step of a change the previous force stays.
    if (g_playerShiftLock <= 0) driveForce = GearDriveForce(gear, p, nf);
    RaiseEngineLoad(ff);
    braking = 0;
    reversing = 0;
    brakeHeld = 0;
    reverseArmed = 0;
    if (gear == 1 && g_playerShiftLock <= 0) launch += 0.025f * ff;
  } else if (brake) {
    brakeHeld = 1;
    driveForce = BrakeAgainstMotion(kBrakeForce, v, forward);
    if (reverseArmed && gear != -1) {
      gear = -1;
      OnGearChange(*this);
    }
    // After reverse is engaged the car goes on braking until the shift pause has run out.
    if (reverseArmed && g_playerShiftLock <= 0) {
      // Above 10 the braking force set earlier stays, which holds back a car already rolling
      // backwards too fast.
      if (v > 0 && v <= 10.0f) driveForce = -kReverseForce * nf;
      launch += 0.025f * ff;
      RaiseEngineLoad(ff);
      braking = 0;
      reversing = 1;
    } else {
      const f32 s = std::clamp((v - 1.0f) * 0.2f, 0.0f, 1.0f);
      // Hard braking adds to the slide up to a target that grows from 0 at speed 1 to 1 at speed
      // 6. The later slide update takes 0.025 away again unless the wheels slip, leaving a net
      // gain of 0.01 a step.
      if (s > slide) slide += 0.035f * ff;
      LowerEngineLoad(ff);
      braking = 1;
      reversing = 0;
    }
  } else {
    // Letting the brake go at a standstill arms reverse: the next brake press backs up.
    if (brakeHeld && v < 1.0f) reverseArmed = 1;
    LowerEngineLoad(ff);
    driveForce = 0;
    braking = 0;
  }

  // Steering builds up faster the further it is turned; a key towards the other side starts from 0.
  auto steerStep = [ff](f32 from) { return (std::fabs(from) * 0.005f + 0.01f) * 0.77f * ff; };
  if (DrivingKeyHeld(KeyAction::SteerLeft)) {
    const f32 from = std::max(steer, 0.0f);
    steer = std::min(from + steerStep(from), kMaxSteer);
  } else if (DrivingKeyHeld(KeyAction::SteerRight)) {
    const f32 from = std::min(steer, 0.0f);
    steer = std::max(from - steerStep(from), -kMaxSteer);
  } else {
    steer = 0;
  }

  const bool spinning = g_playerShiftLock <= 0 && v < 10.0f && ((accel && gear == 1) || (brake && gear == -1));
  // The build-up weakens with speed: 0.06 a step at rest, 0.03 at speed 5, none at 10.
  burnout = std::clamp(spinning ? burnout + 0.06f * ff * (1.0f - 0.1f * v) : burnout - 0.0125f * ff, 0.0f, 1.0f);
  slide = std::clamp(slipRatio > 0.035f && v > 7.0f ? slide + 0.025f * ff : slide - 0.025f * ff, 0.0f, 1.0f);
  tyreGain = std::min(slide + burnout, 1.0f);
  g_sndSt[own].SetGain(tyreGain);

  rpm = GearRpm(gear, v);
  // The launch revs count fully up to speed 2 and not at all from 6. In first gear at speed 2 with
  // launch 0.5, rpm goes from 2300 to 4900.
  const f32 launchRange = std::clamp(1.5f - 0.25f * v, 0.0f, 1.0f);
  if (gear == 1 || gear == -1) rpm += std::clamp((kRedline - rpm) * launch * launchRange, 0.0f, 6500.0f);
  rpm = std::clamp(rpm, kIdleRpm, kRedline);
  if (!((gear == 1 && accel) || (gear == -1 && brake))) launch -= 0.01f * ff;
  launch = std::clamp(launch, 0.0f, 1.0f);
  // The shown revs close 7.5 percent of the gap each step, so the engine sound glides through a
  // gear change instead of jumping.
  rpmShown += (rpm - rpmShown) * 0.075f * ff;

  SetEngineSound(*this, v);

  windGain = std::clamp(0.05f * v - 0.5f, 0.0f, 1.0f);
  ambientGain = std::clamp(1.0f - 0.15f * v, 0.0f, 1.0f);
  if (SoundOn() && g_sndWind.IsPlaying()) g_sndWind.SetGain(windGain);
  if (SoundOn() && g_sndAmbient.IsPlaying()) g_sndAmbient.SetGain(ambientGain);

  // Contacts add to scrape when the world advances, after this update, so a new scrape is heard in
  // the next step.
  scrape = std::clamp(scrape - 0.02f * ff, 0.0f, 1.0f);
  if (SoundOn() && g_sndFriction.IsPlaying()) g_sndFriction.SetGain(scrape);

  if (model == static_cast<std::int32_t>(CarModel::PoliceA) || model == static_cast<std::int32_t>(CarModel::PoliceB))
    SetSiren(*this);

  SetCarEmitters(*this, own, nf > 1.0f);

  HoldOrStopCar(*this, g_raceHeld != 0, g_raceOver != 0, v, forward);

  TestCheckpoint(*this, RaceDriver::Player);

  if (g_raceHeld || g_raceOver) braking = 1;
  // Comes last so that it also clears the automatic braking force of a finished race.
  if (arrest >= 100.0f) driveForce = 0;
}
