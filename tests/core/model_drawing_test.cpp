#include "core/model_drawing.h"

#include <gtest/gtest.h>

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

}  // namespace
