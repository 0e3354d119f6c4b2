#include "core/model_batches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/sbm_model.h"

namespace {

// A quad of two triangles, (v0, v1, v2) and (v2, v1, v3): they share the corners at v1 and v2.
// Every corner has normal +z, (s, t) from the position, and tangent +x, binormal +y.
void Quad(ModelBase* m) {
  const float p[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto& xy : p) m->vertices.push_back({{xy[0], xy[1], 0}});
  const std::uint32_t corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
  for (const auto& c : corners) {
    ModelTriangle t;
    for (int k = 0; k < 3; ++k) {
      t.vertexIndices[k] = c[k];
      t.normals[k][2] = 1.0f;
      t.s[k] = p[c[k]][0];
      t.t[k] = p[c[k]][1];
    }
    m->triangles.push_back(t);
  }
  m->groups.resize(1);
  m->groups[0].triangleIndices = {0, 1};
  m->tangents.assign(6, ModelVector{1, 0, 0});
  m->binormals.assign(6, ModelVector{0, 1, 0});
}

std::vector<std::uint32_t> Indices(const ModelBatches& b) {
  if (b.ShortIndices()) return {b.shortIndices.begin(), b.shortIndices.end()};
  return b.longIndices;
}

TEST(ModelBatches, CornersAreSharedOnlyWhenEverySentFloatIsBitwiseEqual) {
  // Corner 4 is triangle 1's corner at v1, which it shares with corner 1 when nothing differs.
  struct Case {
    const char* what;
    std::function<void(ModelBase&)> change;
    std::vector<std::uint32_t> plain, framed;  // the index lists of the two kinds of batches
  } cases[] = {
      {"all equal: v1 and v2 shared", [](ModelBase&) {}, {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
      {"a normal differs", [](ModelBase& m) { m.triangles[1].normals[1][1] = 0.5f; }, {0, 1, 2, 2, 3, 4},
       {0, 1, 2, 2, 3, 4}},
      {"0 against -0 in s", [](ModelBase& m) { m.triangles[1].t[1] = -0.0f; }, {0, 1, 2, 2, 3, 4},
       {0, 1, 2, 2, 3, 4}},
      {"only the tangent differs", [](ModelBase& m) { m.tangents[4].y = 0.25f; }, {0, 1, 2, 2, 1, 3},
       {0, 1, 2, 2, 3, 4}},
      {"only the binormal differs", [](ModelBase& m) { m.binormals[4].z = 0.25f; }, {0, 1, 2, 2, 1, 3},
       {0, 1, 2, 2, 3, 4}},
      {"frames never computed go as zero, still shared",
       [](ModelBase& m) {
         m.tangents.clear();
         m.binormals.clear();
       },
       {0, 1, 2, 2, 1, 3}, {0, 1, 2, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    SbmModel m;
    Quad(&m);
    c.change(m);
    for (const bool framed : {false, true}) {
      ModelBatches b;
      BuildModelBatches(m, framed, &b);
      const std::vector<std::uint32_t>& expected = framed ? c.framed : c.plain;
      EXPECT_EQ(Indices(b), expected) << c.what << (framed ? ", framed" : ", plain");
      EXPECT_EQ(b.vertexData.size(), b.vertexCount * static_cast<std::size_t>(b.Floats())) << c.what;
      ASSERT_EQ(b.runs.size(), 1u);
      EXPECT_EQ(b.runs[0].count, 6u);
    }
  }
}

TEST(ModelBatches, EachVertexHoldsItsCornersAttributesAndGroupsKeepTheirTriangleOrder) {
  SbmModel m;
  Quad(&m);
  // Group 0 draws triangle 1 then triangle 0; group 1 is empty; group 2 draws triangle 0 again.
  m.groups.resize(3);
  m.groups[0].triangleIndices = {1, 0};
  m.groups[2].triangleIndices = {0};
  m.tangents.assign(9, ModelVector{1, 0, 0});
  m.binormals.assign(9, ModelVector{0, 1, 0});
  m.tangents[2] = {0, 0, 1};  // group 0's third corner: triangle 1's corner at v3
  m.binormals[2] = {-1, 0, 0};
  ModelBatches b;
  BuildModelBatches(m, true, &b);
  EXPECT_EQ(Indices(b), (std::vector<std::uint32_t>{0, 1, 2, 3, 1, 0, 3, 1, 0}));
  ASSERT_EQ(b.runs.size(), 3u);
  EXPECT_EQ(b.runs[0].first, 0u);
  EXPECT_EQ(b.runs[0].count, 6u);
  EXPECT_EQ(b.runs[1].count, 0u);
  EXPECT_EQ(b.runs[2].first, 6u);
  EXPECT_EQ(b.runs[2].count, 3u);
  ASSERT_EQ(b.vertexCount, 4u);
  const float v3[kBatchFramedFloats] = {1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, -1, 0, 0};
  EXPECT_EQ(std::memcmp(&b.vertexData[2 * kBatchFramedFloats], v3, sizeof v3), 0);
}

TEST(ModelBatches, MoreThan65536VerticesTakeLongIndices) {
  SbmModel m;
  m.groups.resize(1);
  const std::uint32_t triangles = 65537 / 3 + 1;  // every corner its own vertex, one past the limit
  for (std::uint32_t i = 0; i < 3 * triangles; i += 3) {
    ModelTriangle t;
    for (std::uint32_t c = 0; c < 3; ++c) {
      m.vertices.push_back({{static_cast<float>(i + c), 0, 0}});
      t.vertexIndices[c] = i + c;
    }
    m.groups[0].triangleIndices.push_back(static_cast<std::int32_t>(m.triangles.size()));
    m.triangles.push_back(t);
  }
  ModelBatches b;
  BuildModelBatches(m, false, &b);
  ASSERT_GT(b.vertexCount, 65536u);
  EXPECT_FALSE(b.ShortIndices());
  EXPECT_TRUE(b.shortIndices.empty());
  ASSERT_EQ(b.longIndices.size(), m.vertices.size());
  EXPECT_EQ(b.longIndices.back(), m.vertices.size() - 1);
}

}  // namespace
