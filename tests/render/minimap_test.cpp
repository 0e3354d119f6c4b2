// The radar's turn and its markers' distance fade.
#include "render/minimap.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Minimap, TurnFollowsTheCarsForwardAxis) {
  struct Case {
    float fx, fz, degrees;
  } const cases[] = {
      {1, 0, 0},       // along +x
      {0, -1, -90},    // along -z: a heading of +pi/2
      {0, 1, 90},      // along +z
      {-3, 0, 180},    // along -x, an unnormalised axis
      {1, -1, -45},
  };
  for (const Case& c : cases) {
    Matrix4 m;
    m[0] = c.fx;
    m[1] = 0;
    m[2] = c.fz;
    m[12] = 500;  // the position plays no part
    // Straight back is +-180: either end of the wrap turns the map the same way.
    const float h = c.degrees == 180 ? std::fabs(MinimapHeading(m)) : MinimapHeading(m);
    EXPECT_NEAR(h, c.degrees, 0.05f) << c.fx << ", " << c.fz;
  }
}

TEST(Minimap, MarkersFadeOutBetween240And260) {
  struct Case {
    float distance, alpha;
  } const cases[] = {{0, 0.8f}, {240, 0.8f}, {250, 0.4f}, {255, 0.2f}, {260, 0}};
  for (const Case& c : cases) EXPECT_NEAR(MinimapMarkerAlpha(0.8f, c.distance), c.alpha, 1e-5f) << c.distance;
  EXPECT_LT(MinimapMarkerAlpha(0.8f, 300), 0.0f);
  EXPECT_EQ(MinimapMarkerAlpha(0.0f, 10), 0.0f);
}
