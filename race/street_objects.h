// Breakable street objects: up to 1000, each of up to ten bodies, asleep until a car comes near.
#pragma once

#include <cstdint>

#include "core/model_loaders.h"
#include "core/sbm_model.h"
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

// Once per race step: wakes the objects a car comes near and puts quiet ones back to sleep.
void UpdateStreetObjects();

// The street objects a race's placement model stands for: one per triangle, group by group and
// in each group's triangle order, numbered from 0; the group number is the kind. Only groups
// 0..21 and the first kStreetObjectCapacity triangles stand for objects, so the numbering that
// the placement and the world cells share never runs past the object table. Calls
// visit(number, kind, triangle) for each.
template <class Visit>
void ForEachPlacedObject(const ModelBase& placement, Visit visit) {
  std::int32_t number = 0;
  constexpr auto kKinds = static_cast<std::size_t>(kStreetObjectKindCount);
  const std::size_t kinds = placement.groups.size() < kKinds ? placement.groups.size() : kKinds;
  for (std::size_t kind = 0; kind < kinds; ++kind)
    for (std::int32_t index : placement.groups[kind].triangleIndices) {
      if (number == kStreetObjectCapacity) return;
      visit(number++, static_cast<std::int32_t>(kind), placement.triangles[static_cast<std::size_t>(index)]);
    }
}

// Places the race's street objects from its placement model: each object stands at its
// triangle's first vertex, turned about the vertical so that its x axis runs along the first edge
// in the ground plane, at rest, without bodies, its sound timer at 10. Sets g_streetObjectCount.
void PlaceStreetObjects(const ModelBase& placement);
