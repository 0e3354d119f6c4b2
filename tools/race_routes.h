// The 30 race routes of the city: each the outline of a few neighbouring blocks, driven on the
// street centre lines with arcs through the junctions where it turns, sampled every 7 units at
// the path height, with checkpoints at the ends of the straights and the start mid-block.
#pragma once

#include <vector>

#include "core/data_files.h"
#include "tools/city_plan.h"

// A street segment between two neighbouring junctions.
struct StreetSegment {
  bool alongZ = false;  // on column line `line` between rows `at` and at + 1; else row line `line`
  int line = 0, at = 0;
  bool operator==(const StreetSegment&) const = default;
};

struct RaceRoute {
  std::vector<PathPoint> points;      // the path file's points; point 0 the start and finish
  std::vector<int> checkpoints;       // indices of the kind-1 points after point 0
  std::vector<StreetSegment> streets; // the segments driven, in driving order
  std::vector<int> units;             // the blocks it runs around
  float length = 0;                   // of the driven line
  int turns = 0;
  bool reversed = false;              // driven the other way round
};

inline constexpr int kRouteCount = 30;
inline constexpr float kPathSpacing = 7.0f;

// The routes of tracks 1..30 (index 0 is track 1), built on first use and shared read-only.
const std::vector<RaceRoute>& TheRaceRoutes();
