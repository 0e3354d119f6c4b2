// The breakable street objects of each race, placed along its own route on the sidewalks next to
// the lanes: signs and traffic posts toward the corners, bins, benches, boards, columns, bus
// shelters, kiosks, skips, barriers and fence panels between; none in the lanes, the junctions or
// the start grid. One triangle per object in the group of its kind.
#pragma once

#include <vector>

#include "tools/city_plan.h"
#include "tools/model_builder.h"
#include "tools/race_routes.h"

inline constexpr int kStreetObjectKinds = 22;
inline constexpr int kMostStreetObjects = 1000;

struct PlacedObject {
  int kind = 0;
  float x = 0, z = 0;      // base point on the sidewalk
  float ex = 1, ez = 0;    // the object's +x in the ground plane, unit length
};

std::vector<PlacedObject> PlaceRaceObjects(const CityPlan& plan, const RaceRoute& route, int track);
// The placement model of a race: 22 groups, one triangle per object (corner 0 the base point,
// corner 1 one unit along the object's +x, corner 2 one unit above the base).
void RaceObjectModel(const std::vector<PlacedObject>& objects, ModelBuilder& model);
