// The choice of the nearest street lights as the lighting's lights 1 to 4.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/model_drawing.h"
#include "race/race_snapshot.h"
#include "render/facing_quads.h"
#include "render/lighting.h"
#include "render/street_light_glows.h"

namespace {

struct Placed {
  float x, z;
};

// Lights at ground points, at height 5, seen from an eye at the origin looking along +x.
void PlaceLights(std::initializer_list<Placed> lights) {
  g_streetLightCount = 0;
  for (const Placed& p : lights) {
    StreetLight& l = g_streetLights[g_streetLightCount++];
    l = StreetLight{};
    l.x = p.x;
    l.y = 5.0f;
    l.z = p.z;
  }
  g_camEyeDraw = neV3::Make(0, 2, 0);
  g_camDirDraw = neV3::Make(1, -0.3f, 0);
  for (auto& slot : g_lightPositions) slot[0] = slot[1] = slot[2] = 7.0f;
}

// The x of each of lights 1 to 4, or a note that the slot is parked.
std::vector<float> ChosenX() {
  std::vector<float> xs;
  for (int i = 0; i < 4; ++i) xs.push_back(g_lightPositions[i][1] == kParkedLightY ? -1.0f : g_lightPositions[i][0]);
  return xs;
}

TEST(NearestStreetLights, ChoosesByDistanceAheadOrVeryNear) {
  struct Case {
    const char* what;
    std::initializer_list<Placed> lights;
    std::vector<float> chosenX;  // -1: parked
  };
  const Case cases[] = {
      {"none within 200 units", {{201, 0}, {0, -250}}, {-1, -1, -1, -1}},
      {"30 behind is near enough, 50 behind is not", {{-30, 0}, {-50, 1}}, {-30, -1, -1, -1}},
      {"two ahead in distance order", {{20, 0}, {10, 0}}, {10, 20, -1, -1}},
      {"the four nearest of five", {{50, 0}, {10, 0}, {40, 0}, {20, 0}, {30, 0}}, {10, 20, 30, 40}},
      {"a far light ahead before a nearer one beside-behind", {{-45, 5}, {150, 10}}, {150, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    PlaceLights(c.lights);
    SelectNearestStreetLights();
    EXPECT_EQ(ChosenX(), c.chosenX) << c.what;
    EXPECT_FLOAT_EQ(g_lightPositions[5][0], 100000.0f) << c.what;
    EXPECT_FLOAT_EQ(g_lightPositions[5][1], 30000.0f) << c.what;
    EXPECT_FLOAT_EQ(g_lightPositions[5][2], 100000.0f) << c.what;
    EXPECT_FLOAT_EQ(g_lightLevels.global, 0.4f);
    EXPECT_FLOAT_EQ(g_lightLevels.local, 1.25f);
  }
  // A parked slot keeps its x and z and only drops below the city.
  PlaceLights({});
  SelectNearestStreetLights();
  EXPECT_FLOAT_EQ(g_lightPositions[2][0], 7.0f);
  EXPECT_FLOAT_EQ(g_lightPositions[2][2], 7.0f);
  EXPECT_FLOAT_EQ(g_lightPositions[2][1], -10000.0f);
}

TEST(NearestStreetLights, SortsTheRecordsInPlaceAndLeavesLightsOutOfRangeAlone) {
  // Table: far (out of range), 30 ahead, 10 behind-left, 20 ahead.
  PlaceLights({{300, 0}, {30, 0}, {-6, -8}, {20, 0}});
  g_streetLights[0].distanceSq = 123.0f;
  SelectNearestStreetLights();
  EXPECT_FLOAT_EQ(g_streetLights[0].x, 300.0f) << "out of range: not moved";
  EXPECT_FLOAT_EQ(g_streetLights[0].distanceSq, 123.0f) << "out of range: not written";
  EXPECT_FLOAT_EQ(g_streetLights[1].distanceSq, 100.0f);
  EXPECT_FLOAT_EQ(g_streetLights[2].distanceSq, 400.0f);
  EXPECT_FLOAT_EQ(g_streetLights[3].distanceSq, 900.0f);
  EXPECT_FLOAT_EQ(g_streetLights[3].viewAngle, 0.0f) << "straight ahead";
  EXPECT_NEAR(g_streetLights[1].viewAngle, 3.14159f - 0.9273f, 1e-4f) << "the angle is unsigned";
  // The light 10 units away is behind but within 40, so it is taken first.
  EXPECT_EQ(ChosenX(), (std::vector<float>{-6, 20, 30, -1}));

  // Equal distances: the exchange sort moves the later-found equal record past its twin.
  PlaceLights({{0, 50}, {0, -50}, {30, 0}});
  g_camDirDraw = neV3::Make(0, 0, 1);
  SelectNearestStreetLights();
  EXPECT_FLOAT_EQ(g_streetLights[0].x, 30.0f);
  EXPECT_FLOAT_EQ(g_streetLights[1].z, -50.0f);
  EXPECT_FLOAT_EQ(g_streetLights[2].z, 50.0f);
}

TEST(FacingQuads, CornersFaceTheEyeAndVanishFromStraightAbove) {
  // The eye straight along +z from the centre: R = (-1, 0, 0), S = (0, -1, 0).
  const double want[4][3] = {{-1, 2, 3}, {1, 4, 3}, {3, 2, 3}, {1, 0, 3}};
  const FacingQuadCorners p = FacingQuadCornersOf(1, 2, 13, 1, 2, 3, 2, 2, 2);
  for (int c = 0; c < 4; ++c)
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(p.position[c][a], want[c][a], 1e-9) << c << " " << a;
  const FacingQuadCorners above = FacingQuadCornersOf(1, 50, 3, 1, 2, 3, 5, 5, 5);
  for (const auto& corner : above.position) {
    EXPECT_NEAR(corner[0], 1, 1e-9);
    EXPECT_NEAR(corner[1], 2, 1e-9);
    EXPECT_NEAR(corner[2], 3, 1e-9);
  }
}

}  // namespace
