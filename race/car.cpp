/*
 * Holds the fixed array of cars and builds each one's physics body: a box chassis, four corner
 * spheres, four downward line sensors and a shared controller. The body's user data stores the
 * car's address, which lets a physics callback find its car again and run the wheel step. Drawn
 * state moves in two stages, from live fields to Snap and from Snap to Draw.
 */
#include "race/car.h"

#include <algorithm>
#include <cstdlib>

#include "core/vector_math.h"
#include "race/game_tables.h"
#include "race/physics_world.h"

Car g_cars[kCarCount];
CarControllerCallback g_carControllerCallback;

namespace {

constexpr f32 kCarMass = 100.0f;
// A table value of 1.67 becomes 0.77 units from the centre.
constexpr f32 kWheelBaseScale = 0.77f / 1.67f;  // wheel-base table value -> distance from the centre
constexpr f32 kCornerZ = 1.25f;

neT3 Offset(f32 x, f32 y, f32 z) {
  neT3 t;
  t.SetIdentity();
  t.pos = neV3::Make(x, y, z);
  return t;
}

}  // namespace

Car::Car() {
  headlight = 1.0f;
  forceMultiplier = 1.0f;
  nitroBoost = 1.0f;
  nitro = 100.0f;
  // Gives 0.00 to 1.99 in steps of 0.01, so cars don't all start in the same phase.
  revPhase = static_cast<f32>(std::rand() % 200) * 0.01f;
  startRotation.SetIdentity();
  rotation.SetIdentity();
}

Car::~Car() = default;

void Car::CreateBody(neSimulator* simulator, const neV3* startPos, const neV3* startDir) {
  neRigidBody* b = simulator->CreateRigidBody();
  b->SetSleepingParameter(0.01f);

  neGeometry* chassis = b->AddGeometry();
  chassis->SetBoxSize(6.5f, 1.4f, 2.9f);
  neT3 chassisAt = Offset(0, 0.05f, 0);
  chassis->SetTransform(chassisAt);
  chassis->SetMaterialIndex(static_cast<s32>(PhysicsMaterial::CarBody));

  // The wheel-base table has a row for every model 0..17; anything else uses the nearest row.
  const int row = std::clamp<int>(model, 0, kCatalogueSize - 1);
  const f32 frontX = g_carWheelBase[row][0] * kWheelBaseScale;
  const f32 rearX = -(g_carWheelBase[row][1] * kWheelBaseScale);
  // The order must follow the wheel numbering, front +z, front -z, rear +z, rear -z, because the
  // sensors are added from this same array.
  const neV3 corners[kWheelCount] = {neV3::Make(frontX, 0, kCornerZ), neV3::Make(frontX, 0, -kCornerZ),
                                     neV3::Make(rearX, 0, kCornerZ), neV3::Make(rearX, 0, -kCornerZ)};
  for (const neV3& c : corners) {
    neGeometry* sphere = b->AddGeometry();
    sphere->SetSphereDiameter(0.4f);
    // The sphere's centre is 0.65 below the origin and its radius 0.2, so it reaches down to
    // -0.85, below the chassis box's bottom at -0.65.
    neT3 at = Offset(c[0], -0.65f, c[2]);
    sphere->SetTransform(at);
    sphere->SetMaterialIndex(static_cast<s32>(PhysicsMaterial::CarCorner));
  }
  b->UpdateBoundingInfo();

  // Sensor i is wheel i of the wheel step.
  for (const neV3& c : corners) b->AddSensor()->SetLineSensor(neV3::Make(c[0], -0.25f, c[2]), neV3::Make(0, -1, 0));
  b->AddController(&g_carControllerCallback, 0);
  b->UpdateBoundingInfo();

  // The inertia comes from a box at three quarters of these dimensions, which makes the body
  // easier to turn than a full-size box of the same mass.
  b->SetInertiaTensor(neBoxInertiaTensor(6.5f * 0.75f, 1.5f * 0.75f, 2.9f * 0.75f, kCarMass));
  b->SetMass(kCarMass);
  // The address stays valid because g_cars is a static array; RacingCarOf depends on that.
  b->SetUserData(reinterpret_cast<std::uintptr_t>(this));
  b->SetCollisionID(0);
  body = b;

  // The front wheels lie towards +x, so the grid heading is measured against that axis.
  const f32 yaw = -HeadingDeltaNormalized(*startDir, neV3::Make(1, 0, 0));
  neM3 turn;
  turn.RotateXYZ(neV3::Make(0, yaw, 0));
  b->SetRotation(turn);
  b->SetPos(*startPos);

  // Replaces the 100 set by the constructor, so each race starts from zero.
  nitro = 0;
  nitroExhausted = 0;
  nitroFlameDraw = 0;
  speedFactorDraw = 0;
  revPhase = 1.0f + static_cast<f32>(std::rand() % 200) * 0.01f;
  progress = 0;
  forceMultiplier = 1.0f;
  slide = 0;
  burnout = 0;
  for (int w = 0; w < kWheelCount; ++w) {
    // All three copies are cleared together, so a frame drawn before the next step copy doesn't
    // use an index from the previous race.
    skidWrite[w] = skidWriteSnap[w] = skidWriteDraw[w] = 0;
    smokeWrite[w] = 0;
    skidding[w] = 0;
    smoking[w] = 0;
  }
  trapBest = 0;
  trapSum = 0;
  trapCount = 0;
  trapAverage = 0;
  arrest = 0;
  bustedCount = 0;
}

// Has to run before TakeFrameCopy for a frame to see the newest step. A drawn field crossing this
// way needs a line in both methods.
void Car::TakeStepCopy() {
  std::copy(std::begin(wheelDrop), std::end(wheelDrop), wheelDropSnap);
  std::copy(std::begin(wheelSpin), std::end(wheelSpin), wheelSpinSnap);
  std::copy(std::begin(skidWrite), std::end(skidWrite), skidWriteSnap);
  velocitySnap = velocity;
  speedFactorSnap = speedFactor;
  nitroFlameSnap = nitroFlame;
  recoveryFlashSnap = recoveryFlash;
}

void Car::TakeFrameCopy() {
  std::copy(std::begin(wheelDropSnap), std::end(wheelDropSnap), wheelDropDraw);
  std::copy(std::begin(wheelSpinSnap), std::end(wheelSpinSnap), wheelSpinDraw);
  std::copy(std::begin(skidWriteSnap), std::end(skidWriteSnap), skidWriteDraw);
  velocityDraw = velocitySnap;
  speedFactorDraw = speedFactorSnap;
  nitroFlameDraw = nitroFlameSnap;
  recoveryFlashDraw = recoveryFlashSnap;
}

Car* RacingCarOf(const neRigidBody* body) {
  if (!body) return nullptr;
  // User data also holds city cars and street-object numbers: only an address inside g_cars counts.
  const std::uintptr_t data = body->GetUserData();
  const auto first = reinterpret_cast<std::uintptr_t>(&g_cars[0]);
  const auto end = reinterpret_cast<std::uintptr_t>(&g_cars[kCarCount]);
  // The remainder test rejects addresses inside a car: first + 2 * sizeof(Car) gives g_cars[2],
  // one byte more gives null.
  if (data < first || data >= end || (data - first) % sizeof(Car) != 0) return nullptr;
  return &g_cars[(data - first) / sizeof(Car)];
}

void CarControllerCallback::RigidBodyControllerCallback(neRigidBodyController* controller, f32) {
  // One callback object serves every car, so the car is looked up from the body on each call.
  if (Car* car = RacingCarOf(controller->GetRigidBody())) car->PhysicsStep(controller);
}
