// A small data folder for the loader tests, written with the game's own writers into the current
// working folder (a ScratchFolder): every car, city-car, street-object, garage and world model
// the loaders read, a cell file that matches the world models, and three race paths. Each model
// is a handful of triangles; with textures on, every material names a 4 x 4 TGA texture and a
// normal map in its model's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "core/world_quadtree.h"

namespace fixture {

// Builds one model triangle by triangle.
class ModelMaker {
 public:
  // Gives the model at least n groups.
  ModelMaker& Groups(int n) {
    if (static_cast<int>(model_.groups.size()) < n) model_.groups.resize(static_cast<std::size_t>(n));
    return *this;
  }
  // Adds a material and makes it the material of group g.
  ModelMaker& Material(int g, const std::string& texture, const std::string& alphamap) {
    Groups(g + 1);
    ModelMaterial m;
    m.textureFile = texture;
    m.alphamapFile = alphamap;
    model_.materials.push_back(m);
    model_.groups[static_cast<std::size_t>(g)].materialIndex = static_cast<std::int32_t>(model_.materials.size() - 1);
    return *this;
  }
  // A triangle in group g with corners a, b, c, normal up and (s, t) that span a real area.
  ModelMaker& Triangle(int g, const float a[3], const float b[3], const float c[3]) {
    Groups(g + 1);
    ModelTriangle t;
    const float* corners[3] = {a, b, c};
    const float s[3] = {0.0f, 1.0f, 0.0f}, tv[3] = {0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
      model_.vertices.push_back({{corners[k][0], corners[k][1], corners[k][2]}});
      t.vertexIndices[k] = static_cast<std::uint32_t>(model_.vertices.size() - 1);
      t.normals[k][1] = 1.0f;
      t.s[k] = s[k];
      t.t[k] = tv[k];
    }
    model_.triangles.push_back(t);
    model_.groups[static_cast<std::size_t>(g)].triangleIndices.push_back(
        static_cast<std::int32_t>(model_.triangles.size() - 1));
    return *this;
  }
  // A small triangle in group g whose first corner is at (x, y, z) and first edge runs along +x.
  ModelMaker& TriangleAt(int g, float x, float y, float z, float size = 1.0f) {
    const float a[3] = {x, y, z}, b[3] = {x + size, y, z}, c[3] = {x, y, z - size};
    return Triangle(g, a, b, c);
  }
  bool Write(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return WriteSbm(path, model_);
  }
  const SbmModel& Model() const { return model_; }

 private:
  SbmModel model_;
};

// The texture pair every textured fixture material names, written into a folder.
inline void WriteSkin(const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::uint8_t> pixels(4 * 4 * 3, 200), flat;
  for (int i = 0; i < 16; ++i) flat.insert(flat.end(), {128, 128, 255});
  WriteTga(folder + "skin.tga", 4, 4, 3, pixels);
  WriteTga(folder + "skin_n.tga", 4, 4, 3, flat);
}

// A model of `groups` groups, `perGroup` triangles in each, every group with a textured material
// when textures are on, written to folder + file.
inline void WriteSmallModel(const std::string& folder, const std::string& file, int groups, int perGroup,
                            bool textures) {
  ModelMaker m;
  m.Groups(groups);
  for (int g = 0; g < groups; ++g) {
    if (textures) m.Material(g, "skin.tga", "skin_n.tga");
    for (int i = 0; i < perGroup; ++i) m.TriangleAt(g, static_cast<float>(i), 0.1f * static_cast<float>(g), 0.0f);
  }
  m.Write(folder + file);
}

// Group counts of the five visual world models of the fixture (road, map, transparency, detail,
// see-through detail), and the cells of the fixture street: a road triangle in every cell that
// the line z = 0 crosses from x = -400 to 400, and one building triangle in the cell around
// (200, 40).
inline constexpr WorldGroupCounts kWorldGroups = {2, 3, 1, 2, 1};
inline constexpr int kStreetFrom = -400, kStreetTo = 400;

inline CellTriangle CellTriangleAt(float x, float y, float z) {
  CellTriangle t;
  const float corners[3][3] = {{x, y, z}, {x + 1, y, z}, {x, y, z - 1}};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) {
      t.positions[c][k] = corners[c][k];
      t.normals[c][k] = k == 1 ? 1.0f : 0.0f;
      t.tangents[c][k] = k == 0 ? 1.0f : 0.0f;
      t.binormals[c][k] = k == 2 ? -1.0f : 0.0f;
    }
  return t;
}

inline std::vector<QuadCell> FixtureCells() {
  std::vector<QuadCell> cells;
  MakeEmptyQuadCells(kWorldGroups, &cells);
  for (int x = kStreetFrom; x < kStreetTo; x += 10) {
    // The cell whose square holds (x + 0.5, 0 - 0.5): the triangle lies inside it.
    const int leaf = QuadLeafIndex(QuadColumnOf(static_cast<float>(x) + 0.5f), QuadColumnOf(-0.5f));
    cells[static_cast<std::size_t>(leaf)].lists[0][1].triangles.push_back(
        CellTriangleAt(static_cast<float>(x) + 0.2f, 0.0f, -0.2f));
  }
  const int building = QuadLeafIndex(QuadColumnOf(200.0f), QuadColumnOf(40.0f));
  cells[static_cast<std::size_t>(building)].lists[1][2].triangles.push_back(CellTriangleAt(200.0f, 5.0f, 40.0f));
  return cells;
}

// A rectangular loop 420 x 140, one point every 7 units, 1.15 above the ground: point 0 at
// (-210, 1.15, 0) heading +x along z = 0; point 0 and every 20th point are checkpoints.
inline std::vector<PathPoint> FixturePath() {
  std::vector<PathPoint> points;
  auto add = [&](float x, float z) {
    PathPoint p;
    p.position = neV3::Make(x, 1.15f, z);
    p.kind = points.empty() || points.size() % 20 == 0 ? 1 : 0;
    points.push_back(p);
  };
  for (float x = -210; x < 210; x += 7) add(x, 0);
  for (float z = 0; z > -140; z -= 7) add(210, z);
  for (float x = 210; x > -210; x -= 7) add(x, -140);
  for (float z = -140; z < 0; z += 7) add(-210, z);
  return points;
}

// Street objects of race `race`: two lamp posts (kind 0), a sign (kind 3) with its base on the
// border x = 0 between two columns of cells, and race-numbered extras of kind 15.
inline void WriteObjects(int race) {
  ModelMaker m;
  m.TriangleAt(0, 10, 0, 12).TriangleAt(0, 50, 0, 12);
  m.TriangleAt(3, 0, 0, 20);
  for (int i = 0; i < race; ++i) m.TriangleAt(15, -100.0f + 5.0f * static_cast<float>(i), 0, -12);
  m.Write("base/world/models/objects" + std::to_string(race) + ".sbm");
}

// Everything the first load, LoadCar, LoadWorld (races 1 to 3) and LoadGarage read.
inline void WriteFixtureData(bool textures) {
  const std::string world = "base/world/models/", garage = "base/garage/";
  if (textures) {
    WriteSkin("base/world/textures/");
    WriteSkin(garage);
    WriteSkin("base/cars/wheels/");
  }
  // The collision model: flat ground over the fixture street and the loop.
  {
    ModelMaker physic;
    const float a[3] = {-500, 0, 500}, b[3] = {500, 0, 500}, c[3] = {500, 0, -500}, d[3] = {-500, 0, -500};
    physic.Triangle(0, a, b, c).Triangle(0, a, c, d);
    physic.Write(world + "physic.sbm");
  }
  const char* layers[kWorldLayerCount] = {"main_road.sbm", "main_map.sbm", "main_transparency.sbm", "add_map.sbm",
                                          "add_transparency.sbm"};
  for (int l = 0; l < kWorldLayerCount; ++l) {
    // The visual models are skeletons (groups and materials only); the cells hold the geometry.
    ModelMaker m;
    m.Groups(kWorldGroups[static_cast<std::size_t>(l)]);
    for (int g = 0; g < kWorldGroups[static_cast<std::size_t>(l)]; ++g)
      if (textures && l < 3) m.Material(g, "skin.tga", "skin_n.tga");
    m.Write(world + layers[l]);
  }
  WriteQuadCells(world + "qt.qt", FixtureCells());
  {
    ModelMaker light;
    for (int i = 0; i < 6; ++i) light.TriangleAt(0, -200.0f + 50.0f * static_cast<float>(i), 15.5f, 8.0f, 0.2f);
    light.TriangleAt(1, 0, 30, 0);  // a second group adds no lights
    light.Write(world + "light.sbm");
  }
  std::filesystem::create_directories("base/world/races");
  for (int race = 1; race <= 3; ++race) {
    WriteObjects(race);
    WriteRacePath(RacePathFile(race), FixturePath());
  }

  WriteSmallModel(garage, "garage.sbm", 2, 2, textures);
  WriteSmallModel(garage, "special.sbm", 1, 2, textures);
  WriteSmallModel(garage, "ground.sbm", 1, 2, textures);
  WriteSmallModel(garage, "glass_garage.sbm", 1, 1, false);
  WriteSmallModel(garage, "trees.sbm", 1, 3, textures);
  {
    ModelMaker light;
    for (int i = 0; i < 4; ++i) light.TriangleAt(0, -4.0f + 2.0f * static_cast<float>(i), 6.0f, 0.0f, 0.2f);
    light.Write(garage + "light.sbm");
  }

  for (int m = 0; m < 17; ++m) {
    const std::string folder = "base/cars/" + std::to_string(m) + "/";
    if (textures) WriteSkin(folder);
    WriteSmallModel(folder, "car.sbm", 2, 1 + m, textures);
    WriteSmallModel(folder, "glass_car.sbm", 1, 1, textures);
    WriteSmallModel(folder, "optika0.sbm", 4, 1, textures);
    WriteSmallModel(folder, "wheel.sbm", 1, 2, textures);
  }
  WriteSmallModel("base/cars/wheels/", "support.sbm", 1, 2, textures);
  for (int t = 0; t < 4; ++t) {
    const std::string folder = "base/city/" + std::to_string(t) + "/";
    if (textures) WriteSkin(folder);
    WriteSmallModel(folder, "car.sbm", 1, 1 + t, textures);
    WriteSmallModel(folder, "glass_car.sbm", 1, 1, textures);
    WriteSmallModel(folder, "optika.sbm", 3, 1, textures);
    if (t < 2) {
      WriteSmallModel(folder, "wheel_front.sbm", 1, 3, textures);
      WriteSmallModel(folder, "wheel_rear.sbm", 1, 4, textures);
    }
  }
  const int files[22] = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 5, 1, 1, 1, 1, 4, 4, 1, 1};
  for (int k = 0; k < 22; ++k)
    for (int p = 0; p < files[k]; ++p)
      WriteSmallModel("base/objects/", "object" + std::to_string(k) + "part" + std::to_string(p) + ".sbm", 1, 1 + p,
                      false);
}

}  // namespace fixture
