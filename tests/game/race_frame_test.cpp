// The frame's copy of one step and the headlight it places from the player's car.

#include <gtest/gtest.h>

#include <cmath>

#include "core/hand_over.h"
#include "game/race_frame.h"
#include "race/race_snapshot.h"
#include "render/lighting.h"

namespace {

TEST(RaceFrame, TheHeadlightSitsAheadOfTheCarAndDipsItsBeam) {
  struct Case {
    float heading;  // about +y
    float x, y, z;
  };
  for (const Case& c : {Case{0, 1, 0.5f, 2}, Case{1.0f, -30, 2, 7}}) {
    Matrix4 m;
    m[0] = std::cos(c.heading);
    m[2] = -std::sin(c.heading);
    m[8] = std::sin(c.heading);
    m[10] = std::cos(c.heading);
    m[12] = c.x;
    m[13] = c.y;
    m[14] = c.z;
    g_carMatrixSim[0] = m;
    TakeRaceSnapshot();
    // Forward is the car's local x axis, matrix elements 0 to 2. At heading 0 it is +x, so the
    // first case puts the light at (3.5, 0.5, 2).
    const neV3 forward = neV3::Make(std::cos(c.heading), 0, -std::sin(c.heading));
    const neV3 dipped = V3Normalized(forward + neV3::Make(0, -0.1f, 0));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(g_headlightPos[i], (neV3::Make(c.x, c.y, c.z) + 2.5f * forward)[i], 1e-5f);
      EXPECT_NEAR(g_headlightDir[i], dipped[i], 1e-6f);
    }
    // The dipped vector has length sqrt(1 + 0.01) before it is normalised, hence the divisor,
    // whatever the heading.
    EXPECT_NEAR(g_headlightDir[1], -0.1f / std::sqrt(1.01f), 1e-6f);
  }
  g_carMatrixSim[0] = Matrix4();
}

// Each release flips g_renderToggle and does not copy g_simToggle: the former goes 0, 1, 0 while
// the latter stays 1.
TEST(RaceFrame, ReleasingTheStepEqualsTheFlags) {
  g_simToggle = 1;
  g_renderToggle = 0;
  ReleaseRaceStep();
  EXPECT_EQ(g_renderToggle.Load(), 1);
  ReleaseRaceStep();
  EXPECT_EQ(g_renderToggle.Load(), 0);
  g_simToggle = 0;
}

}  // namespace
