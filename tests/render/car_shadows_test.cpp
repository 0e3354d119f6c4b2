// The underglow colours and pulses by car model.
#include "render/car_shadows.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Underglow, ColourAndPulseByModel) {
  // At this time model 11's pulse is 0.7 + 0.5 sin(2.1), about 1.13, so its row also checks the
  // cap at 1.
  const float t = 0.3f;
  struct Case {
    int model;
    float r, g, b, alpha;
  } const cases[] = {
      {0, 1, 0, 0, 0.5f + 0.5f * std::sin(8 * t)},
      {4, 1, 0.5f, 0, 0.5f + 0.5f * std::sin(5 * t)},
      {9, 0.5f, 1, 0.5f, 0.75f + 0.25f * std::sin(12 * t)},
      {11, 0.1f, 0.9f, 0.1f, std::fmin(0.7f + 0.5f * std::sin(7 * t), 1.0f)},
      {14, 1, 1, 0, 0.5f + 0.5f * std::sin(10 * t)},
  };
  for (const Case& c : cases) {
    float rgba[4];
    ASSERT_TRUE(UnderglowColour(c.model, t, rgba)) << c.model;
    EXPECT_FLOAT_EQ(rgba[0], c.r) << c.model;
    EXPECT_FLOAT_EQ(rgba[1], c.g) << c.model;
    EXPECT_FLOAT_EQ(rgba[2], c.b) << c.model;
    EXPECT_NEAR(rgba[3], c.alpha, 1e-5f) << c.model;
  }
  float rgba[4];
  // Models 15 and 16 have no underglow, while -1 and 17 lie just outside the model range. Only the
  // return value is checked.
  for (int model : {15, 16, -1, 17}) EXPECT_FALSE(UnderglowColour(model, t, rgba)) << model;
}

TEST(Underglow, ModelsTenToTwelveHoldFullStrengthAtThePulsesTop) {
  const float top = 3.14159265f / 14;  // sin(7t) = 1: 0.7 + 0.5 would be 1.2
  float rgba[4];
  for (int model : {10, 11, 12}) {
    ASSERT_TRUE(UnderglowColour(model, top, rgba));
    // Exact equality holds because the capped value is 1 itself; a small rounding error in top
    // still leaves the sum well above 1.
    EXPECT_EQ(rgba[3], 1.0f) << model;
  }
}
