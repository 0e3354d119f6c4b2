// Breakable street objects: up to 1000, each of up to ten bodies, asleep until a car comes near.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/physics.h"

inline constexpr int kStreetObjectCapacity = 1000;
inline constexpr int kStreetObjectBodies = 10;

class StreetObject {
 public:
  virtual ~StreetObject();

  // Builds the object's bodies at rest, inactive and weightless.
  void CreateBodies(neSimulator* world, std::int32_t id);

  Shared<neRigidBody*> bodies[kStreetObjectBodies];
  Shared<std::uint8_t> active{0};
  std::int32_t id = 0;
  Shared<std::int32_t> kind{0};
  std::int32_t partCount = 0;
  Shared<std::int32_t> bodyCount{0};
  neV3 restPosition{};
  neM3 rotation{};
  neV3 bodyOffsets[kStreetObjectBodies] = {};
  std::uint8_t moved[kStreetObjectBodies] = {};
  std::uint8_t settled = 0;
  Shared<f32> distanceSq{0};
  Shared<f32> soundTimer{0};  // seconds since its last impact sound; the drawing advances it too
};

extern StreetObject g_streetObjects[kStreetObjectCapacity];
extern std::int32_t g_streetObjectCount;
