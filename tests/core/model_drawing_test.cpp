#include "core/model_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/sbm_model.h"

namespace {

// n triangles in group 0, each around (3i, 1, -i); one more in group 1.
void LightModel(ModelBase* m, int n) {
  for (int i = 0; i <= n; ++i) {
    const float x = 3.0f * static_cast<float>(i), z = -static_cast<float>(i);
    const auto first = static_cast<std::uint32_t>(m->vertices.size());
    m->vertices.push_back({{x - 0.3f, 1, z}});
    m->vertices.push_back({{x + 0.3f, 1, z}});
    m->vertices.push_back({{x, 1, z + 0.3f}});
    ModelTriangle t;
    for (std::uint32_t c = 0; c < 3; ++c) t.vertexIndices[c] = first + c;
    m->triangles.push_back(t);
  }
  m->groups.resize(2);
  for (int i = 0; i < n; ++i) m->groups[0].triangleIndices.push_back(i);
  m->groups[1].triangleIndices.push_back(n);
}

TEST(StreetLights, OneLightPerTriangleOfGroupZero) {
  SbmModel m;
  LightModel(&m, 12);
  m.ExtractLightPositions();
  ASSERT_EQ(g_streetLightCount, 12);
  EXPECT_FLOAT_EQ(g_streetLights[5].x, 15.0f * 3 * 0.33333f);
  EXPECT_FLOAT_EQ(g_streetLights[5].y, 3 * 0.33333f);  // not exactly 1
  EXPECT_FLOAT_EQ(g_streetLights[5].z, (-15.0f + 0.3f) * 0.33333f);
}

TEST(StreetLights, AMissingOrOverfullLightModelStaysInsideTheTable) {
  SbmModel empty;
  EXPECT_FALSE(empty.Load("no/such/light.sbm"));
  g_streetLightCount = 7;
  empty.ExtractLightPositions();
  EXPECT_EQ(g_streetLightCount, 0);

  SbmModel crowded;
  LightModel(&crowded, kMaxStreetLights + 5);
  crowded.ExtractLightPositions();
  EXPECT_EQ(g_streetLightCount, kMaxStreetLights);
  EXPECT_FLOAT_EQ(g_streetLights[kMaxStreetLights - 1].x, 3.0f * (kMaxStreetLights - 1) * 3 * 0.33333f);
}

// One triangle per case: corner positions, (s, t) as held in memory, one normal for all corners.
struct TangentCase {
  const char* what;
  float p[3][3];
  float s[3], t[3];
  float normal[3];
  float tangent[3], binormal[3];  // expected at every corner
};

void AddTriangle(ModelBase* m, const TangentCase& c, int group) {
  ModelTriangle t;
  for (int k = 0; k < 3; ++k) {
    m->vertices.push_back({{c.p[k][0], c.p[k][1], c.p[k][2]}});
    t.vertexIndices[k] = static_cast<std::uint32_t>(m->vertices.size() - 1);
    for (int a = 0; a < 3; ++a) t.normals[k][a] = c.normal[a];
    t.s[k] = c.s[k];
    t.t[k] = c.t[k];
  }
  m->triangles.push_back(t);
  if (m->groups.size() <= static_cast<std::size_t>(group)) m->groups.resize(group + 1);
  m->groups[group].triangleIndices.push_back(static_cast<std::int32_t>(m->triangles.size() - 1));
}

const float kR = 0.70710678f;
const TangentCase kTangentCases[] = {
    // A road piece: s across toward +x, t along -z; normal up.
    {"flat, s along x", {{0, 0, 0}, {4, 0, 0}, {0, 0, -8}}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    // The same surface with the picture turned: s runs along +z.
    {"flat, s along z", {{0, 0, 0}, {0, 0, 2}, {2, 0, 0}}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    // A wall facing +z, s along +x, t up; stretched texture changes nothing.
    {"wall", {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}}, {0, 0.5f, 0.5f}, {0, 0, 0.25f}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    // A frame from the flat case with a tilted corner normal: x loses its part along the normal.
    {"tilted normal", {{0, 0, 0}, {4, 0, 0}, {0, 0, -8}}, {0, 1, 0}, {0, 0, 1}, {kR, kR, 0}, {kR, -kR, 0}, {0, 0, -1}},
};

TEST(TangentFrames, UnitFramesAlongSAndTOrthogonalToTheNormal) {
  for (const TangentCase& c : kTangentCases) {
    SbmModel m;
    AddTriangle(&m, c, 0);
    m.ComputeTangents();
    ASSERT_EQ(m.tangents.size(), 3u) << c.what;
    for (int k = 0; k < 3; ++k) {
      const ModelVector& t = m.tangents[k];
      const ModelVector& b = m.binormals[k];
      EXPECT_NEAR(t.x, c.tangent[0], 1e-5f) << c.what;
      EXPECT_NEAR(t.y, c.tangent[1], 1e-5f) << c.what;
      EXPECT_NEAR(t.z, c.tangent[2], 1e-5f) << c.what;
      EXPECT_NEAR(b.x, c.binormal[0], 1e-5f) << c.what;
      EXPECT_NEAR(b.y, c.binormal[1], 1e-5f) << c.what;
      EXPECT_NEAR(b.z, c.binormal[2], 1e-5f) << c.what;
    }
  }
}

TEST(TangentFrames, CornersFollowTheGroupsTriangleListsAndCollinearUvsAreNotFinite) {
  SbmModel m;
  AddTriangle(&m, kTangentCases[0], 1);  // triangle 0 in group 1
  AddTriangle(&m, kTangentCases[2], 0);  // triangle 1 in group 0
  m.groups[1].triangleIndices.push_back(1);  // and again in group 1
  TangentCase line = kTangentCases[0];
  line.s[2] = 2;  // (0,0) (1,0) (2,1): not on a line; then make them so
  line.t[1] = 0.5f;
  line.t[2] = 1;
  AddTriangle(&m, line, 2);
  m.ComputeTangents();
  ASSERT_EQ(m.tangents.size(), 12u);
  EXPECT_NEAR(m.tangents[0].x, 1.0f, 1e-5f);  // group 0: the wall
  EXPECT_NEAR(m.binormals[2].y, 1.0f, 1e-5f);
  EXPECT_NEAR(m.binormals[3].z, -1.0f, 1e-5f);  // group 1: the road piece, then the wall again
  EXPECT_NEAR(m.binormals[8].y, 1.0f, 1e-5f);
  EXPECT_FALSE(std::isfinite(m.tangents[9].x) && std::isfinite(m.tangents[9].y) && std::isfinite(m.tangents[9].z));
}

TEST(TangentFrames, OrthogonalizingRemovesTheNormalPart) {
  const Vector3 n(0, 1, 0);
  const Vector3 r = OrthogonalizeToNormal(n, Vector3(0.6f, 0.8f, 0));
  EXPECT_NEAR(r.x, 1.0f, 1e-6f);
  EXPECT_NEAR(r.y, 0.0f, 1e-6f);
  // Only unit vectors come out orthogonal: a longer one is taken against the segment's end n.
  const Vector3 longer = OrthogonalizeToNormal(n, Vector3(3, 4, 0));
  EXPECT_NEAR(longer.x, 0.70710678f, 1e-6f);
  EXPECT_NEAR(longer.y, 0.70710678f, 1e-6f);
  // The segment's ends stand for points beyond them.
  const Vector3 a(0, 0, 0), b(2, 0, 0);
  EXPECT_FLOAT_EQ(ClosestPointOnSegment(a, b, Vector3(-1, 5, 0)).x, 0.0f);
  EXPECT_FLOAT_EQ(ClosestPointOnSegment(a, b, Vector3(7, 5, 0)).x, 2.0f);
  EXPECT_FLOAT_EQ(ClosestPointOnSegment(a, b, Vector3(1.5f, 5, 0)).x, 1.5f);
  EXPECT_FLOAT_EQ(ClosestPointOnSegment(a, a, Vector3(1, 1, 1)).x, 0.0f);
}

}  // namespace
