// The culling cameras' clip planes, from the race camera and the player's car of the step.

#include <gtest/gtest.h>

#include <cmath>

#include "core/save_files.h"
#include "race/car.h"
#include "race/race_camera.h"
#include "race/race_snapshot.h"
#include "render/view_frustum.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

float Side(int plane, const neV3& p) {
  const auto& q = g_frustumPlanes[plane];
  return q[0] * p[0] + q[1] * p[1] + q[2] * p[2] + q[3];
}

bool InsideAll(const neV3& p) {
  for (int plane = 0; plane < 6; ++plane)
    if (!(Side(plane, p) > 0.0f)) return false;
  return true;
}

class ViewFrustum : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings.resolutionIndex = 0;  // 1024 x 768
    g_camEye = neV3::Make(0, 2, 0);
    g_camTarget = neV3::Make(10, 2, 0);
    g_camUp = neV3::Make(0, 1, 0);
    g_cars[0].speedFactor = 0;
    g_cars[0].nitroFlame = 0;
    g_carMatrixSim[0] = Matrix4();
  }
};

TEST_F(ViewFrustum, MainCameraPlanesAreUnitLengthAndHoldWhatIsAhead) {
  ExtractFrustumPlanes(0);
  for (int plane = 0; plane < 6; ++plane) {
    const auto& q = g_frustumPlanes[plane];
    EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 1.0f, 1e-5f) << plane;
  }
  EXPECT_TRUE(InsideAll(neV3::Make(10, 2, 0)));
  EXPECT_TRUE(InsideAll(neV3::Make(499, 2, 0)));
  EXPECT_LT(Side(2, neV3::Make(501, 2, 0)), 0.0f) << "beyond the far plane at 500";
  EXPECT_LT(Side(3, neV3::Make(0.5f, 2, 0)), 0.0f) << "nearer than 1";
  EXPECT_LT(Side(3, neV3::Make(-5, 2, 0)), 0.0f) << "behind the eye";
  // The far plane faces the eye at distance 500: its normal is -x, its offset 500.
  EXPECT_NEAR(g_frustumPlanes[2][0], -1.0f, 1e-5f);
  EXPECT_NEAR(g_frustumPlanes[2][3], 500.0f, 0.05f);
}

TEST_F(ViewFrustum, MainCameraWidensWithSpeedAndNitro) {
  // Points 100 ahead at an elevation near the top edge: half the vertical field of view is
  // 32.5 degrees standing and 47.5 degrees at full speed with full nitro flame.
  struct Case {
    float speedFactor, nitroFlame, elevationDegrees;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, 31.5f, true}, {0, 0, 33.5f, false}, {1, 0, 36.5f, true},
      {1, 0, 38.5f, false}, {1, 1, 46.5f, true}, {1, 1, 48.5f, false},
  };
  for (const Case& c : cases) {
    g_cars[0].speedFactor = c.speedFactor;
    g_cars[0].nitroFlame = c.nitroFlame;
    ExtractFrustumPlanes(0);
    const float a = c.elevationDegrees * kDegrees;
    const neV3 p = neV3::Make(100.0f * std::cos(a), 2.0f + 100.0f * std::sin(a), 0);
    EXPECT_EQ(InsideAll(p), c.inside) << c.speedFactor << " " << c.nitroFlame << " " << c.elevationDegrees;
  }
}

TEST_F(ViewFrustum, SecondCameraLooksBackFromThePlayersCarOutToFifty) {
  g_camEye = neV3::Make(-8.5f, 1.6f, 0);
  g_camTarget = neV3::Make(8, 0, 0);
  g_carMatrixSim[0][12] = 0;
  g_carMatrixSim[0][13] = 1;
  g_carMatrixSim[0][14] = 0;
  ExtractFrustumPlanes(1);
  EXPECT_TRUE(InsideAll(neV3::Make(-10, 1.5f, 0))) << "behind the car";
  EXPECT_TRUE(InsideAll(neV3::Make(-30, 1.5f, 20))) << "wide: 90 degrees";
  EXPECT_FALSE(InsideAll(neV3::Make(10, 1, 0))) << "ahead of the car";
  EXPECT_FALSE(InsideAll(neV3::Make(-55, 1.5f, 0))) << "beyond 50";
}

}  // namespace
