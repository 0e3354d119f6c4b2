// The world tree over the generated city in base/ (the build makes it): the cell file matches the
// world models, every stored triangle lies in its own cell and in no other, and a view down a
// race's start straight sees the cells along the street and none behind the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/data_files.h"
#include "core/sbm_model.h"
#include "core/world_quadtree.h"
#include "support/frustum_planes.h"

namespace {

class GeneratedWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* files[kWorldLayerCount] = {"main_road.sbm", "main_map.sbm", "main_transparency.sbm", "add_map.sbm",
                                           "add_transparency.sbm"};
    models_ = new SbmModel[kWorldLayerCount];
    for (int l = 0; l < kWorldLayerCount; ++l)
      loaded_ = models_[l].Load((std::string("base/world/models/") + files[l]).c_str()) && (l == 0 || loaded_);
    root_ = new QuadNode(0, 0, 0, kQuadHalfSize);
    cells_ = new std::vector<QuadCell>;
    read_ = root_->Build(kQuadDepth, {&models_[0], &models_[1], &models_[2], &models_[3], &models_[4]}, nullptr,
                         *cells_);
  }
  static void TearDownTestSuite() {
    delete[] models_;
    delete root_;
    delete cells_;
  }
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists("base/world/models/qt.qt")) << "the build generates base/";
    ASSERT_TRUE(loaded_);
    ASSERT_TRUE(read_) << "qt.qt out of step with the world models";
  }

  static inline SbmModel* models_ = nullptr;
  static inline QuadNode* root_ = nullptr;
  static inline std::vector<QuadCell>* cells_ = nullptr;
  static inline bool loaded_ = false;
  static inline bool read_ = false;
};

TEST_F(GeneratedWorld, EveryStoredTriangleLiesInItsOwnCellAndNoOther) {
  constexpr float kSlack = 1e-3f;
  std::set<std::array<float, 9>> seen;
  std::size_t triangles = 0;
  for (int i = 0; i < kQuadCellCount; ++i) {
    const QuadCell& cell = (*cells_)[static_cast<std::size_t>(i)];
    float x = 0, z = 0;
    QuadLeafCentre(i, &x, &z);
    ASSERT_FLOAT_EQ(cell.centreX, x) << "cell " << i;
    ASSERT_FLOAT_EQ(cell.centreZ, z) << "cell " << i;
    ASSERT_FLOAT_EQ(cell.halfSize, kQuadLeafHalfSize) << "cell " << i;
    for (int layer = 0; layer < kWorldLayerCount; ++layer)
      for (const TriangleList& list : cell.lists[static_cast<std::size_t>(layer)])
        for (const CellTriangle& t : list.triangles) {
          std::array<float, 9> key{};
          for (int c = 0; c < 3; ++c) {
            const float* p = t.positions[c];
            ASSERT_TRUE(std::fabs(p[0] - x) <= kQuadLeafHalfSize + kSlack && std::fabs(p[2] - z) <= kQuadLeafHalfSize + kSlack)
                << "layer " << layer << ": a corner at (" << p[0] << ", " << p[2] << ") outside cell " << i;
            ASSERT_TRUE(p[1] >= kQuadBoxBottom && p[1] <= kQuadBoxTop) << "height " << p[1] << " in cell " << i;
            for (int k = 0; k < 3; ++k) key[static_cast<std::size_t>(3 * c + k)] = p[k];
          }
          // Layer and group apart, the same triangle stored twice would be drawn twice.
          key[0] += 10000.0f * static_cast<float>(layer);
          ASSERT_TRUE(seen.insert(key).second) << "a triangle of layer " << layer << " stored twice, cell " << i;
          ++triangles;
        }
  }
  EXPECT_GT(triangles, 10000u);
}

TEST_F(GeneratedWorld, AViewDownAStartStraightSeesTheStreetAndNothingBehind) {
  for (int race : {1, 4, 11, 26}) {
    ASSERT_TRUE(LoadRacePath(race)) << race;
    // From 35 behind the start line, looking along the straight to the line (y is the path's).
    const int last = g_racePathLast;
    const neV3 from = g_racePath[last - 4].position, to = g_racePath[0].position;
    const Vector3 eye(from[0], from[1] + 1.5f, from[2]), centre(to[0], to[1] + 1.5f, to[2]);
    FrustumPlanes planes;
    frustum_test::PlanesFor(eye, centre, 65.0f, 4.0f / 3.0f, 1.0f, 500.0f, planes);
    VisibleList list;
    list.count = 0;
    root_->CollectVisible(planes, list);
    const std::set<std::uint32_t> seen(list.cells, list.cells + list.count);
    // The cells of the street ahead: the path points from 4 ahead of the eye to 2 past the line.
    for (int k = last - 3; k <= last + 2; ++k) {
      const neV3 p = g_racePath[k % (last + 1)].position;
      const auto cell = static_cast<std::uint32_t>(QuadLeafIndex(QuadColumnOf(p[0]), QuadColumnOf(p[2])));
      EXPECT_TRUE(seen.count(cell)) << "race " << race << ": the cell of path point " << k % (last + 1);
    }
    // Nothing wholly behind the camera.
    const float dx = centre.x - eye.x, dz = centre.z - eye.z;
    for (std::uint32_t cell : seen) {
      float x = 0, z = 0;
      QuadLeafCentre(static_cast<int>(cell), &x, &z);
      float ahead = -1e9f;
      for (float cx : {x - kQuadLeafHalfSize, x + kQuadLeafHalfSize})
        for (float cz : {z - kQuadLeafHalfSize, z + kQuadLeafHalfSize})
          ahead = std::max(ahead, (cx - eye.x) * dx + (cz - eye.z) * dz);
      EXPECT_GT(ahead, 0.0f) << "race " << race << ": cell " << cell << " lies behind the camera";
    }
    EXPECT_LT(list.count, kQuadCellCount / 4) << "race " << race << ": a street view sees a small part of the city";
  }
}

}  // namespace
