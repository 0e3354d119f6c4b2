// The computer drivers, once per race step: the race path followed with a near aim point and a
// look-ahead point, a target speed from the rubber band against the leading human car and from
// the bend ahead, distance kept to the computer car in front, backing up when the car cannot get
// going and a lift back onto its wheels when it is stuck. In a Pursuit race the car in the police
// slot drives straight at the player once it has caught up along the path.
//
// [SECTION] The field around the car
// [SECTION] The computer driver's step
// [SECTION] Recovery of a stuck car
#include "race/computer_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/frame_timing.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "race/player_car.h"
#include "race/race_flow.h"
#include "race/race_rules.h"

f32 g_aiWeavePhase = 0.0f;
std::uint8_t g_computerDrivesPlayerCar = 0;

namespace {

constexpr f32 kComputerPower = 1.4f;
constexpr f32 kMaxDriveForce = 160.0f;
constexpr f32 kFirstGearForce = 170.0f;
constexpr f32 kMaxSteer = 0.7f;
constexpr f32 kBackingSteer = 0.7f;
constexpr f32 kIdleRpm = 1000.0f;
constexpr f32 kRedline = 7500.0f;
constexpr f32 kLookDistance = 30.0f;         // cars nearer than this ahead are kept at a distance
constexpr f32 kAheadCone = 0.9424778f;       // 0.3 pi either side of the car's nose
constexpr f32 kPoliceLookDistance = 35.0f;   // beyond the look distance: the police never slows
constexpr f32 kLeaderMargin = 10.0f;         // path points the rubber band aims past the leader
constexpr f32 kSlowestBendSpeed = 6.0f;
constexpr f32 kBackingSpeed = -10.0f;
constexpr f32 kReverseAfter = 3.0f;          // seconds below kCrawlSpeed before backing up
constexpr f32 kCrawlSpeed = 1.5f;
constexpr f32 kStuckAfter = 4.5f;            // seconds below kStuckSpeed before the lift
constexpr f32 kStuckSpeed = 0.3f;
constexpr f32 kUprightSpeed = 0.2f;          // the lift only happens at about a standstill
constexpr f32 kUprightLift = 2.0f;
constexpr f32 kArrested = 100.0f;

bool SoundOn() { return g_settings.soundOn != 0; }

bool IsRaceType(RaceType type) { return g_career.raceType == static_cast<std::int32_t>(type); }

int RemotePlayerCount() {
  if (g_netRole != NetRole::Host) return 0;
  return std::clamp<int>(g_netState.remotePlayerCount, 0, kRaceCarCount - 1);
}

neV3 Flattened(neV3 v) {
  v[1] = 0;
  return V3Normalized(v);
}

// The point the car steers at: path point `index` while the car is further than 1 / reach from
// it, sliding towards the point after it as the car closes in.
neV3 AimPoint(std::int32_t index, const neV3& at, f32 reach) {
  const neV3 a = PathPointAt(index).position;
  const neV3 b = PathPointAt(index + 1).position;
  const f32 t = std::min(V3Length(a - at) * reach, 1.0f);
  return a + (b - a) * (1.0f - t);
}

// [SECTION] The field around the car

// The progress the rubber band measures against: the player's car, and on a LAN host also the
// remote players' cars.
f32 LeaderProgress() {
  f32 leader = g_cars[0].progress;
  const int remote = RemotePlayerCount();
  for (int i = 1; i <= remote; ++i) leader = std::max(leader, g_cars[i].progress.Get());
  return leader;
}

// The smallest of 0 and (leader + 10 - progress) over the computer cars: minus how far the
// foremost of them is ahead of the point the rubber band aims at.
f32 ComputerLead(f32 leader) {
  f32 lead = 0.0f;
  for (int i = 1; i < kRaceCarCount; ++i)
    if (IsComputerDriven(i)) lead = std::min(lead, leader + kLeaderMargin - g_cars[i].progress);
  return lead;
}

struct NearestCar {
  f32 distance = std::numeric_limits<f32>::max();  // none: further than any look distance
  neV3 direction{};
};

// The nearest other computer car; the player's and the remote players' cars do not count, nor
// does a racer arrested in a Chase race: it stands where it was caught for the rest of the race,
// and a car keeping its distance to it would stand behind it as long.
NearestCar NearestComputerCar(const Car& car, const neV3& at) {
  NearestCar nearest;
  for (int i = 1; i < kRaceCarCount; ++i) {
    const Car& other = g_cars[i];
    if (&other == &car || !IsComputerDriven(i) || !other.body || other.arrest >= kArrested) continue;
    const neV3 there = other.body->GetPos();
    const f32 d = V3Distance(at, there);
    if (d < nearest.distance) {
      nearest.distance = d;
      nearest.direction = there - at;
    }
  }
  return nearest;
}

}  // namespace

bool IsComputerDriven(int slot) {
  if (slot < 1 || slot >= kRaceCarCount) return false;
  return slot > RemotePlayerCount();
}

// [SECTION] The computer driver's step

void Car::UpdateAI(f32 frameFactor) {
  const f32 ts = frameFactor;
  driver = -1;
  // Only an opponent with a body in the world has anything to drive (and, for the soak, the
  // player's car); the slot also picks its sounds and emitters.
  const int own = slot;
  const int first = g_computerDrivesPlayerCar ? 0 : 1;
  if (!body || own < first || own >= kRaceCarCount) return;
  const bool playerCar = own == 0;
  const bool held = g_raceHeld != 0;
  const bool over = g_raceOver != 0;
  const std::int32_t last = RacePathLast();
  const f32 lapOffset = static_cast<f32>(last) * static_cast<f32>(std::max<std::int32_t>(lap - 1, 0));

  AdvanceRaceClocks(*this, ts, RaceDriver::Computer);

  const f32 leader = LeaderProgress();
  UpdateComputerProgress(*this);
  if (playerCar && IsRaceType(RaceType::Pursuit)) UpdatePursuitArrest(*this, ts);
  if (playerCar && IsRaceType(RaceType::Chase)) UpdateChaseArrest(*this, ts);

  // The rubber band: behind the point 10 past the leader the car gets more power; ahead of it,
  // less, and a lower base speed the further the foremost computer car has pulled away.
  const f32 gap = leader + kLeaderMargin - progress;
  const f32 lead = ComputerLead(leader);
  f32 rubber = 1.0f;
  f32 baseSpeed = 32.0f;
  if (gap >= 0) {
    rubber = std::min(1.0f + 0.01f * std::pow(std::fabs(gap), 2.5f), 2.0f);
  } else {
    rubber = std::max(1.0f - 0.75f * gap * gap, 0.5f);
    baseSpeed = std::max(30.0f - 0.25f * lead * lead, 10.0f);
  }

  // Off the grid the cars ignore each other; from progress 13.33 on they look 30 units ahead.
  const f32 look = kLookDistance * std::clamp(0.15f * progress - 1.0f, 0.0f, 1.0f);
  f32 obstacle = look;

  const neV3 at = body->GetPos();
  const NearestCar nearest = playerCar ? NearestCar{} : NearestComputerCar(*this, at);
  const f32 d = nearest.distance;
  if (std::fabs(HeadingDeltaNormalized(flatForward, Flattened(nearest.direction))) < kAheadCone && d < look)
    obstacle = d;

  forceMultiplier = 1.0f;
  nitroBoost = 1.0f;
  const f32 p = g_carRatingAccel * kComputerPower * rubber;

  braking = 0;
  reversing = 0;
  brakeLight = std::clamp(brakeLight - 0.004f * ts, 0.0f, 1.0f);
  backfire = std::max(backfire - 0.025f * ts, 0.0f);

  velocity = body->GetVelocity();
  speed = V3Length(velocity);
  const f32 v = speed;
  const bool forward = std::fabs(HeadingDeltaNormalized(velocity, body->GetRotationM3()[0])) < 1.570796f;

  rpm = GearRpm(gear, v);

  // Steering: the aim point near the target, or the player for a police car that has caught up.
  const neV3 a = PathPointAt(aiTarget).position;
  const neV3 b = PathPointAt(aiTarget + 1).position;
  neV3 dir = Flattened(AimPoint(aiTarget, at, 0.0666f) - at);
  if (IsRaceType(RaceType::Pursuit) && !held)
    trapCount = WrapPathIndex(aiTarget) + static_cast<std::int32_t>(lapOffset);
  const Car& player = g_cars[0];
  const bool chasing = IsRaceType(RaceType::Pursuit) && own == static_cast<int>(CarSlot::PursuitPolice) &&
                       trapCount >= player.trapCount && player.body;
  neV3 toPlayer{};
  if (chasing) {
    toPlayer = Flattened(player.body->GetPos() - at);
    dir = toPlayer;
    obstacle = kPoliceLookDistance;
  }
  g_aiWeavePhase += (0.003f + 0.0003f * static_cast<f32>(own)) * ts;
  const f32 weave = std::sin(30.0f * static_cast<f32>(own) + g_aiWeavePhase);
  const neV3 side = V3Normalized(neV3::Make(0, 1, 0).Cross(Flattened(b - a)));
  dir = V3Normalized(dir + side * (0.12f * weave));
  f32 e = HeadingDeltaNormalized(flatForward, dir);

  const neV3 dir2 = chasing ? toPlayer : Flattened(AimPoint(aiLookAhead, at, 0.1333f) - at);
  const f32 e2 = HeadingDeltaNormalized(flatForward, dir2);

  // The bend ahead lowers the target speed, to a fifth of the base in a bend of a radian or more.
  f32 target = baseSpeed;
  if (std::fabs(e2) > 0.2f) {
    const f32 r = std::min(std::fabs(e2) - 0.2f, 0.8f);
    target = std::max((1.0f - r) * target, kSlowestBendSpeed);
  }

  // Waypoints, also while the grid is held. The look-ahead wraps onto the loop however short it
  // is.
  if (V3Distance(at, PathPointAt(aiTarget).position) < kCatchRadius) {
    aiLostTimer = 0;
    aiTarget = WrapPathIndex(aiTarget) >= last ? 0 : WrapPathIndex(aiTarget) + 1;
    const std::int32_t k = aiTarget + FloatToInt(0.35f * v + 1.0f);
    if (aiLookAhead < k) aiLookAhead = k;
    if (aiLookAhead > last) aiLookAhead = WrapPathIndex(aiLookAhead);
  }

  const bool backing = aiReversing != 0;
  if (backing) {
    // Full lock to the other side, backwards.
    braking = 0;
    reversing = 1;
    target = kBackingSpeed;
    driveForce = -std::min(kFirstGearForce * p, kMaxDriveForce);
    e = e <= 0 ? kBackingSteer : -kBackingSteer;
    gear = -1;
    aiReverseTimer -= 0.02f * ts;
    if (aiReverseTimer <= 0) {
      aiReversing = 0;
      aiReverseTimer = 0;
    }
  } else if (v < target) {
    const std::int32_t before = gear;
    gear = AutomaticGear(std::max<std::int32_t>(gear, 1), v);
    if (gear != before && backfire <= 0.01f) backfire = 2.0f;
    driveForce = GearDriveForce(gear, p, 1.0f);
    if (gear == 1 && d > look) launch += 0.025f * ts;
  }

  const f32 launchRange = std::clamp(1.5f - 0.25f * v, 0.0f, 1.0f);
  if (gear == 1 || gear == -1) rpm += std::clamp((kRedline - rpm) * launch * launchRange, 0.0f, 6500.0f);
  rpm = std::clamp(rpm, kIdleRpm, kRedline);
  if (!(gear == 1 && d > look)) launch -= 0.01f * ts;
  launch = std::clamp(launch, 0.0f, 1.0f);
  if (over) launch = 0;

  // On the grid each car blips its engine for two seconds out of every few, out of step.
  if (held) {
    if (revPhase < 1.0f) {
      revPhase += 0.005f * ts;
      rpm = std::clamp(kIdleRpm + 10000.0f * std::sin(3.14f * revPhase), kIdleRpm, kRedline);
      rpmShown = rpm;
    } else {
      revPhase += (0.003f + 0.002f * static_cast<f32>(own)) * ts;
      rpm = kIdleRpm;
    }
    if (revPhase > 3.0f) revPhase = 0;
    launch = (rpm - kIdleRpm) * 0.0001538f * launchRange;
  }
  rpmShown += (rpm - rpmShown) * 0.075f * ts;

  // One engine sound per opponent: slot 1 a tenth lower than slot 2, slot 3 a tenth higher.
  const f32 loudness = std::clamp(1.7f - 0.04f * player.speed, 0.5f, 1.0f);
  const f32 revs = std::clamp(rpmShown * 0.00015f, 0.1f, 1.0f);
  const f32 pitch = std::clamp(((rpmShown - kIdleRpm) * 0.0002f + 0.4f) * (1.0f + 0.1f * static_cast<f32>(own - 2)),
                               0.15f, 3.0f);
  rivalGain = loudness * revs;
  rivalPitch = pitch;
  if (!playerCar) {
    g_sndRivalEngine[own - 1].SetGain(rivalGain);
    g_sndRivalEngine[own - 1].SetPitch(rivalPitch);
  }

  f32 brake = 0;
  if (v >= target && !backing) {
    braking = 1;
    reversing = 0;
    const f32 excess = std::fabs(v - target) * 10.0f;
    brake = v >= 1.0f ? excess + 120.0f : (excess + 50.0f) * std::sqrt(v);
    if (forward) brake = -brake;
    const f32 s = std::clamp((v - 1.0f) * 0.2f, 0.0f, 1.0f);
    if (s > slide) slide += 0.05f * ts;
  }

  // Keeping the distance to the computer car ahead: a braking force that grows as it comes nearer.
  f32 avoid = 0;
  const bool keepingDistance = obstacle < look && !backing && !held && !over;
  if (keepingDistance) {
    const f32 r = std::max(10.0f * (look - obstacle) / look, 1.0f);
    avoid = forward ? -r * v : r * v;
  }
  if ((v >= target && !backing) || keepingDistance) driveForce = brake + avoid;
  if (d < 0.5f * look && std::fabs(avoid) > 0.1f) {
    braking = 1;
    reversing = 0;
  }

  // Stuck: the timer runs on while the car backs up, so a car that cannot move either way is
  // lifted back onto its wheels.
  const bool wantsToMove = backing || v < target;
  if (v < kStuckSpeed && !held && !over && wantsToMove) {
    aiStuckTimer += 0.01f * ts;
    if (aiStuckTimer > kStuckAfter) {
      ResetUpright();
      aiStuckTimer = 0;
    }
  } else {
    aiStuckTimer = 0;
  }
  // Lost: backing up at full lock and going forward again can bring a car back to the same wall
  // for good (a building corner between it and its point, past a junction it overshot). Such a
  // car is put back on the track, four points behind its point, as the player's car is. Only
  // reaching the point starts the count again; it stands still on the grid, after the finish,
  // once arrested and while the police car chases the player, which drives where the player goes.
  if (!held && !over && !chasing && arrest < kArrested) {
    aiLostTimer += 0.01f * ts;
    if (aiLostTimer > kComputerLostSeconds) {
      pathPoint = aiTarget;
      PutBackOnTrack(*this);
      aiLostTimer = 0;
      aiStuckTimer = 0;
      aiReverseTimer = 0;
      aiReversing = 0;
    }
  }
  if (!backing) {
    if (v < kCrawlSpeed && !held && !over && v < target) {
      aiReverseTimer += 0.01f * ts;
      if (aiReverseTimer > kReverseAfter) aiReversing = 1;
    } else if (v >= kCrawlSpeed) {
      aiReverseTimer = 0;
    }
  }

  steer = std::clamp(e, -kMaxSteer, kMaxSteer);

  if (model == static_cast<std::int32_t>(CarModel::PoliceA) || model == static_cast<std::int32_t>(CarModel::PoliceB)) {
    if (SoundOn() && !g_sndSiren.IsPlaying()) g_sndSiren.Play();
    if (SoundOn() && g_sndSiren.IsPlaying()) g_sndSiren.SetGain(1.0f);
    g_sndSiren.SetPositionVelocity(at[0], at[1], at[2], velocity[0], velocity[1], velocity[2]);
  }

  slide = std::clamp(slipRatio > 0.035f && v > 7.0f ? slide + 0.025f * ts : slide - 0.025f * ts, 0.0f, 1.0f);
  launch = std::clamp(launch, 0.0f, 1.0f);
  burnout = std::clamp(std::clamp(target - v, 0.0f, 1.0f) * launch, 0.0f, 1.0f);
  tyreGain = std::min(slide + burnout, 1.0f);
  g_sndSt[own].SetGain(tyreGain);

  if (braking > 0 && v > 3.0f)
    brakeLight = std::min(brakeLight + 0.01f * ts, 1.0f);
  else
    brakeLight = std::max(brakeLight - 0.0025f * ts, 0.0f);

  SetCarEmitters(*this, own, false);

  HoldOrStopCar(*this, held, over, v, forward);

  TestCheckpoint(*this, playerCar ? RaceDriver::Player : RaceDriver::Computer);

  // A knock from another car's corner pauses the drive.
  if (bumpTimer > 0) {
    bumpTimer = std::max(bumpTimer - 0.01f * ts, 0.0f);
    driveForce = 0;
  }
  if (held) braking = 1;
  if (arrest >= kArrested) {
    // Arrested: it rolls to a stop with its wheels turned.
    driveForce = 0;
    steer = kMaxSteer;
  }
}

// [SECTION] Recovery of a stuck car

void Car::ResetUpright() {
  if (!body) return;
  if (!(V3Length(body->GetVelocity()) < kUprightSpeed) || IsGapFrame(g_timeScale)) return;
  body->SetRotation(startRotation);
  body->SetPos(body->GetPos() + neV3::Make(0, kUprightLift, 0));
  driveForce = 0;
}
