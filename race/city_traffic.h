// City traffic: up to four slow vehicles that drive the race path in its right-hand lanes, in
// either direction, as bodies of the race's physics world. They exist only offline with the
// city-traffic setting above 0. Everything here runs on the worker inside the race step, except
// the frame copy, which the race frame takes at the hand-over.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/physics.h"

inline constexpr int kCityCarCount = 4;

// What the drawing needs of one city car: the race step copies it (lookSnap) and the race frame
// copies that (lookDraw), so a frame always draws the fields of one finished step.
struct CityCarLook {
  std::uint8_t exists = 0;  // 1 while the car has a body in the race's world and is driven
  std::int32_t kind = 0;
  std::int32_t variant = 0;
  f32 wheelCompression[4] = {};
  f32 wheelSpin[4] = {};  // degrees
  f32 steering = 0;       // radians, positive to the left
  f32 headlightLevel = 0;
  f32 leftIndicatorLevel = 0;  // the -z side; lamp group 1
  f32 rightIndicatorLevel = 0;  // the +z side; lamp group 2
};

class CityCar {
 public:
  virtual ~CityCar();

  // The body, parked at position: one body box of its kind, four wheel sensors and the wheel
  // controller. The kind must be set before.
  void CreateBody(neSimulator* world, neV3 position);
  // Puts the car at rest at position (raised by 0.5), its forward axis along heading in the
  // ground plane, and draws a new body variant.
  void Place(neV3 position, neV3 heading);
  // The per-step driver: lane target, indicators, lamps, horn, speed, getting unstuck, steering.
  void Update(f32 timeScale);
  // The wheel controller of one physics sub-step: springs, dampers, tyre grip, drive and drag.
  void PhysicsStep(neRigidBodyController* controller);
  // The step's copy of the drawn fields; exists says whether the car takes part in this step.
  void TakeStepCopy(bool exists);
  // The frame's copy of the step's copy. Only while the worker waits at the hand-over.
  void TakeFrameCopy();

  neRigidBody* body = nullptr;
  Shared<f32> wheelCompression[4];  // 1.25 minus the sensor depth: 0, 1 front, 2, 3 rear; 0 and 2 at +z
  f32 driveForce = 0;               // along the forward axis at each rear wheel
  Shared<f32> steering{0};          // -0.7..0.7, positive turns left
  Shared<f32> wheelSpin[4];         // degrees
  std::int32_t pathIndex = 0;       // the race-path point it drives to
  Shared<std::int32_t> kind{0};     // 0 the smaller body, 1 the larger
  Shared<std::int32_t> variant{0};  // the model drawn is kind + 2 x variant
  f32 stuckTimer = 0;               // also set to 2.0 by a racing car's corner touching its body
  std::uint8_t reversing = 0;
  std::int32_t direction = 0;  // 0 in path order, 1 against it
  neV3 wheelDirection{};       // world direction of the front wheels, each sub-step
  std::uint8_t farAway = 0;    // more than 250 from the player's car
  f32 indicatorLeft = 0;
  f32 indicatorRight = 0;
  Shared<f32> headlightLevel{0};
  Shared<f32> leftIndicatorLevel{0};  // the -z side
  Shared<f32> rightIndicatorLevel{0};
  f32 hornTimer = 0;
  f32 alertTimer = 0;
  f32 blinkPhase = 0;
  CityCarLook lookSnap;
  CityCarLook lookDraw;
};

extern CityCar g_cityCars[kCityCarCount];
// City-traffic vehicles of a race: twice the traffic level (set at start-up and by the options).
extern std::int32_t g_extraVehicleCount;
extern std::int32_t g_hornVariant;     // 0..2: which of the three horns every city car uses
extern std::int32_t g_nearestCityCar;  // nearest to the player in the last traffic step
extern std::int32_t g_soundedCityCar;  // the one the city-engine sound follows
extern f32 g_cityEngineGain;           // 0..1

// How many city cars take part in the race: g_extraVehicleCount (at most four) offline with
// traffic on, else 0. Of those, cars without a body are passed over.
int ActiveCityCarCount();
// The point 8 to the right of path point p, seen coming from path point q. Indices wrap.
neV3 CityLanePoint(std::int32_t p, std::int32_t q);

// Once per race step, offline with traffic on: the distances to the player, the city-engine
// sound on the nearest car, and one car left far from the player moved to a free lane ahead.
void ManageTraffic();
// The race step's copies of every city car's drawn fields (all four, whatever the role).
void TakeCityCarStepCopies();
// The race frame's copies of those.
void TakeCityCarFrameCopies();

// The city car whose body this is (its user data), or null for any other body.
CityCar* CityCarOf(const neRigidBody* body);

class CityCarControllerCallback : public neRigidBodyControllerCallback {
 public:
  void RigidBodyControllerCallback(neRigidBodyController* controller, f32 timeStep) override;
};
extern CityCarControllerCallback g_cityCarControllerCallback;
