// City traffic.
//
// [SECTION] The car: body, driver and wheel controller
// [SECTION] Traffic management
#include "race/city_traffic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "race/vector_rotations.h"

// Drives a few vehicles along the lanes of the race path and recycles them around the player.
// ManageTraffic measures how far the active cars are from the player and may put one distant car
// down again further along the path. CityCar::Update turns the next path point into a steering
// angle and a drive force. The physics world then calls back into PhysicsStep, which turns those
// two into spring, tyre and drag forces on the body. TakeStepCopy and then TakeFrameCopy carry the
// results to the drawing. CreateBody has to come first, because a car without a body is neither
// driven nor moved.
CityCar g_cityCars[kCityCarCount];
std::int32_t g_extraVehicleCount = 0;
CityCarControllerCallback g_cityCarControllerCallback;
std::int32_t g_hornVariant = 0;
std::int32_t g_nearestCityCar = 0;
std::int32_t g_soundedCityCar = 0;
f32 g_cityEngineGain = 0;

namespace {

constexpr f32 kCityCarMass = 200.0f;
constexpr f32 kWheelBaseScale = 0.77f / 1.67f;
constexpr f32 kHalfPi = 1.570796f;
constexpr f32 kPlaceLift = 0.5f;

// The driver.
constexpr f32 kLaneOffset = 8.0f;  // the lane's distance to the right of the path
constexpr f32 kIndicateTurn = 0.2f;
// Two whole cycles of the blink and three of the flash, so wrapping the phase here makes neither
// of them jump.
constexpr f32 kBlinkPeriod = 4.0f * 3.14159265f;  // of sin(phase) and sin(1.5 phase) alike
constexpr f32 kHornRange = 25.0f;
constexpr f32 kHornSpeed = 15.0f;
constexpr f32 kAlertRange = 70.0f;
constexpr f32 kAlertSpeed = 10.0f;
constexpr int kHornCount = 3;
constexpr f32 kCruiseSpeed = 8.0f;
constexpr f32 kTurnSpeed = 4.0f;
constexpr f32 kSlowTurn = 0.4f;
constexpr f32 kReachRadius = 7.5f;
constexpr f32 kStuckSpeed = 1.0f;
constexpr f32 kStuckTime = 3.0f;
constexpr f32 kReverseSpeed = -40.0f;
constexpr f32 kDriveForce = 120.0f;
// Times kSteerGain this is 1.44, well past kMaxSteer, so the clamp in Update turns it into the
// full 0.7.
constexpr f32 kFullLock = 1.925f;
constexpr f32 kSteerGain = 0.75f;
constexpr f32 kMaxSteer = 0.7f;

// The wheel controller.
constexpr f32 kWheelHang = 1.25f;
constexpr f32 kFrontSpring = 3000.0f;
constexpr f32 kRearSpring = 4000.0f;
// The first 0.15 of depth carries no spring force: at depth 0.35 a front wheel pushes with 3000 *
// 0.2 = 600. Damper and grip act from any depth above 0.
constexpr f32 kSpringSlack = 0.15f;
constexpr f32 kDamper = 500.0f;
constexpr f32 kSpinPerUnit = 0.7068583f;
constexpr f32 kGrip = 300.0f;
constexpr f32 kDrag = 0.004f;
constexpr f32 kDragExponent = 3.5f;
constexpr f32 kRollingResistance = 0.12f;
constexpr f32 kCrawlResistance = 200.0f;

// Traffic management.
constexpr f32 kFarAway = 250.0f;
constexpr std::int32_t kSearchStride = 6;
constexpr f32 kPlaceNear = 190.0f;
// The car is put 8 beside the chosen path point and 0.5 above it, so it lands at most 248.5 from
// the player, inside kFarAway. With a larger value it could count as far away again right after
// its move.
constexpr f32 kPlaceFar = 240.0f;
constexpr f32 kPlaceClearance = 80.0f;

// The index of the last path point in use; a bad count never indexes outside the table.
std::int32_t PathLast() { return std::clamp<std::int32_t>(g_racePathLast, 0, kRacePathCapacity - 1); }

// Any index onto the path in use, wrapping both ways (a car keeps its point from the last race).
std::int32_t WrapPathIndex(std::int32_t j) {
  // PathLast is at least 0, so the count is at least 1 and the remainder is defined. With 100
  // points, 100 becomes 0, while -1 stays -1 under % and is lifted to 99.
  const std::int32_t count = PathLast() + 1;
  j %= count;
  return j < 0 ? j + count : j;
}

int KindIndex(std::int32_t kind) { return std::clamp<std::int32_t>(kind, 0, kCityCarKindCount - 1); }

// The vector in the ground plane, normalised (zero stays zero).
neV3 Flat(neV3 v) {
  v[1] = 0;
  return V3Normalized(v);
}

struct CityCarBox {
  neV3 size;
  neV3 offset;
};
constexpr CityCarBox kCityCarBoxes[kCityCarKindCount] = {
    {{{7.6f, 3.2f, 2.9f, 0}}, {{-0.4f, 1.2f, 0, 0}}},
    {{{9.5f, 3.9f, 2.9f, 0}}, {{-0.5f, 1.55f, 0, 0}}},
};

}  // namespace

// [SECTION] The car: body, driver and wheel controller

CityCar::~CityCar() = default;

// The kind is read here once for the box and the wheel mounts. Changing it afterwards leaves the
// body as built, while Update would already use the other wheel base.
void CityCar::CreateBody(neSimulator* world, neV3 position) {
  const int k = KindIndex(kind);
  neRigidBody* b = world->CreateRigidBody();
  b->SetSleepingParameter(0.01f);
  neGeometry* box = b->AddGeometry();
  box->SetBoxSize(kCityCarBoxes[k].size);
  neT3 at;
  at.SetIdentity();
  at.pos = kCityCarBoxes[k].offset;
  box->SetTransform(at);
  box->SetMaterialIndex(static_cast<s32>(PhysicsMaterial::CarBody));
  b->UpdateBoundingInfo();

  // Update repeats this product to find the front point it steers from, so the two must stay
  // alike.
  const f32 frontX = g_cityCarWheelBase[k][0] * kWheelBaseScale;
  const f32 rearX = -(g_cityCarWheelBase[k][1] * kWheelBaseScale);
  const neV3 mounts[4] = {neV3::Make(frontX, -0.25f, 1.35f), neV3::Make(frontX, -0.25f, -1.35f),
                          neV3::Make(rearX, -0.25f, 1.35f), neV3::Make(rearX, -0.25f, -1.35f)};
  // The order matters: PhysicsStep takes sensors 0 and 1 for the front wheels and 2 and 3 for the
  // rear.
  for (const neV3& m : mounts) b->AddSensor()->SetLineSensor(m, neV3::Make(0, -1, 0));
  b->AddController(&g_cityCarControllerCallback, 0);

  b->SetInertiaTensor(neBoxInertiaTensor(kCityCarBoxes[k].size, kCityCarMass));
  b->SetMass(kCityCarMass);
  // CityCarOf finds the car through this address. Without it the callback would find no car and
  // PhysicsStep would not run for this body.
  b->SetUserData(reinterpret_cast<std::uintptr_t>(this));
  b->SetCollisionID(0);
  b->SetPos(position);
  body = b;
  farAway = 0;
}

void CityCar::Place(neV3 position, neV3 heading) {
  if (!body) return;
  body->SetVelocity(neV3::Make(0, 0, 0));
  body->SetAngularMomentum(neV3::Make(0, 0, 0));
  // A turn about the vertical axis that points the forward axis along heading.
  const f32 a = -HeadingDelta(heading, neV3::Make(1, 0, 0));
  const f32 c = std::cos(a), s = std::sin(a);
  neM3 r;
  // Row 0 is the forward axis and row 2 the side axis, as PhysicsStep reads them. A positive angle
  // turns left: a = pi/2 gives forward (0, 0, -1) and side (1, 0, 0).
  r[0] = neV3::Make(c, 0, -s);
  r[1] = neV3::Make(0, 1, 0);
  r[2] = neV3::Make(s, 0, c);
  body->SetRotation(r);
  body->SetPos(position + neV3::Make(0, kPlaceLift, 0));
  variant = std::rand() % 2;
}

void CityCar::Update(f32 ts) {
  driveForce = 0;
  if (!body) return;
  const int k = KindIndex(kind);
  const neT3 pose = body->GetTransform();
  const neV3 v = body->GetVelocity();
  const f32 movingSign = std::fabs(HeadingDeltaNormalized(v, pose.rot[0])) < kHalfPi ? 1.0f : -1.0f;
  const f32 speed = V3Length(v);
  const neV3 fwd = Flat(pose.rot[0]);
  const neV3 front = pose.pos + fwd * (g_cityCarWheelBase[k][0] * kWheelBaseScale);

  // The point the car comes from decides the side of its lane, so cars of opposite directions get
  // opposite sides of the same path point.
  const std::int32_t from = direction == 0 ? pathIndex - 1 : pathIndex + 1;
  const neV3 target = CityLanePoint(pathIndex, from);
  f32 h = HeadingDeltaNormalized(fwd, Flat(target - front));

  // Indicators and lamps.
  if (h > kIndicateTurn) {
    indicatorLeft = 1.0f;
    indicatorRight = 0.0f;
  } else if (h < -kIndicateTurn) {
    indicatorLeft = 0.0f;
    indicatorRight = 1.0f;
  }
  // The turn above keeps refilling the level to 1; once it ends, the indicator blinks on for 1 /
  // 0.005 = 200 units of ts, about 2 s.
  if (indicatorLeft > 0) indicatorLeft -= 0.005f * ts;
  if (indicatorRight > 0) indicatorRight -= 0.005f * ts;
  // Kept within one common period of the blinking and the alert flash, so that a long race
  // does not wear the phase's precision away.
  blinkPhase = std::fmod(blinkPhase + 0.14f * ts, kBlinkPeriod);
  const f32 blink = 0.5f * std::sin(blinkPhase) + 0.5f;
  leftIndicatorLevel = indicatorLeft > 0 ? blink : 0.0f;
  rightIndicatorLevel = indicatorRight > 0 ? blink : 0.0f;
  headlightLevel = alertTimer > 0 ? std::sin(1.5f * blinkPhase) : 1.0f;

  // The horn for a fast player close by, and the alert flash for one a little further away.
  if (const neRigidBody* player = g_cars[0].body) {
    const neV3 playerPos = player->GetPos();
    const neV3 playerVel = player->GetVelocity();
    const f32 distance = V3Distance(playerPos, pose.pos);
    const f32 playerSpeed = V3Length(playerVel);
    if (distance < kHornRange && playerSpeed > kHornSpeed) {
      // A new horn is drawn only when this car's timer has run out. While the player stays close
      // and fast the timer is refilled, so the choice holds until about 5 s after.
      if (hornTimer <= 0) g_hornVariant = std::rand() % kHornCount;
      hornTimer = 1.0f;
      const neV3 rel = playerVel - v;
      // All three sources are moved, so a horn still sounding from an earlier choice follows along
      // too.
      for (SoundSource& horn : g_sndSignal)
        horn.SetPositionVelocity(pose.pos[0], pose.pos[1], pose.pos[2], rel[0], rel[1], rel[2]);
      SoundSource& horn = g_sndSignal[std::clamp<std::int32_t>(g_hornVariant, 0, kHornCount - 1)];
      if (g_settings.soundOn && !horn.IsPlaying()) horn.Play();
    }
    if (distance < kAlertRange && playerSpeed > kAlertSpeed) alertTimer = 1.0f;
  }
  if (hornTimer > 0) hornTimer -= 0.002f * ts;
  if (alertTimer > 0) alertTimer -= 0.01f * ts;

  // Speed, and the next path point once the front is close to this one.
  f32 targetSpeed = std::fabs(h) > kSlowTurn ? kTurnSpeed : kCruiseSpeed;
  // The target above was worked out from the old index, so the car steers at the new point from
  // the next step on.
  if (V3Distance(front, target) < kReachRadius) pathIndex = WrapPathIndex(direction == 0 ? pathIndex + 1 : pathIndex - 1);

  // Getting unstuck: a car that hardly moves for 3 s backs out at full opposite lock.
  if (speed < kStuckSpeed && !reversing && !g_raceHeld && !g_raceOver) {
    stuckTimer += 0.01f * ts;
    if (stuckTimer > kStuckTime) reversing = 1;
  } else if (speed >= kStuckSpeed && !reversing) {
    stuckTimer = 0;
  }
  if (reversing) {
    targetSpeed = kReverseSpeed;
    driveForce = -kDriveForce;
    // The lock is opposite to the heading error, which swings the nose towards the target while
    // backing. An error of exactly 0 stays 0 and the car backs out straight.
    if (h < 0)
      h = kFullLock;
    else if (h > 0)
      h = -kFullLock;
    // The timer falls twice as fast as it rose, so 3 s of being stuck give about 1.5 s of
    // reversing.
    stuckTimer -= 0.02f * ts;
    if (stuckTimer <= 0) {
      reversing = 0;
      stuckTimer = 0;
    }
  }
  // Not an else: in the step that ends a reverse this runs too. targetSpeed is still -40 there, so
  // the brake branch is taken and a car rolling backwards is pushed forwards.
  if (!reversing) {
    if (speed < targetSpeed) {
      driveForce = kDriveForce;
    } else {
      // A brake against the motion, soft at a crawl.
      driveForce = movingSign > 0 ? -kDriveForce : kDriveForce;
      // Against targets of 4 and 8 a speed below 1 never gets here, so this applies only in the
      // step that ends a reverse. At speed 0.25 the force is halved to 60.
      if (speed < 1.0f) driveForce *= std::sqrt(speed);
    }
  }
  // An error of 0.4 steers by 0.3; from about 0.93 on the wheels are at full lock.
  steering = std::clamp(kSteerGain * h, -kMaxSteer, kMaxSteer);
}

// Sums the forces and torques of the four wheels and the drag, then hands them to the controller
// once. It reads the steering and driveForce that Update left behind.
void CityCar::PhysicsStep(neRigidBodyController* controller) {
  neRigidBody* b = controller->GetRigidBody();
  const neT3 pose = b->GetTransform();
  const neV3 position = pose.pos;
  const neV3 col0 = pose.rot[0];
  const f32 steer = steering;
  wheelDirection = col0 * std::cos(steer) - pose.rot[2] * std::sin(steer);
  const f32 ts = g_timeScale;

  neV3 force = neV3::Make(0, 0, 0);
  neV3 torque = neV3::Make(0, 0, 0);
  // The arm runs from the body's position to the point where the force acts, in world axes.
  auto apply = [&](const neV3& f, const neV3& arm) {
    force += f;
    torque += arm.Cross(f);
  };

  b->BeginIterateSensor();
  for (int i = 0; i < 4; ++i) {
    const neSensor* sensor = b->GetNextSensor();
    if (!sensor) break;
    const bool front = i < 2;
    const f32 depth = sensor->GetDetectDepth();
    // The ray starts 0.25 below the body's origin and is 1 long, so this is how far below the
    // origin the ground was met. It is set before the contact test, so a wheel with depth 0 hangs
    // at the full 1.25.
    wheelCompression[i] = kWheelHang - depth;
    if (!(depth > 0)) continue;
    const neV3 n = sensor->GetDetectNormal();
    const neV3 arm = pose * sensor->GetLinePos() - position;
    const neV3 vr = b->GetVelocityAtPoint(arm);

    apply(n * ((front ? kFrontSpring : kRearSpring) * std::max(depth - kSpringSlack, 0.0f)), arm);
    const f32 rollSign = std::fabs(HeadingDeltaNormalized(vr, wheelDirection)) < kHalfPi ? 1.0f : -1.0f;
    // Works both ways: it also pulls the body back while the wheel is rebounding, which stops it
    // bouncing on the springs.
    apply(n * (-vr.Dot(n) * kDamper), arm);
    const neV3 ground = vr - n * vr.Dot(n);

    const neV3& rolling = front ? wheelDirection : col0;
    const f32 spin = wheelSpin[i] - std::fabs(vr.Dot(rolling)) * kSpinPerUnit * rollSign * ts;
    wheelSpin[i] = std::fmod(spin, 360.0f);  // a drawn angle: whole turns add nothing but lost precision
    const neV3 lateral = ground - rolling * ground.Dot(rolling);

    // Springs and dampers act at the mount, but grip and drive act where the tyre meets the
    // ground, so they also make the body pitch and roll.
    const neV3 contactArm = sensor->GetDetectContactPoint() - position;
    const f32 slide = V3Length(lateral);
    // Grip does not grow with the slide above 1. Below it the square root eases it off, 150 at a
    // slide of 0.25, so it does not flip between full forces around zero.
    if (slide > 0) apply(V3Normalized(lateral) * (slide < 1.0f ? -kGrip * std::sqrt(slide) : -kGrip), contactArm);
    // Each rear wheel on the ground gets the whole driveForce, so 120 pushes the car with 240; a
    // wheel in the air adds nothing.
    if (!front) apply(V3Normalized(col0) * driveForce, contactArm);
  }

  // Drag above walking pace, and a rolling resistance that turns into a firm hold at a crawl
  // (it fades to nothing at rest, so a car setting off still pulls away).
  const neV3 v = b->GetVelocity();
  const f32 speed = V3Length(v);
  if (speed > 0) {
    const neV3 dir = v / speed;
    if (speed > 1.0f) force -= dir * (kDrag * std::pow(speed, kDragExponent));
    // The hold peaks just under 200 as the speed nears 1, less than the 240 of two driven wheels,
    // so the car can pull through it. At 1 it drops to 0.12.
    if (speed < 1.0f)
      force -= dir * (kCrawlResistance * speed * speed);
    else
      force -= dir * (kRollingResistance * speed);
  }

  controller->SetControllerForce(force);
  controller->SetControllerTorque(torque);
}

void CityCar::TakeStepCopy(bool exists) {
  CityCarLook& l = lookSnap;
  l.exists = exists ? 1 : 0;
  l.kind = kind;
  l.variant = variant;
  for (int i = 0; i < 4; ++i) {
    l.wheelCompression[i] = wheelCompression[i];
    l.wheelSpin[i] = wheelSpin[i];
  }
  l.steering = steering;
  l.headlightLevel = headlightLevel;
  l.leftIndicatorLevel = leftIndicatorLevel;
  l.rightIndicatorLevel = rightIndicatorLevel;
}

void CityCar::TakeFrameCopy() { lookDraw = lookSnap; }

// [SECTION] Traffic management

int ActiveCityCarCount() {
  if (!(g_settings.cityTraffic > 0) || g_netRole != NetRole::Offline) return 0;
  // The clamp lets callers use the result directly as a bound for indexing g_cityCars.
  return std::clamp<int>(g_extraVehicleCount, 0, kCityCarCount);
}

neV3 CityLanePoint(std::int32_t p, std::int32_t q) {
  const neV3 at = g_racePath[WrapPathIndex(p)].position;
  // Coming from (90, 0, 0) to (100, 0, 0) the lane point is about (100, 0, 8); coming from (110,
  // 0, 0) it is about (100, 0, -8). If both indices wrap to one point, the path point itself is
  // returned.
  neV3 way = V3Normalized(at - g_racePath[WrapPathIndex(q)].position);
  RotateAboutY(way, -1.5707f);
  return at + way * kLaneOffset;
}

namespace {

// Keeps the city-engine sound on the nearest car, fading in again when that car changes.
void SoundNearestCar(int count) {
  const int nearest = std::clamp<int>(g_nearestCityCar, 0, count - 1);
  if (g_soundedCityCar != nearest) {
    g_soundedCityCar = nearest;
    g_cityEngineGain = 0;
  }
  const neRigidBody* b = g_cityCars[nearest].body;
  if (!b) return;
  const neV3 p = b->GetPos();
  const neV3 v = b->GetVelocity();
  g_sndCityEngine.SetPositionVelocity(p[0], p[1], p[2], v[0], v[1], v[2]);
  g_sndCityEngine.SetPitch(std::clamp(0.3f + 0.07f * std::min(V3Length(v), 8.0f), 0.15f, 3.0f));
  // Full gain is reached after about 30 units of time scale, roughly 0.3 s.
  g_cityEngineGain = std::min(g_cityEngineGain + 0.033f * g_timeScale, 1.0f);
  g_sndCityEngine.SetGain(g_cityEngineGain);
}

// Moves car k to a free lane 190..240 ahead of the player, if the path has one; true if moved.
bool MoveAheadOfPlayer(int k, int count, const neV3& playerPos) {
  const std::int32_t last = PathLast();
  std::int32_t j = WrapPathIndex(g_cars[0].nextCheckpoint);
  // Enough strides for about one lap: with last = 100 it is 105 / 6 = 17 tries. Starting at the
  // player's next checkpoint, the first hit is the earliest sampled point ahead in path order.
  const std::int32_t tries = std::max<std::int32_t>(1, (last + kSearchStride - 1) / kSearchStride);
  std::int32_t found = -1;
  for (std::int32_t t = 0; t < tries; ++t) {
    const f32 d = V3Distance(playerPos, g_racePath[j].position);
    if (d > kPlaceNear && d < kPlaceFar) {
      found = j;
      break;
    }
    j += kSearchStride;
    if (j > last) j = 0;
  }
  if (found < 0) return false;
  const neV3 spot = g_racePath[found].position;
  // One car too close to the spot ends the attempt; no second spot is tried. The car stays far
  // away and gets another chance in a later step.
  for (int m = 0; m < count; ++m)
    if (m != k && g_cityCars[m].body && V3Distance(g_cityCars[m].body->GetPos(), spot) < kPlaceClearance) return false;

  CityCar& car = g_cityCars[k];
  car.direction = std::rand() % 2;
  const std::int32_t step = car.direction == 0 ? 1 : -1;
  // With found = 20 and direction 1 the car starts in the lane of point 20 as seen from 21 and
  // faces that of 19. Update then computes the same target, so the car sets off already lined up.
  const std::int32_t next = WrapPathIndex(found + step);
  const neV3 start = CityLanePoint(found, found - step);
  const neV3 aim = CityLanePoint(next, found);
  car.Place(start, V3Normalized(aim - start));
  car.pathIndex = next;
  car.farAway = 0;
  return true;
}

}  // namespace

void ManageTraffic() {
  const int count = ActiveCityCarCount();
  const neRigidBody* player = g_cars[0].body;
  if (count == 0 || !player) return;
  const neV3 playerPos = player->GetPos();
  bool moved = false;
  f32 nearest = 100000.0f;
  for (int k = 0; k < count; ++k) {
    CityCar& car = g_cityCars[k];
    if (car.body) {
      const f32 d = V3Distance(playerPos, car.body->GetPos());
      car.farAway = d > kFarAway ? 1 : 0;
      if (d < nearest) {
        nearest = d;
        g_nearestCityCar = k;
      }
    }
    // Called at the last car, when all distances are known, and before that car may itself be
    // moved.
    if (k == count - 1) SoundNearestCar(count);
    if (car.body && car.farAway && !moved) moved = MoveAheadOfPlayer(k, count, playerPos);
  }
}

void TakeCityCarStepCopies() {
  const int count = ActiveCityCarCount();
  // Runs over the whole array, so cars past the active count are marked as not existing and do not
  // keep an old look.
  for (int k = 0; k < kCityCarCount; ++k) g_cityCars[k].TakeStepCopy(k < count && g_cityCars[k].body != nullptr);
}

void TakeCityCarFrameCopies() {
  for (CityCar& car : g_cityCars) car.TakeFrameCopy();
}

CityCar* CityCarOf(const neRigidBody* body) {
  if (!body) return nullptr;
  const std::uintptr_t data = body->GetUserData();
  const auto first = reinterpret_cast<std::uintptr_t>(&g_cityCars[0]);
  const auto end = reinterpret_cast<std::uintptr_t>(&g_cityCars[kCityCarCount]);
  // Other bodies may carry any user data, so the value is only compared as a number and never
  // followed. The lower bound is tested first, which keeps the subtraction from wrapping.
  if (data < first || data >= end || (data - first) % sizeof(CityCar) != 0) return nullptr;
  return &g_cityCars[(data - first) / sizeof(CityCar)];
}

// One callback object serves every city car, so the car is looked up from the body. The time step
// goes unused: PhysicsStep works with g_timeScale.
void CityCarControllerCallback::RigidBodyControllerCallback(neRigidBodyController* controller, f32) {
  if (CityCar* car = CityCarOf(controller->GetRigidBody())) car->PhysicsStep(controller);
}
