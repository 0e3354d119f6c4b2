// The generator's own look at the city before the game can draw it: a software renderer over the
// cell file's triangles that lights them roughly as the game's programs do at night (four nearest
// street lights, the headlight, self-lit windows, the distance fades, the glows), and a top-down
// map of the city with the race routes over it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/world_quadtree.h"
#include "tools/city_models.h"
#include "tools/race_routes.h"
#include "tools/raster.h"

struct CityScene {
  WorldModels world;
  std::vector<QuadCell> cells;
  std::map<std::string, Canvas> textures;  // by file name
  std::vector<Vec3> lights;                // the street-light table
};

// Builds the city, its cells and its pictures in memory.
std::unique_ptr<CityScene> BuildCityScene();

// The view from an eye toward a target, vertical field of view in degrees.
Canvas RenderStreetView(const CityScene& scene, Vec3 eye, Vec3 target, float fovDegrees, int width, int height);
// The showroom models as the garage scene draws them, without a car.
Canvas RenderGarageView(Vec3 eye, Vec3 target, int width, int height);
// The city from above, x to the right and +z up, with the routes drawn over it (all of them, or
// only `only` (0-based) when it is 0 or more).
Canvas RenderCityMap(const CityScene& scene, const std::vector<RaceRoute>& routes, int size, int only = -1);

// Writes the review pictures into a folder: map.png, tracks.png (each route on its own small
// map) and a few street-level views view_<track>_<n>.png. False with a message on failure.
bool WriteCityViews(const std::string& folder, std::string* error);
