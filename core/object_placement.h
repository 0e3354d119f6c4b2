// How a race's placement model stands for its street objects; the world cells and the race's
// street objects number them the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model_loaders.h"
#include "core/sbm_model.h"

inline constexpr int kStreetObjectCapacity = 1000;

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
