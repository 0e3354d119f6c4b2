// The city's geometry: the five visual layers the cell file bins, the collision model and the
// street-light model, built from the city plan. Each visual layer has one group per material of
// its table (the detail layers use their main layer's table, with groups for the materials they
// draw); its triangles carry GL-convention texture coordinates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/world_quadtree.h"
#include "tools/city_plan.h"
#include "tools/model_builder.h"

// A material of a layer's table: texture and second texture (normal map; empty for layers that
// are not bump-drawn), file names in base/world/textures/.
struct WorldMaterial {
  std::string key;  // the name the builders ask for
  std::string texture, alphamap;
};

struct WorldLayerModel {
  std::vector<WorldMaterial> materials;  // the table written into the model file
  std::vector<int> groupMaterials;       // per group, its index into `materials`
  ModelBuilder mesh;                     // groups as above; never written as an .sbm itself
  // Makes the group of a material key current; -1 when the layer has no group for it.
  int Use(const std::string& key);
};

// Groups of the collision model (the game ignores them; the checks tell surfaces apart by them).
enum class CollisionGroup : int { Road = 0, Sidewalk, Kerb, Wall, Post, Ground };
inline constexpr int kCollisionGroupCount = 6;

struct WorldModels {
  std::array<WorldLayerModel, kWorldLayerCount> layers;
  ModelBuilder physic;  // one group per CollisionGroup, no materials
  ModelBuilder light;   // group 0: one small triangle per street light
};

// The whole city into an empty WorldModels. Deterministic.
void BuildWorldModels(const CityPlan& plan, WorldModels& world);

// The parts, each adding to the models (called by BuildWorldModels in this order).
void AddStreets(const CityPlan& plan, WorldModels& world);
void AddBuildings(const CityPlan& plan, WorldModels& world);

// The file name of each layer's model, in layer order.
inline constexpr const char* kWorldLayerFiles[kWorldLayerCount] = {
    "main_road.sbm", "main_map.sbm", "main_transparency.sbm", "add_map.sbm", "add_transparency.sbm"};
