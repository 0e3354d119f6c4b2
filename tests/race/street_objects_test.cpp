#include "race/street_objects.h"

#include <gtest/gtest.h>

#include "support/fixture_world.h"

namespace {

// A placement triangle: base point p, first edge e.
void Place(fixture::ModelMaker& m, int kind, const float p[3], const float e[3]) {
  const float b[3] = {p[0] + e[0], p[1] + e[1], p[2] + e[2]};
  const float c[3] = {p[0], p[1] + 1.0f, p[2]};
  m.Triangle(kind, p, b, c);
}

TEST(StreetObjectPlacement, EachFaceIsOneObjectTurnedAlongItsFirstEdge) {
  struct Case {
    const char* what;
    int kind;
    float base[3];
    float edge[3];
    float forward[3];  // where the object's +x points
  } cases[] = {
      {"along +x", 0, {10, 0.5f, 12}, {2, 0, 0}, {1, 0, 0}},
      {"along -x: turned by 180 degrees", 0, {-4, 0, 3}, {-3, 0, 0}, {-1, 0, 0}},
      {"along -z", 3, {0, 0, 20}, {0, 0, -1}, {0, 0, -1}},
      {"along +z", 3, {5, 0, 5}, {0, 0, 7}, {0, 0, 1}},
      {"diagonal", 21, {1, 2, 3}, {1, 0, 1}, {0.70710678f, 0, 0.70710678f}},
  };
  fixture::ModelMaker m;
  for (const Case& c : cases) Place(m, c.kind, c.base, c.edge);
  g_streetObjects[4].active = 1;
  g_streetObjects[4].soundTimer = 0.0f;
  PlaceStreetObjects(m.Model());
  ASSERT_EQ(g_streetObjectCount, 5);
  // Objects are numbered group by group: kind 0 first, then 3, then 21.
  for (int i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    const StreetObject& o = g_streetObjects[i];
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.partCount, g_objectPartCounts[c.kind]) << c.what;
    EXPECT_EQ(o.active, 0) << c.what;
    EXPECT_EQ(o.soundTimer, 10.0f) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o.restPosition[k], c.base[k]) << c.what;
    const neV3 x = o.rotation * neV3::Make(1, 0, 0);
    const neV3 up = o.rotation * neV3::Make(0, 1, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(x[k], c.forward[k], 1e-5f) << c.what;
      EXPECT_NEAR(up[k], k == 1 ? 1.0f : 0.0f, 1e-5f) << c.what << ": turned about the vertical only";
    }
    for (int b = 0; b < kStreetObjectBodies; ++b) EXPECT_EQ(o.bodies[b].Get(), nullptr);
  }
}

TEST(StreetObjectPlacement, OnlyKindsUpToTwentyOneAndAThousandObjectsArePlaced) {
  fixture::ModelMaker m;
  for (int i = 0; i < 1200; ++i) m.TriangleAt(i % 22, static_cast<float>(i), 0, 0);
  m.TriangleAt(22, 0, 0, 0);  // a group past the kinds
  PlaceStreetObjects(m.Model());
  EXPECT_EQ(g_streetObjectCount, kStreetObjectCapacity);
  int numbered = 0;
  ForEachPlacedObject(m.Model(), [&](std::int32_t number, std::int32_t kind, const ModelTriangle&) {
    EXPECT_EQ(number, numbered++);
    EXPECT_LT(kind, kStreetObjectKindCount);
  });
  EXPECT_EQ(numbered, kStreetObjectCapacity);

  SbmModel empty;
  PlaceStreetObjects(empty);
  EXPECT_EQ(g_streetObjectCount, 0);
}

}  // namespace
