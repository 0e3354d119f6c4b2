/*
 * Sets up the material tables and mesh groups of the city's models, then has the street and
 * building builders fill them with geometry. In each visual layer, groupMaterials grows in step
 * with the mesh's groups, so a position in it is also a group number, which Use relies on. Main
 * layers come first because the detail layers copy their finished tables.
 */
#include "tools/city_models.h"

#include <cmath>

#include "tools/city_shapes.h"

// Searches the groups, not the table, so a key that is in the table but has no group also gives
// -1. The mesh's current group is then left unchanged.
int WorldLayerModel::Use(const std::string& key) {
  for (std::size_t g = 0; g < groupMaterials.size(); ++g)
    if (materials[static_cast<std::size_t>(groupMaterials[g])].key == key) {
      mesh.UseGroup(static_cast<int>(g));
      return static_cast<int>(g);
    }
  return -1;
}

namespace {

WorldMaterial Bumped(const std::string& key) { return {key, key + ".tga", key + "_n.tga"}; }
WorldMaterial Plain(const std::string& key) { return {key, key + ".tga", ""}; }

void OneGroupPerMaterial(WorldLayerModel& layer) {
  for (std::size_t m = 0; m < layer.materials.size(); ++m) {
    layer.mesh.AddMaterial(layer.materials[m].texture, layer.materials[m].alphamap);
    layer.mesh.BeginGroup(static_cast<int>(m));
    layer.groupMaterials.push_back(static_cast<int>(m));
  }
}

// A detail layer: the main layer's table, groups only for the given materials.
void DetailGroups(WorldLayerModel& layer, const WorldLayerModel& main, const std::vector<std::string>& keys) {
  layer.materials = main.materials;
  for (const WorldMaterial& m : layer.materials) layer.mesh.AddMaterial(m.texture, m.alphamap);
  // Groups follow the order of the keys, not of the table, and a key missing from the table adds
  // no group. With bush, railing against the table tree, railing, bush, group 0 gets material 2
  // and group 1 gets material 1.
  for (const std::string& key : keys)
    for (std::size_t m = 0; m < layer.materials.size(); ++m)
      if (layer.materials[m].key == key) {
        layer.mesh.BeginGroup(static_cast<int>(m));
        layer.groupMaterials.push_back(static_cast<int>(m));
      }
}

}  // namespace

void BuildWorldModels(const CityPlan& plan, WorldModels& w) {
  for (WorldLayerModel& layer : w.layers) layer.mesh.SetSharedVertices(false);
  WorldLayerModel& road = w.layers[static_cast<int>(WorldLayer::MainRoad)];
  for (const char* key : {"road24", "road28", "road32", "crossing", "junction", "pavement", "kerb"})
    road.materials.push_back(Bumped(key));
  OneGroupPerMaterial(road);

  WorldLayerModel& map = w.layers[static_cast<int>(WorldLayer::MainMap)];
  // The far road: the road's own pictures, drawn flat just under it.
  for (const char* key : {"road24", "road28", "road32", "crossing", "junction", "pavement"})
    map.materials.push_back(Plain(key));
  for (int f = 0; f < kFacadeStyles; ++f) map.materials.push_back(Plain("facade" + std::to_string(f)));
  for (const char* key : {"shops", "shops2", "roof", "courtyard", "grass", "plaza", "lamp", "wall", "stone", "water", "neon",
                          "metal", "crown", "awning"})
    map.materials.push_back(Plain(key));
  OneGroupPerMaterial(map);

  WorldLayerModel& see = w.layers[static_cast<int>(WorldLayer::MainTransparency)];
  for (const char* key : {"tree", "railing", "bush"}) see.materials.push_back(Plain(key));
  OneGroupPerMaterial(see);

  DetailGroups(w.layers[static_cast<int>(WorldLayer::AddMap)], map, {"metal", "awning", "neon", "stone", "wall"});
  DetailGroups(w.layers[static_cast<int>(WorldLayer::AddTransparency)], see, {"bush", "railing"});

  // Begun in enum order, so a CollisionGroup value serves as its group number, such as 2 for Kerb;
  // -1 stands for no material.
  for (int g = 0; g < kCollisionGroupCount; ++g) w.physic.BeginGroup(-1);
  w.light.BeginGroup(-1);

  AddStreets(plan, w);
  AddBuildings(plan, w);
}
