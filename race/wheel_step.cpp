// The wheel step of a racing car, run by its controller in every physics sub-step: the four line
// sensors become spring, damper, grip and drive forces, plus the speed resistance; the same pass
// turns the drawn wheels, smooths the drawn steering, keeps the place in the race and lays skid
// marks and tyre smoke.
//
// [SECTION] Skid marks and tyre smoke
// [SECTION] The wheel step
#include "race/wheel_step.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/frame_timing.h"
#include "core/vector_math.h"
#include "race/race_rules.h"

SkidSegment g_skidMarks[kRaceCarCount][kWheelCount][kSkidSegmentsPerWheel];
SmokePuff g_tyreSmoke[kRaceCarCount][kWheelCount][kSmokePuffsPerWheel];

namespace {

constexpr f32 kFrontSpring = 2000.0f;
constexpr f32 kRearSpring = 3000.0f;
constexpr f32 kSpringSlack = 0.15f;  // the first part of the sensor depth carries no load
constexpr f32 kDamper = 250.0f;
constexpr f32 kWheelHang = 1.25f;
constexpr f32 kSpinPerUnit = 0.7068583f;  // degrees of drawn wheel per unit rolled and frame factor
constexpr f32 kFrontGrip = 250.0f;
constexpr f32 kRearGrip = 230.0f;
constexpr f32 kHalfPi = 1.570796f;
constexpr f32 kSkewTurn = 2.35f;

// The speed resistance. Above kDragOnsetSpeed the drag acts; it is stronger than any drive force
// there, so this is the top speed of every car: high enough for fifth gear (from 28.3) and for a
// car to reach it on a straight of a few hundred units, and the speed the computer drivers aim for.
constexpr f32 kDragOnsetSpeed = 32.0f;
constexpr f32 kDrag = 0.004f;
constexpr f32 kDragExponent = 3.5f;
constexpr f32 kRollingResistance = 0.12f;
// Below this speed a strong resistance takes the place of the rolling one, so that a car left
// alone comes to rest instead of creeping.
constexpr f32 kCreepSpeed = 1.0f;
constexpr f32 kCreepResistance = 100.0f;

constexpr f32 kMarkHalfWidth = 0.25f;
constexpr f32 kMarkStep = 0.25f;         // a mark grows once the wheel has moved this far
constexpr f32 kMarkThreshold = 0.001f;   // opacity (and smoke intensity) below which nothing is laid
constexpr int kMostPerCall = 20;         // skid segments, and smoke puffs, per wheel and call
constexpr f32 kPuffInterval = 0.04f;

// Moves value towards target by at most step, without passing it.
f32 Approach(f32 value, f32 target, f32 step) {
  if (value < target) return std::min(value + step, target);
  if (value > target) return std::max(value - step, target);
  return value;
}

neV3 Lerp(const neV3& a, const neV3& b, f32 t) { return a + (b - a) * t; }

neV3 Normalized(neV3 v) { return v.Normalize(); }

// The forward axis turned about the body's up axis by a (positive to the left).
neV3 TurnedForward(const neM3& r, f32 a) { return r[0] * std::cos(a) - r[2] * std::sin(a); }

// The rear wheels' rolling direction: the forward axis turned towards the counter-steered skew
// while the wheel point slides sideways faster than 2.
neV3 RearRollDirection(const neV3& forward, const neV3& skew, f32 steer, f32 slideSpeed, f32 ts) {
  const f32 share = 2.0f * (0.032f * ts + 0.133f) * std::fabs(steer) * std::clamp(slideSpeed - 2.0f, 0.0f, 1.0f);
  return Normalized(forward + Normalized(skew) * share);
}

}  // namespace

// [SECTION] Skid marks and tyre smoke

namespace {

// Lays the skid mark of one wheel from its last end to the emission point p, across t.
void LaySkidMark(Car& car, int carSlot, int w, const neV3& p, const neV3& t, f32 a) {
  if (!car.skidding[w] && a > kMarkThreshold) {
    car.skidding[w] = 1;
    car.skidLast[w] = p;
    car.skidLeft[w] = p - t * kMarkHalfWidth;
    car.skidRight[w] = p + t * kMarkHalfWidth;
    car.skidAlpha[w] = 0;
  }
  const f32 dist = V3Length(p - car.skidLast[w]);
  if (car.skidding[w] && dist > kMarkStep) {
    const int segments = std::clamp(static_cast<int>(std::floor(dist)), 1, kMostPerCall);
    const neV3 left = p - t * kMarkHalfWidth;
    const neV3 right = p + t * kMarkHalfWidth;
    SkidSegment* ring = g_skidMarks[carSlot][w];
    neV3 newerLeft = car.skidLeft[w], newerRight = car.skidRight[w];
    for (int j = 1; j <= segments; ++j) {
      const f32 u = static_cast<f32>(j) / static_cast<f32>(segments);
      const f32 v = static_cast<f32>(j - 1) / static_cast<f32>(segments);
      SkidSegment& s = ring[std::clamp(car.skidWrite[w], 0, kSkidSegmentsPerWheel - 1)];
      newerLeft = Lerp(car.skidLeft[w], left, u);
      newerRight = Lerp(car.skidRight[w], right, u);
      s.corner[0] = newerLeft;
      s.corner[1] = newerRight;
      s.corner[2] = Lerp(car.skidRight[w], right, v);
      s.corner[3] = Lerp(car.skidLeft[w], left, v);
      s.alpha[0] = car.skidAlpha[w] + (a - car.skidAlpha[w]) * u;
      s.alpha[1] = car.skidAlpha[w] + (a - car.skidAlpha[w]) * v;
      car.skidWrite[w] = (car.skidWrite[w] + 1) % kSkidSegmentsPerWheel;
    }
    car.skidLast[w] = p;
    car.skidLeft[w] = newerLeft;
    car.skidRight[w] = newerRight;
    car.skidAlpha[w] = a;
  }
  if (car.skidding[w] && a <= kMarkThreshold) car.skidding[w] = 0;
}

// Emits the tyre smoke of one wheel at sp: by distance while the wheel moves, else by time.
void EmitTyreSmoke(Car& car, int carSlot, int w, const neV3& sp, const neV3& contactVelocity, f32 intensity,
                   const neV3& drift, f32 ts) {
  if (!car.smoking[w] && intensity > kMarkThreshold) {
    car.smokeTimer[w] = 0;
    car.smoking[w] = 1;
    car.smokeLast[w] = sp;
    car.smokeVelocity[w] = contactVelocity;
  }
  const f32 d2 = V3Length(sp - car.smokeLast[w]);
  car.smokeTimer[w] += 0.0025f * ts;
  if (car.smoking[w] && intensity > kMarkThreshold && (d2 > 0.5f || car.smokeTimer[w] > kPuffInterval)) {
    int puffs = 0;
    if (d2 > 0.5f) {
      puffs = std::clamp(static_cast<int>(std::floor(2.0f * d2)), 1, kMostPerCall);
    } else {
      while (car.smokeTimer[w] > kPuffInterval && puffs < kMostPerCall) {
        ++puffs;
        car.smokeTimer[w] -= kPuffInterval;
      }
      // Time piled up while the wheel was moving fast is not made up in one burst.
      if (car.smokeTimer[w] > kPuffInterval) car.smokeTimer[w] = std::fmod(car.smokeTimer[w], kPuffInterval);
    }
    SmokePuff* pool = g_tyreSmoke[carSlot][w];
    for (int k = 1; k <= puffs; ++k) {
      const f32 share = static_cast<f32>(k) / static_cast<f32>(puffs);
      neV3 at = car.smokeLast[w] + (sp - car.smokeLast[w]) * share;
      for (int axis = 0; axis < 3; ++axis) at[axis] += static_cast<f32>(std::rand() % 2000 - 1000) * 0.001f * 0.25f;
      SmokePuff& puff = pool[std::clamp(car.smokeWrite[w], 0, kSmokePuffsPerWheel - 1)];
      puff.position = at;
      puff.drift = drift;
      puff.birthAge = 0.000625f * ts * (1.0f - share);
      puff.strength = std::min(intensity, 1.0f);
      puff.serial.Store(puff.serial.Load() + 1);
      car.smokeWrite[w] = (car.smokeWrite[w] + 1) % kSmokePuffsPerWheel;
    }
    car.smokeLast[w] = sp;
    car.smokeVelocity[w] = contactVelocity;
  }
  if (car.smoking[w] && intensity <= kMarkThreshold) car.smoking[w] = 0;
}

}  // namespace

// [SECTION] The wheel step

void Car::PhysicsStep(neRigidBodyController* controller) {
  neRigidBody* b = controller->GetRigidBody();
  const f32 ts = g_timeScale;
  const int ownSlot = slot;
  // Only racing slots have rings; a car outside them still gets its forces.
  const int traceSlot = ownSlot >= 0 && ownSlot < kRaceCarCount ? ownSlot : -1;

  position = b->GetPos();
  rotation = b->GetRotationM3();
  angularVelocity = b->GetAngularVelocity();
  angularMomentum = b->GetAngularMomentum();
  const neT3 pose = b->GetTransform();
  const neM3& r = rotation;

  place = PlaceFromProgress(*this);

  const f32 speedTarget = std::clamp(V3Length(velocity) * 0.075f - 1.0f, 0.0f, 1.0f);
  speedFactor = std::min(Approach(speedFactor, speedTarget, 0.005f * ts), 1.0f);
  steerSmoothed = std::clamp(Approach(steerSmoothed, steer, 0.02f * ts), -0.7f, 0.7f);

  frontHeading = TurnedForward(r, steer);
  const neV3 skew = TurnedForward(r, -kSkewTurn * steer);
  neV3 flat = r[0];
  flat[1] = 0;
  flatForward = Normalized(flat);
  const neV3 forward = Normalized(r[0]);

  neV3 force = neV3::Make(0, 0, 0);
  neV3 torque = neV3::Make(0, 0, 0);
  auto apply = [&](const neV3& f, const neV3& arm) {
    force += f;
    torque += arm.Cross(f);
  };

  b->BeginIterateSensor();
  for (int i = 0; i < kWheelCount; ++i) {
    const neSensor* sensor = b->GetNextSensor();
    if (!sensor) break;
    const bool front = i < 2;
    const f32 depth = sensor->GetDetectDepth();
    wheelDrop[i] = kWheelHang - depth;
    if (!(depth > 0)) {
      skidding[i] = 0;
      continue;
    }
    const neV3 n = sensor->GetDetectNormal();
    const neV3 c = sensor->GetDetectContactPoint();
    const neV3 arm = pose * sensor->GetLinePos() - position;
    const neV3 vr = b->GetVelocityAtPoint(arm);

    apply(n * ((front ? kFrontSpring : kRearSpring) * std::max(depth - kSpringSlack, 0.0f)), arm);
    const f32 rollSign = std::fabs(HeadingDeltaNormalized(vr, frontHeading)) < kHalfPi ? 1.0f : -1.0f;
    apply(n * (-vr.Dot(n) * kDamper), arm);
    const neV3 ground = vr - n * vr.Dot(n);

    neV3 lateral;
    bool spinsOverGround = false;  // the rear wheel turns faster than the road passes under it
    if (front) {
      lateral = ground - frontHeading * ground.Dot(frontHeading);
      const f32 rolling = std::fabs(vr.Dot(frontHeading));
      wheelSpin[i] -= rolling * kSpinPerUnit * rollSign * ts;
    } else {
      const f32 roll = std::fabs(vr.Dot(forward)) * kSpinPerUnit * rollSign * ts;
      f32 driveSpin = 0;
      if (gear == 1) driveSpin = kSpinPerUnit * 10.0f * launch * ts;
      if (gear == -1) driveSpin = -kSpinPerUnit * 10.0f * launch * ts;
      driveSpin = std::fabs(roll) < std::fabs(driveSpin) ? driveSpin - roll : 0.0f;
      wheelSpin[i] -= roll + driveSpin;
      // The slip driveSpin / roll above 1; a wheel that does not roll slips whenever it spins forward.
      spinsOverGround = roll != 0 ? driveSpin / roll > 1.0f : driveSpin > 0;
      const neV3 d = RearRollDirection(forward, skew, steer, V3Length(ground), ts);
      lateral = ground - d * ground.Dot(d);
    }

    const neV3 contactArm = c - position;
    const f32 slideSpeed = V3Length(lateral);
    if (slideSpeed > 0) {
      const f32 grip = slideSpeed < 1.0f ? kRearGrip * std::sqrt(slideSpeed) : (front ? kFrontGrip : kRearGrip);
      apply(Normalized(lateral) * -grip, contactArm);
    }
    if (!front) apply(RearRollDirection(forward, skew, steer, slideSpeed, ts) * driveForce, contactArm);

    // Traces: 0.07 towards the car's centre line and 0.05 above the road.
    const neV3 inward = r[2] * (i == 0 || i == 2 ? -0.07f : 0.07f);
    const neV3 p = c + inward + neV3::Make(0, 0.05f, 0);
    const neV3 vc = b->GetVelocityAtPoint(contactArm);
    const neV3 across = Normalized(n.Cross(Normalized(vc)));
    const f32 q = std::clamp(V3Length(vc) - 1.0f, 0.0f, 1.0f);
    const f32 intensity = front ? std::min(slide, 0.5f) : std::min(0.5f * slide + burnout, 1.0f);
    neV3 drift = neV3::Make(0, 0, 0);
    // Burnout smoke blows backwards only while the car hardly moves.
    if (!front && spinsOverGround && q != 1.0f) {
      if (gear == 1) drift = forward * -5.0f;
      if (gear == -1) drift = forward * 5.0f;
    }
    if (traceSlot >= 0) {
      LaySkidMark(*this, traceSlot, i, p, across, q * intensity);
      EmitTyreSmoke(*this, traceSlot, i, p + r[1] * 0.5f, vc, intensity, drift, ts);
    }
  }

  const neV3 bodyVelocity = b->GetVelocity();
  const f32 bodySpeed = V3Length(bodyVelocity);
  // Sideways is across the car: the part of the velocity along the body's up axis (a pitching
  // car, a bump, a landing) is no slide, and counting it laid smoke on straight roads.
  const f32 sideways = std::fabs(bodyVelocity.Dot(Normalized(r[2])));
  slipRatio = sideways / (bodySpeed > 0.001f ? bodySpeed : 0.001f);

  if (bodySpeed > 0) {
    const neV3 dir = bodyVelocity / bodySpeed;
    if (bodySpeed > kDragOnsetSpeed) force -= dir * (kDrag * std::pow(bodySpeed, kDragExponent));
    if (bodySpeed < kCreepSpeed)
      force -= dir * kCreepResistance;
    else
      force -= dir * (kRollingResistance * bodySpeed);
  }

  controller->SetControllerForce(force);
  controller->SetControllerTorque(torque);
  crashCooldown += 0.005f * ts;
}
