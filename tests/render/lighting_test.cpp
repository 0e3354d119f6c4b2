// The light set moved into a drawn object's coordinates, and the inverse it is moved with.

#include <gtest/gtest.h>

#include <cmath>

#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "race/race_snapshot.h"
#include "render/lighting.h"

namespace {

Matrix4 Product(const Matrix4& a, const Matrix4& b) {
  Matrix4 m;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = sum;
    }
  return m;
}

// A car at (10, 0, -4) heading along world -z: its +x is world -z, its +z (right) world +x.
Matrix4 QuarterTurnAt10() {
  Matrix4 m;
  m[0] = 0;
  m[2] = -1;
  m[8] = 1;
  m[10] = 0;
  m[12] = 10;
  m[14] = -4;
  return m;
}

TEST(Lighting, InverseUndoesTurnsAndMovesAndLeavesASingularMatrix) {
  Matrix4 scaled = QuarterTurnAt10();
  scaled[5] = 2;
  scaled[13] = 3;
  for (const Matrix4& m : {QuarterTurnAt10(), scaled}) {
    Matrix4 inverse = m;
    InvertViewMatrix(inverse.m);
    const Matrix4 identity = Product(m, inverse);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
  }
  Matrix4 flat;
  flat[5] = 0;
  Matrix4 copy = flat;
  InvertViewMatrix(copy.m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(copy[i], flat[i]);
}

class EyeSpaceLights : public ::testing::Test {
 protected:
  void SetUp() override {
    g_headlightPos = neV3::Make(3, 1, 2);
    g_headlightDir = neV3::Make(1, 0, 0);
    g_camEyeDraw = neV3::Make(10, 5, 0);
    g_camDirDraw = neV3::Make(0, 0, -2);  // not unit length: the set's copy is
    g_lightPositions[0][0] = -70;
    g_lightPositions[0][1] = 7.5f;
    g_lightPositions[0][2] = -107;
  }
  void TearDown() override { g_shownScreen = ScreenId::None; }
};

TEST_F(EyeSpaceLights, WorldGeometryGetsTheWorldSetAndTheHeadlightOnlyInARace) {
  g_shownScreen = ScreenId::Race;
  g_captureMatrix = Matrix4();
  UpdateEyeSpaceLights();
  const LocalLights& l = g_localLights;
  EXPECT_EQ(l.positions[0][0], -70);
  EXPECT_EQ(l.positions[0][2], -107);
  EXPECT_EQ(l.positions[4][0], 3);
  EXPECT_EQ(l.light5Direction[0], 1);
  EXPECT_EQ(l.direction[1], -1);
  EXPECT_EQ(l.cameraPos[0], 10);
  EXPECT_FLOAT_EQ(l.cameraDir[2], -1);

  for (ScreenId menu : {ScreenId::MainMenu, ScreenId::Pause}) {
    g_shownScreen = menu;
    g_captureMatrix = Matrix4();
    UpdateEyeSpaceLights();
    EXPECT_EQ(l.positions[4][1], -1000000.0f);
    EXPECT_EQ(l.light5Direction[0], 0);
    EXPECT_EQ(l.light5Direction[1], -1);
  }
}

TEST_F(EyeSpaceLights, ACarGetsTheSetInItsOwnFrame) {
  g_shownScreen = ScreenId::Race;
  g_captureMatrix = QuarterTurnAt10();
  UpdateEyeSpaceLights();
  const LocalLights& l = g_localLights;
  // The camera at (10, 5, 0) is 4 behind the car (its -x) and 5 up.
  EXPECT_NEAR(l.cameraPos[0], -4, 1e-5f);
  EXPECT_NEAR(l.cameraPos[1], 5, 1e-5f);
  EXPECT_NEAR(l.cameraPos[2], 0, 1e-5f);
  // World -z is the car's forward (+x); the down light stays down.
  EXPECT_NEAR(l.cameraDir[0], 1, 1e-5f);
  EXPECT_NEAR(l.direction[1], -1, 1e-5f);
  // World +x is the car's right (+z).
  EXPECT_NEAR(l.light5Direction[2], 1, 1e-5f);
}

}  // namespace
