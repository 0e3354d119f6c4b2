// Shadows and underglow seen from straight above a white ground: a grey shadow texture halves
// the ground where a shadow lies, a white underglow texture shows the glow colour at its pulse.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/frame_timing.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/race_snapshot.h"
#include "render/car_shadows.h"
#include "support/gl_fixture.h"
#include "test_textures.h"

namespace {

constexpr int kSize = 200;                 // 10 pixels per world unit over -10..10
constexpr float kGlowOff = 0.58904862f;    // sin(8t) = -1: models 0..3 show no underglow

Matrix4 VehicleAt(neV3 p, neV3 f) {
  Matrix4 m;
  m[0] = f[0];
  m[2] = f[2];
  m[8] = -f[2];
  m[10] = f[0];
  m[12] = p[0];
  m[13] = p[1];
  m[14] = p[2];
  return m;
}

class CarShadowsGlTest : public GlTest {
 protected:
  CarShadowsGlTest() : GlTest(kSize, kSize) {}

  void SetUp() override {
    GlTest::SetUp();
    g_tgaTextures[44].name = Keep(test_textures::Solid({0.5f, 0.5f, 0.5f, 1}));
    g_tgaTextures[11].name = Keep(test_textures::Solid({1, 1, 1, 1}));
    white_ = Keep(test_textures::Solid({1, 1, 1, 1}));
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_carMatrixDraw[slot] = VehicleAt(neV3::Make(1000, 0, 1000), neV3::Make(1, 0, 0));  // off the picture
      g_cars[slot].model = 0;
      for (float& d : g_cars[slot].wheelDropDraw) d = 0.5f;
    }
    g_extraVehicleCount = 0;
    g_clock = kGlowOff;
  }
  void TearDown() override {
    g_tgaTextures[44].name = kNoTexture;
    g_tgaTextures[11].name = kNoTexture;
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    for (int slot = 0; slot < kRaceCarCount; ++slot) g_carMatrixDraw[slot] = Matrix4();
    g_trafficMatrixDraw[0] = Matrix4();
    g_extraVehicleCount = 0;
    GlTest::TearDown();
  }
  GLuint Keep(GLuint t) {
    textures_.push_back(t);
    return t;
  }

  // The white ground at y = 0, then the shadows, seen from above: screen right is +x, up is -z.
  void Draw() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, white_);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-20, 0, -20);
    glVertex3f(20, 0, -20);
    glVertex3f(20, 0, 20);
    glVertex3f(-20, 0, 20);
    glEnd();
    glEnable(GL_CULL_FACE);
    DrawCarShadows();
  }
  // The ground colour at a world point.
  std::array<float, 4> At(neV3 w) {
    return gl_test::ProbeBackBuffer(static_cast<int>(std::floor((w[0] + 10) * 10)),
                                    static_cast<int>(std::floor((-w[2] + 10) * 10)));
  }
  float Grey(neV3 w) { return At(w)[1]; }

  std::vector<GLuint> textures_;
  GLuint white_ = 0;
};

TEST_F(CarShadowsGlTest, ShadowLiesUnderTheCarAndTurnsWithItsHeading) {
  const neV3 p = neV3::Make(1, 0.5f, -2);
  const float r = 0.7071068f;
  for (const neV3& f : {neV3::Make(1, 0, 0), neV3::Make(0, 0, -1), neV3::Make(r, 0, r)}) {
    SCOPED_TRACE(testing::Message() << "forward " << f[0] << ", " << f[2]);
    const neV3 side = neV3::Make(-f[2], 0, f[0]);
    g_carMatrixDraw[0] = VehicleAt(p, f);
    Draw();
    EXPECT_NEAR(Grey(p), 0.5f, kProbeTolerance);
    EXPECT_NEAR(Grey(p + f * 4.0f), 0.5f, kProbeTolerance) << "front";
    EXPECT_NEAR(Grey(p - f * 4.0f), 0.5f, kProbeTolerance) << "rear";
    EXPECT_NEAR(Grey(p + side * 1.4f), 0.5f, kProbeTolerance) << "right";
    EXPECT_NEAR(Grey(p + f * 4.6f), 1.0f, kProbeTolerance) << "beyond the front";
    EXPECT_NEAR(Grey(p - side * 2.0f), 1.0f, kProbeTolerance) << "beyond the side";
    EXPECT_NEAR(At(p)[3], 1.0f, kProbeTolerance) << "the ground's coverage stays";
  }
  SaveBackBuffer();
}

TEST_F(CarShadowsGlTest, CornersSinkWithTheirOwnWheels) {
  const neV3 p = neV3::Make(0, 0.5f, 0);
  g_carMatrixDraw[0] = VehicleAt(p, neV3::Make(1, 0, 0));
  // Wheel 2 (rear, +z side) hangs far below its mount: that corner of the shadow goes under the
  // ground, the opposite corner stays on it.
  g_cars[0].wheelDropDraw[2] = 3.0f;
  Draw();
  EXPECT_NEAR(Grey(neV3::Make(-3.9f, 0, 1.4f)), 1.0f, kProbeTolerance) << "rear right, under the ground";
  EXPECT_NEAR(Grey(neV3::Make(3.9f, 0, -1.4f)), 0.5f, kProbeTolerance) << "front left";
  EXPECT_NEAR(Grey(neV3::Make(3.9f, 0, 1.4f)), 0.5f, kProbeTolerance) << "front right";
}

TEST_F(CarShadowsGlTest, UnderglowShowsItsColourExceptUnderPoliceCars) {
  g_clock = 0;  // the pulse at half: half the glow colour over the shadow
  struct Case {
    int model;
    std::array<float, 3> centre;
  } const cases[] = {
      {0, {0.75f, 0.25f, 0.25f}}, {2, {0.25f, 0.75f, 0.75f}}, {15, {0.5f, 0.5f, 0.5f}}, {16, {0.5f, 0.5f, 0.5f}}};
  const neV3 p = neV3::Make(0, 0.5f, 0);
  g_carMatrixDraw[0] = VehicleAt(p, neV3::Make(1, 0, 0));
  for (const Case& c : cases) {
    g_cars[0].model = c.model;
    Draw();
    const auto centre = At(p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], c.centre[k], kProbeTolerance) << "model " << c.model;
    EXPECT_NEAR(centre[3], 1.0f, kProbeTolerance) << "the glow keeps the ground's coverage";
  }
}

TEST_F(CarShadowsGlTest, CityCarsGetTheShadowOfTheirKind) {
  const neV3 p = neV3::Make(0, 0.5f, 0), f = neV3::Make(1, 0, 0);
  g_trafficMatrixDraw[0] = VehicleAt(p, f);
  for (auto& c : g_cityCars[0].wheelCompression) c = 0.5f;
  struct Case {
    int count, kind;
    float centre, front55, rear60;
  } const cases[] = {
      {0, 0, 1.0f, 1.0f, 1.0f},  // no city traffic: no city-car shadow
      {1, 0, 0.5f, 1.0f, 1.0f},  // kind 0: -5.1 .. 4.9
      {1, 1, 0.5f, 0.5f, 0.5f},  // kind 1: -6.3 .. 5.7
      {1, 5, 1.0f, 1.0f, 1.0f},  // no such kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " kind " << c.kind);
    g_extraVehicleCount = c.count;
    g_cityCars[0].kind = c.kind;
    Draw();
    EXPECT_NEAR(Grey(p), c.centre, kProbeTolerance);
    EXPECT_NEAR(Grey(p + f * 5.5f), c.front55, kProbeTolerance);
    EXPECT_NEAR(Grey(p - f * 6.0f), c.rear60, kProbeTolerance);
  }
  g_cityCars[0].kind = 0;
}

}  // namespace
