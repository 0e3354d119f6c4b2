// The cars of a LAN race that another machine's player drives: on the host each follows its
// player's latest input with a throttle-dependent automatic gearbox, a nitro reserve and a
// proportional brake; on a client every car replays the effects and sounds the host sent.
//
// [SECTION] The host's remote-car driver
// [SECTION] The client's replay
#include "race/remote_car.h"

#include <algorithm>
#include <cmath>

#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/emitter_levels.h"
#include "race/lan_exchange.h"
#include "race/player_car.h"
#include "race/race_flow.h"
#include "race/race_rules.h"

namespace {

constexpr f32 kRemotePower = 1.35f;
constexpr f32 kNitroFactor = 1.35f;
// Seconds: the lock falls by 0.01 per hundredth of a second, so a shift costs 25 hundredths
// without drive.
constexpr f32 kShiftPause = 0.25f;
constexpr f32 kLowestLoad = 0.65f;
constexpr f32 kBrakeForce = 180.0f;
constexpr f32 kTopDriveSpeed = 32.0f;
constexpr f32 kIdleRpm = 1000.0f;
constexpr f32 kRedline = 7500.0f;

// Held outside the car record, per car slot.
f32 g_remoteShiftLock[kRaceCarCount] = {};
// Kept by car slot, not by roster index; UpdateRemote hands its slot's entry to KeepCarOnTrack by
// reference, which counts it up and clears it.
f32 g_remoteUpsideTimer[kRaceCarCount] = {};

bool SoundOn() { return g_settings.soundOn != 0; }

// The gear for speed v at throttle t: light throttle shifts up early.
std::int32_t ThrottleGear(std::int32_t gear, f32 v, f32 t) {
  // The upward tests run in rising order, so one call can climb several gears: at full throttle
  // and speed 20, gear 1 becomes 2 and then 3.
  if (v >= 10.0f * t && gear < 2) gear = 2;
  if (v >= 16.5f * t && gear < 3) gear = 3;
  if (v >= 23.3f * t && gear < 4) gear = 4;
  if (v >= 28.5f * t && gear < 5) gear = 5;
  // The margins 1, 2, 3 and 4.2 keep a car near a threshold from shifting to and fro: at full
  // throttle gear 3 comes at 16.5 and goes only below 14.5. Pressing the throttle also shifts
  // down: at speed 12, gear 4 suits half throttle, but at full throttle 12 is below 14.5 and the
  // gear drops straight to 2.
  if (v < 10.0f * t - 1.0f && gear > 1) gear = 1;
  if (v < 16.5f * t - 2.0f && gear > 2) gear = 2;
  if (v < 23.3f * t - 3.0f && gear > 3) gear = 3;
  if (v < 28.5f * t - 4.2f && gear > 4) gear = 4;
  return gear;
}

f32 RemoteDriveForce(std::int32_t gear, f32 v, f32 t, f32 p, f32 nf) {
  switch (gear) {
    // Reverse pulls with up to 135 and stops pulling at speed 10 times the throttle. Like first
    // gear it leaves out p, so the rating changes nothing there.
    case -1: return v < 10.0f * t ? -180.0f * 0.75f * t * nf : 0.0f;
    case 1: return 180.0f * 0.75f * t * nf;
    case 2: return 150.0f * t * p * nf;
    case 3: return 120.0f * t * p * nf;
    case 4: return 100.0f * t * p * nf;
    case 5: return 90.0f * t * p * nf;
    default: return 0.0f;
  }
}

// A sound that is still playing is left alone, so an event reported over many steps, as the
// nitro's is, does not restart it each time.
void PlayOnce(SoundSource& sound) {
  if (SoundOn() && !sound.IsPlaying()) sound.Play();
}

// OpenAL refuses a negative gain and a pitch of 0 or below.
f32 Gain(f32 g) { return std::max(g, 0.0f); }
f32 Pitch(f32 p) { return std::clamp(p, 0.15f, 3.0f); }

}  // namespace

void ResetRemoteCarState() {
  // Both arrays outlive a race; without this the next one would begin with the shift locks the
  // last one left.
  std::fill(std::begin(g_remoteShiftLock), std::end(g_remoteShiftLock), 0.0f);
  std::fill(std::begin(g_remoteUpsideTimer), std::end(g_remoteUpsideTimer), 0.0f);
}

// [SECTION] The host's remote-car driver

void Car::UpdateRemote(f32 frameFactor, std::int32_t player) {
  // In hundredths of a second: 0.01 * ts is seconds wherever a timer below uses it.
  const f32 ts = frameFactor;
  const int own = slot;
  // Slot 0 has no entry among the rival engine sounds, which are indexed by slot - 1, and player
  // must be a valid roster index.
  if (!body || own < 1 || own >= kRaceCarCount || player < 0 || player >= kMaxLanPeers) return;
  const NetRosterEntry& input = g_netState.roster[player];
  const bool nitroHeld = input.nitro != 0;
  const bool forwardAsked = input.forward != 0;
  const f32 s = SafeSteering(input.steering);
  const f32 t = SafeAmount(input.throttle);
  const f32 b = SafeAmount(input.brake);
  f32& shiftLock = g_remoteShiftLock[own];
  // Read once, because TestCheckpoint near the end may itself end the race; the later lines of
  // this step still act on the state it began with.
  const bool held = g_raceHeld != 0;
  const bool over = g_raceOver != 0;

  driver = player + 1;
  // Before TestCheckpoint, so that a lap closed in this step includes the step's own time.
  AdvanceRaceClocks(*this, ts, RaceDriver::Remote);
  velocity = body->GetVelocity();
  speed = V3Length(velocity);
  const f32 v = speed;
  // Forward means that the velocity's heading lies within a quarter turn of the body's x axis;
  // braking needs it to push against the motion.
  const bool forward = std::fabs(HeadingDeltaNormalized(velocity, body->GetRotationM3()[0])) < 1.570796f;
  // The scan comes before the recovery because it may move pathPoint, from which KeepCarOnTrack
  // measures the distance and picks the place to return to.
  ScanPathProgress(*this, RaceDriver::Remote);
  KeepCarOnTrack(*this, g_remoteUpsideTimer[own], ts, RaceDriver::Remote);

  const f32 p = g_carRatingAccel * kRemotePower;
  // braking still holds the previous step's value here; it is set again further down. The light
  // takes 1.25 s to come on fully and 2.5 s to fade.
  if (braking > 0 && v > 3.0f)
    brakeLight = std::min(brakeLight + 0.008f * ts, 1.0f);
  else
    brakeLight = std::max(brakeLight - 0.004f * ts, 0.0f);
  backfire = std::max(backfire - 0.025f * ts, 0.0f);

  // Nitro from a reserve: a full one lasts 3.3 s and refills from empty in 20 s.
  f32 nf = 1.0f;
  forceMultiplier = 1.0f;
  nitroBoost = 1.0f;
  nitroEvent = 0;
  if (nitroHeld) {
    if (nitro > 0) {
      nitro -= 0.3f * ts;
      nf = kNitroFactor;
      forceMultiplier = 3.0f;
      nitroBoost = 1.5f;
      nitroFlame = std::min(nitroFlame + 0.02f * ts, 1.0f);
      nitroEvent = 1;
    }
    // In the step that empties the reserve both blocks run: the car still gets that step's boost,
    // but the event reported is 2. With the input still held the reserve stays at 0, since only
    // releasing it refills.
    if (nitro <= 0) {
      nitro = 0;
      nitroFlame = std::max(nitroFlame - 0.02f * ts, 0.0f);
      nitroEvent = 2;
    }
  } else {
    nitroEvent = 2;
    nitro = std::min(nitro + 0.05f * ts, 100.0f);
    nitroFlame = std::max(nitroFlame - 0.01f * ts, 0.0f);
  }

  driveForce = 0;
  shiftLock -= 0.01f * ts;
  const std::int32_t before = gear;
  // A change between forward and reverse waits for a speed below 10 and for the last shift's pause
  // to end.
  if (forwardAsked && gear < 1 && shiftLock <= 0 && v < 10.0f) {
    gear = 1;
    shiftLock = kShiftPause;
  }
  if (!forwardAsked && gear != -1 && shiftLock <= 0 && v < 10.0f) {
    gear = -1;
    shiftLock = kShiftPause;
  }
  // During the pause driveForce stays 0. A throttle near 0 must keep the gear: at t = 0 every
  // upward threshold is 0 and ThrottleGear would climb straight to 5.
  if (shiftLock <= 0) {
    if (t > 0.01f) gear = ThrottleGear(gear, v, t);
    driveForce = v > kTopDriveSpeed ? 0.0f : RemoteDriveForce(gear, v, t, p, nf);
  }
  gearEvent = 0;
  // Compares with the gear before all three places that can change it. The backfire falls from 2
  // in about 0.8 s, and a shift before that does not relight it.
  if (gear != before) {
    shiftLock = kShiftPause;
    gearEvent = 1;
    if (backfire <= 0.01f) backfire = 2.0f;
  }

  const bool launchGear = gear == 1 || gear == -1;
  // Climbs towards the throttle in first or reverse and falls in the other gears or during a shift
  // pause; it lifts the engine speed at a standing start.
  launch = std::clamp(launchGear && shiftLock <= 0 && launch < t ? launch + 0.025f * ts : launch - 0.012f * ts, 0.0f, 1.0f);
  // The floor of 0.65 keeps the engine audible with the throttle released.
  remoteLoad = std::clamp(remoteLoad < t ? remoteLoad + 0.01f * ts : remoteLoad - 0.01f * ts, kLowestLoad, 1.0f);

  // The brake blends the drive force into a full braking force by its weight.
  driveForce += (BrakeAgainstMotion(kBrakeForce, v, forward) - driveForce) * b;
  if (v >= 1.0f) {
    const f32 target = std::clamp((v - 1.0f) * 0.1f, 0.0f, 1.0f);
    if (target > slide) slide += 0.025f * b * ts;
  }
  reversing = gear == -1 ? 1.0f : 0.0f;
  braking = b > 0.01f ? 1.0f : 0.0f;

  // The steering range narrows with speed: full input gives 0.595 at rest and 0.238 at speed 30.
  steer = -s * 0.7f * (50.0f - v) * 0.017f;

  if (t > 0.4f && launchGear && v < 10.0f && shiftLock <= 0)
    burnout += std::sqrt(t - 0.4f) * 0.057f * ts * (1.0f - 0.1f * v);
  // At full throttle from rest the burnout gains about 0.044 and loses 0.0125 per hundredth, so it
  // is full after about a third of a second.
  burnout = std::clamp(burnout - 0.0125f * ts, 0.0f, 1.0f);
  slide = std::clamp(slipRatio > 0.035f && v > 7.0f ? slide + 0.025f * ts : slide - 0.025f * ts, 0.0f, 1.0f);
  tyreGain = std::min(slide + burnout, 1.0f);
  g_sndSt[own].SetGain(tyreGain);

  rpm = GearRpm(gear, v);
  // 1 up to speed 2, falling to 0 at speed 6: beyond that the engine speed comes from the gear
  // alone.
  const f32 launchRange = std::clamp(1.5f - 0.25f * v, 0.0f, 1.0f);
  if (launchGear) rpm += std::clamp((kRedline - rpm) * launch * launchRange, 0.0f, 6500.0f);
  rpm = std::clamp(rpm, kIdleRpm, kRedline);
  // The shown value closes 7.5 % of the gap per hundredth, so the sounds below glide through a
  // gear change instead of jumping.
  rpmShown += (rpm - rpmShown) * 0.075f * ts;

  const f32 loudness = EngineSpeedLoudness(v) * remoteLoad * EngineRevLoudness(rpmShown);
  f32 weights[3];
  EngineLayerWeights(rpmShown, weights);
  const f32 pitch = EnginePitch(rpmShown);
  g_sndRivalEngine[own - 1].SetGain(loudness);
  g_sndRivalEngine[own - 1].SetPitch(pitch);
  // Both sets are stored because the replay reads the three layers for slot 0 and the single rival
  // pair for the other slots.
  for (int k = 0; k < 3; ++k) engineGains[k] = loudness * weights[k];
  enginePitch = pitch;
  rivalPitch = pitch;
  rivalGain = loudness;

  windGain = std::clamp(0.05f * v - 0.5f, 0.0f, 1.0f);
  ambientGain = std::clamp(1.0f - 0.15f * v, 0.0f, 1.0f);
  scrape = std::clamp(scrape - 0.02f * ts, 0.0f, 1.0f);

  const f32 spin = V3Length(body->GetAngularMomentum());
  // An event lasts one step. The cooldown needs two seconds to pass 1 again, and clearing it in
  // the first test keeps the second from firing too.
  crashEvent = 0;
  if (spin > 800.0f && spin <= 1200.0f && crashCooldown > 1.0f) {
    crashCooldown = 0;
    crashEvent = 1;
  }
  if (spin > 1200.0f && spin <= 30000.0f && crashCooldown > 1.0f) {
    crashCooldown = 0;
    crashEvent = 2;
  }
  crashCooldown += 0.005f * ts;

  SetCarEmitters(*this, own, nf > 1.0f);

  HoldOrStopCar(*this, held, over, v, forward);
  TestCheckpoint(*this, RaceDriver::Remote);
  // Overrides the brake input; the brake light at the top of the next step reads it.
  if (held || over) braking = 1;
}

// [SECTION] The client's replay

void Car::ApplyReplicatedEffects() {
  const int own = slot;
  if (own < 0 || own >= kRaceCarCount) return;
  EmitterLevels& fire = g_exhaustFireLevels[own];
  fire.respawn = fireRespawn != 0 ? 1 : 0;
  fire.initialLife = fireLife;
  for (int k = 0; k < 3; ++k) fire.colour[k] = fireColour[k];
  EmitterLevels& smoke = g_exhaustSmokeLevels[own];
  smoke.respawn = smokeRespawn != 0 ? 1 : 0;
  smoke.initialLife = smokeLife;
  g_sndSt[own].SetGain(Gain(tyreGain));

  // The other cars have one engine sound each; the layers, wind and event sounds below belong to
  // slot 0 alone.
  if (own != 0) {
    g_sndRivalEngine[own - 1].SetGain(Gain(rivalGain));
    g_sndRivalEngine[own - 1].SetPitch(Pitch(rivalPitch));
    return;
  }
  for (int k = 0; k < 3; ++k) {
    g_sndEngine[k].SetGain(Gain(engineGains[k]));
    g_sndEngine[k].SetPitch(Pitch(enginePitch));
  }
  g_sndAmbient.SetGain(Gain(ambientGain));
  g_sndWind.SetGain(Gain(windGain));
  if (gearEvent == 1) PlayOnce(g_sndGear);
  if (nitroEvent == 1) PlayOnce(g_sndNitro);
  if (nitroEvent == 2 && SoundOn() && g_sndNitro.IsPlaying()) g_sndNitro.Stop();
  if (crashEvent == 1) PlayOnce(g_sndCr[0]);
  if (crashEvent == 2) PlayOnce(g_sndCr[1]);
  // The replay never starts the friction sound, it only sets the loudness of one already playing.
  if (SoundOn() && g_sndFriction.IsPlaying()) g_sndFriction.SetGain(std::clamp(static_cast<f32>(scrape), 0.0f, 1.0f));
}
