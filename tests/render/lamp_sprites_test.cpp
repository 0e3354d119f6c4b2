// The lamps' angle fade and the lamp-table row of each car model.
#include "render/lamp_sprites.h"

#include <gtest/gtest.h>

TEST(LampSprites, FullTowardTheFacingFadingToNothingSideOn) {
  constexpr float kDegree = 3.14159265f / 180;
  struct Case {
    float degrees, fade;
  } const cases[] = {{0, 1}, {20, 1}, {38.2f, 1}, {60.75f, 0.25f}, {83.3f, 0}, {90, 0}, {180, 0}, {-60.75f, 0.25f}};
  for (const Case& c : cases) EXPECT_NEAR(LampAngleFade(c.degrees * kDegree), c.fade, 2e-3f) << c.degrees;
  // Between the two ends the fall is the square of a straight ramp.
  EXPECT_NEAR(LampAngleFade(49.5f * kDegree), 0.5625f, 2e-3f);
  EXPECT_NEAR(LampAngleFade(72.0f * kDegree), 0.0625f, 2e-3f);
}

TEST(LampSprites, RowsOfTheCarModels) {
  const int rows[17] = {0, 1, 2, 3, 4, 1, 0, 2, 4, 3, 0, 2, 1, 3, 4, 3, 4};
  for (int model = 0; model < 17; ++model) EXPECT_EQ(LampRowOfModel(model), rows[model]) << model;
  EXPECT_EQ(LampRowOfModel(-1), -1);
  EXPECT_EQ(LampRowOfModel(17), -1);
}
