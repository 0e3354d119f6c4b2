// The city as the game will read it: the race paths walked over the collision model, the cell file
// read back against the models it bins with every triangle in exactly one cell, the cutting at
// the leaf borders on a small fixture, the checks catching broken world files, and the garage
// fitting the orbit camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/data_files.h"
#include "core/sbm_model.h"
#include "core/tga_image.h"
#include "core/world_quadtree.h"
#include "tools/cell_file.h"
#include "tools/checks_world.h"
#include "tools/city_models.h"
#include "tools/generator.h"
#include "tools/mesh_ray.h"
#include "tools/world_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::map<std::string, Bytes>& Files() { return WorldFiles(); }

void Decode(const std::string& path, ModelBase* m) {
  ASSERT_TRUE(Files().count(path)) << path;
  ASSERT_TRUE(DecodeSbm(Files().at(path), m)) << path;
}

TEST(RacePaths, EveryPathStaysOnTheStreetsAtPathHeightAndSpacing) {
  SbmModel physic;
  Decode("world/models/physic.sbm", &physic);
  const DownRay ground(physic);
  const CityPlan& plan = TheCityPlan();
  for (int track = 1; track <= 30; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    std::vector<PathPoint> p;
    ASSERT_TRUE(DecodeRacePath(Files().at("world/races/" + std::to_string(track) + ".ai"), &p));
    ASSERT_GE(p.size(), 261u);
    ASSERT_LE(p.size(), 571u);
    int checkpoints = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const neV3 a = p[i].position, b = p[(i + 1) % p.size()].position;
      const float step = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
      EXPECT_NEAR(step, 7.0f, 1.0f) << "after point " << i;
      // A ray down from the point meets the road 1.15 below it.
      float y = 0;
      int group = -1;
      ASSERT_TRUE(ground.Cast(a[0], a[2], a[1], &y, &group)) << "nothing under point " << i;
      EXPECT_EQ(group, static_cast<int>(CollisionGroup::Road)) << "point " << i;
      EXPECT_NEAR(a[1] - y, 1.15f, 0.02f) << "point " << i;
      // The line between two points and both traffic lanes stay on the carriageways.
      const float mx = 0.5f * (a[0] + b[0]), mz = 0.5f * (a[2] + b[2]);
      const float dx = b[0] - a[0], dz = b[2] - a[2], len = std::hypot(dx, dz);
      EXPECT_TRUE(plan.OnRoad(mx, mz)) << "between points " << i << " and the next";
      EXPECT_TRUE(plan.OnRoad(a[0] - 8 * dz / len, a[2] + 8 * dx / len)) << "lane at point " << i;
      EXPECT_TRUE(plan.OnRoad(a[0] + 8 * dz / len, a[2] - 8 * dx / len)) << "lane at point " << i;
      checkpoints += (i > 0 && p[i].kind == 1) ? 1 : 0;
    }
    EXPECT_EQ(p[0].kind, 1);
    EXPECT_GE(checkpoints, 6);
    EXPECT_LE(checkpoints, 12);
  }
}

// Area of a triangle given as three corners.
double Area(const float (&p)[3][3]) {
  const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
  return 0.5 * std::sqrt(x * x + y * y + z * z);
}

TEST(CellFile, AgreesWithTheModelsAndHoldsEveryWorldTriangleOnce) {
  SbmModel layers[kWorldLayerCount];
  for (int l = 0; l < kWorldLayerCount; ++l) Decode(std::string("world/models/") + kWorldLayerFiles[l], &layers[l]);
  const WorldGroupCounts groups = GroupCountsOf({&layers[0], &layers[1], &layers[2], &layers[3], &layers[4]});
  std::vector<QuadCell> cells;
  ASSERT_TRUE(DecodeQuadCells(Files().at("world/models/qt.qt"), groups, &cells));

  // The same city built again in memory: per layer and group, the area the cells hold is the
  // area of the models' triangles inside the world square (none lost, none twice).
  WorldModels world;
  BuildWorldModels(TheCityPlan(), world);
  for (int l = 0; l < kWorldLayerCount; ++l) {
    const ModelBase& m = world.layers[static_cast<std::size_t>(l)].mesh.Model();
    ASSERT_EQ(m.groups.size(), static_cast<std::size_t>(groups[static_cast<std::size_t>(l)]));
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
      double modelArea = 0, cellArea = 0;
      for (std::int32_t index : m.groups[g].triangleIndices) {
        const ModelTriangle& t = m.triangles[static_cast<std::size_t>(index)];
        float p[3][3];
        for (int c = 0; c < 3; ++c) std::memcpy(p[c], m.vertices[t.vertexIndices[c]].position, sizeof p[c]);
        modelArea += Area(p);
      }
      for (const QuadCell& c : cells)
        for (const CellTriangle& t : c.lists[static_cast<std::size_t>(l)][g].triangles) {
          cellArea += Area(t.positions);
          for (const auto& corner : t.positions) {
            ASSERT_LE(std::fabs(corner[0] - c.centreX), kQuadLeafHalfSize + 1e-3f);
            ASSERT_LE(std::fabs(corner[2] - c.centreZ), kQuadLeafHalfSize + 1e-3f);
          }
        }
      EXPECT_NEAR(cellArea, modelArea, 1e-4 * modelArea + 1e-3) << kWorldLayerFiles[l] << " group " << g;
    }
  }
}

// A fixture: one model triangle over a corner where four leaves meet, and a wall standing exactly
// on a leaf border.
TEST(CellFile, TrianglesAreCutAtLeafBordersIntoOneCellEach) {
  const float border = -1500.0f + 93.75f * 16;  // 0: a border in x and in z
  SbmModel m;
  m.vertices = {{{border - 30, 0, border - 20}}, {{border + 40, 0, border - 20}}, {{border - 30, 0, border + 50}},
                {{border, 0, border + 10}},      {{border, 0, border + 30}},      {{border, 9, border + 10}}};
  ModelTriangle floor, wall;
  for (int c = 0; c < 3; ++c) {
    floor.vertexIndices[c] = static_cast<std::uint32_t>(c);
    floor.normals[c][1] = 1;
    wall.vertexIndices[c] = static_cast<std::uint32_t>(3 + c);
    wall.normals[c][0] = -1;
  }
  floor.s[1] = 7;
  floor.t[2] = 7;
  wall.s[1] = 2;
  wall.t[2] = 1;
  m.triangles = {floor, wall};
  m.groups.resize(1);
  m.groups[0].triangleIndices = {0, 1};
  m.ComputeTangents();

  std::vector<QuadCell> cells(kQuadCellCount);
  for (int i = 0; i < kQuadCellCount; ++i) {
    QuadLeafCentre(i, &cells[i].centreX, &cells[i].centreZ);
    cells[i].halfSize = kQuadLeafHalfSize;
    cells[i].lists[0].resize(1);
  }
  BinTriangle(m, floor, 0, 0, cells);
  BinTriangle(m, wall, 0, 0, cells);
  SetCellTangents(0, cells);

  const int below = QuadColumnOf(border - 1), above = QuadColumnOf(border + 1);
  double floorArea = 0, wallArea = 0;
  int cellsWithFloor = 0;
  for (int i = 0; i < kQuadCellCount; ++i)
    for (const CellTriangle& t : cells[i].lists[0][0].triangles) {
      const bool isWall = t.normals[0][0] < -0.5f;
      (isWall ? wallArea : floorArea) += Area(t.positions);
      // A wall in the plane x = border belongs to the cell on its high side only.
      if (isWall) {
        EXPECT_EQ(i, QuadLeafIndex(above, above));
      }
      // Every piece keeps the frame of the triangle it was cut from.
      for (int c = 0; c < 3; ++c) {
        const ModelVector& want = isWall ? m.tangents[3] : m.tangents[0];
        EXPECT_NEAR(t.tangents[c][0], want.x, 1e-4f);
        EXPECT_NEAR(t.tangents[c][1], want.y, 1e-4f);
        EXPECT_NEAR(t.tangents[c][2], want.z, 1e-4f);
      }
    }
  for (int c : {below, above})
    for (int r : {below, above}) cellsWithFloor += cells[QuadLeafIndex(c, r)].lists[0][0].triangles.empty() ? 0 : 1;
  EXPECT_EQ(cellsWithFloor, 4);
  EXPECT_NEAR(floorArea, 0.5 * 70 * 70, 1e-2);
  EXPECT_NEAR(wallArea, 0.5 * 20 * 9, 1e-3);
}

struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() / ("city-test-" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  void Write(const std::string& relative, const Bytes& bytes) const {
    fs::create_directories((path / relative).parent_path());
    std::ofstream f(path / relative, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

TEST(WorldChecks, PassTheGeneratedWorldAndReportBrokenFiles) {
  TempFolder folder;
  for (const auto& [path, bytes] : Files()) folder.Write(path, bytes);
  std::vector<std::string> problems;
  CheckWorldFolder(folder.path.string(), problems);
  for (const std::string& p : problems) ADD_FAILURE() << p;

  // A main-map model with one group fewer: the cell file is read out of step.
  SbmModel map;
  Decode("world/models/main_map.sbm", &map);
  map.groups.pop_back();
  folder.Write("world/models/main_map.sbm", EncodeSbm(map));
  // A path point at road height, where a car would start inside the road.
  std::vector<PathPoint> path;
  ASSERT_TRUE(DecodeRacePath(Files().at("world/races/3.ai"), &path));
  path[40].position.v[1] = 0.0f;
  folder.Write("world/races/3.ai", EncodeRacePath(path));
  // A street object floating half a unit above the sidewalk.
  SbmModel objects;
  Decode("world/models/objects7.sbm", &objects);
  for (int c = 0; c < 3; ++c) objects.vertices[objects.triangles[0].vertexIndices[c]].position[1] += 0.5f;
  folder.Write("world/models/objects7.sbm", EncodeSbm(objects));
  // A road material whose normal map is missing.
  fs::remove(folder.path / "world/textures/road28_n.tga");

  problems.clear();
  CheckWorldFolder(folder.path.string(), problems);
  for (const char* expected :
       {"world/models/qt.qt", "world/races/3.ai", "world/models/objects7.sbm", "world/textures/road28_n.tga"}) {
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.rfind(expected, 0) == 0; }))
        << expected << " not reported";
  }
  EXPECT_EQ(problems.size(), 4u);
}

TEST(WorldFigures, StayWithinTheFrameBudget) {
  TempFolder folder;
  for (const auto& [path, bytes] : Files()) folder.Write(path, bytes);
  WorldFigures f;
  ASSERT_TRUE(MeasureWorld(folder.path.string(), &f));
  std::printf("%s\n", DescribeWorld(f).c_str());
  EXPECT_LE(f.mostNearPath, 40000u);
  EXPECT_LE(f.lights, 800u);
  EXPECT_GE(f.fewestLightsAhead, 4u);
  EXPECT_LE(f.mostLightsNear, 60u);
  EXPECT_LE(f.mostObjects, 1000u);
  EXPECT_LT(f.physicTriangles, 65536u);
}

TEST(Garage, FitsTheOrbitCameraAndMirrorsTheCar) {
  SbmModel room, ground, lamps, trees;
  Decode("garage/garage.sbm", &room);
  Decode("garage/ground.sbm", &ground);
  Decode("garage/light.sbm", &lamps);
  Decode("garage/trees.sbm", &trees);
  const float floor = -0.96f;
  float ceiling = -1e9f, nearestWall = 1e9f;
  for (const ModelTriangle& t : room.triangles) {
    float p[3][3];
    for (int c = 0; c < 3; ++c) std::memcpy(p[c], room.vertices[t.vertexIndices[c]].position, sizeof p[c]);
    const bool vertical = std::fabs(t.normals[0][1]) < 0.1f;
    for (const auto& q : p) {
      ceiling = std::max(ceiling, q[1]);
      // Walls the eye could pass: none nearer than 18 to the car (the pendant cables excepted).
      if (vertical && std::hypot(q[0], q[2]) > 1.0f && std::fabs(q[1] - floor) < 3.0f)
        nearestWall = std::min(nearestWall, std::hypot(q[0], q[2]));
    }
    // No room floor under the car: the mirror floor shows it there.
    if (!vertical && std::fabs(p[0][1] - floor) < 0.05f) {
      const float cx = (p[0][0] + p[1][0] + p[2][0]) / 3, cz = (p[0][2] + p[1][2] + p[2][2]) / 3;
      EXPECT_GT(std::hypot(cx, cz), 5.0f);
    }
  }
  EXPECT_GE(ceiling - floor, 8.0f);
  EXPECT_GE(nearestWall, 18.0f);
  for (const ModelVertex& v : ground.vertices) EXPECT_FLOAT_EQ(v.position[1], floor);
  ASSERT_EQ(ground.materials.size(), 1u);
  TgaImage floorPicture;
  ASSERT_TRUE(DecodeTga(Files().at("garage/" + ground.materials[0].textureFile), &floorPicture));
  ASSERT_EQ(floorPicture.components, 4);
  for (std::size_t i = 3; i < floorPicture.pixels.size(); i += 4) {
    ASSERT_GE(floorPicture.pixels[i], 127);  // alpha 0.5..0.8: the mirror shows through
    ASSERT_LE(floorPicture.pixels[i], 205);
  }
  EXPECT_FALSE(ground.materials[0].alphamapFile.empty());
  // Four to six lamps 5..8 above the floor, each taken by the lamp selection from wherever the
  // orbit eye stands (11 to 16 from the car on the ground, any heading): within 40 of the eye, or
  // within 1.7 radians of its view toward the car (less the camera's sway).
  ASSERT_EQ(lamps.groups.size(), 1u);
  const std::size_t n = lamps.groups[0].triangleIndices.size();
  EXPECT_GE(n, 4u);
  EXPECT_LE(n, 6u);
  for (std::int32_t index : lamps.groups[0].triangleIndices) {
    float sum[3] = {};
    for (std::uint32_t v : lamps.triangles[static_cast<std::size_t>(index)].vertexIndices)
      for (int c = 0; c < 3; ++c) sum[c] += lamps.vertices[v].position[c] * 0.33333f;
    EXPECT_GE(sum[1] - floor, 5.0f);
    EXPECT_LE(sum[1] - floor, 8.0f);
    for (float radius : {11.0f, 16.0f})
      for (int degrees = 0; degrees < 360; degrees += 5) {
        const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
        const float ex = radius * std::cos(a), ez = radius * std::sin(a);
        const float dx = sum[0] - ex, dz = sum[2] - ez;
        const float along = (-ex * dx - ez * dz) / (radius * std::hypot(dx, dz));
        const bool taken = std::hypot(dx, dz) <= 40.0f || std::acos(std::clamp(along, -1.0f, 1.0f)) <= 1.6f;
        EXPECT_TRUE(taken) << "lamp at " << sum[0] << ", " << sum[2] << " from an eye at heading " << degrees;
      }
  }
  for (const ModelVertex& v : trees.vertices) EXPECT_LE(std::hypot(v.position[0], v.position[2]), 130.0f);
}

}  // namespace
