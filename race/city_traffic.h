// City traffic: up to four slow vehicles on the race path, bodies of the race's physics world.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/physics.h"

inline constexpr int kCityCarCount = 4;

class CityCar {
 public:
  virtual ~CityCar();

  // The body, parked at position: one body box of its kind, four wheel sensors and the wheel
  // controller. The kind must be set before.
  void CreateBody(neSimulator* world, neV3 position);
  void Update(f32 timeScale);
  void PhysicsStep(neRigidBodyController* controller);

  neRigidBody* body = nullptr;
  Shared<f32> wheelCompression[4];
  f32 driveForce = 0;
  Shared<f32> steering{0};
  Shared<f32> wheelSpin[4];
  std::int32_t pathIndex = 0;
  Shared<std::int32_t> kind{0};     // 0 the smaller body, 1 the larger
  Shared<std::int32_t> variant{0};  // the model drawn is kind + 2 x variant
  f32 stuckTimer = 0;               // also set to 2.0 by a racing car's corner touching its body
  std::uint8_t reversing = 0;
  std::int32_t direction = 0;
  neV3 wheelDirection{};
  std::uint8_t farAway = 0;
  f32 indicatorLeft = 0;
  f32 indicatorRight = 0;
  Shared<f32> headlightLevel{0};
  Shared<f32> leftIndicatorLevel{0};
  Shared<f32> rightIndicatorLevel{0};
  f32 hornTimer = 0;
  f32 alertTimer = 0;
  f32 blinkPhase = 0;
};

extern CityCar g_cityCars[kCityCarCount];

// Once per race step, offline with traffic on: city cars left far behind the player are moved ahead.
void ManageTraffic();

// The city car whose body this is (its user data), or null for any other body.
CityCar* CityCarOf(const neRigidBody* body);

class CityCarControllerCallback : public neRigidBodyControllerCallback {
 public:
  void RigidBodyControllerCallback(neRigidBodyController* controller, f32 timeStep) override;
};
extern CityCarControllerCallback g_cityCarControllerCallback;
