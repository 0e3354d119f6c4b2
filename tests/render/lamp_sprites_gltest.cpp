// Lamp glows of a racing car, a city car and a police car seen through a perspective camera,
// with white glow textures over a black picture: a lamp's pixel shows its colour times its alpha.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "core/data_files.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/lamp_sprites.h"
#include "support/gl_fixture.h"
#include "test_textures.h"

namespace {

using Rgb = std::array<float, 3>;

constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

class LampSpritesGlTest : public GlTest {
 protected:
  LampSpritesGlTest() : GlTest(kSize, kSize) {}

  void SetUp() override {
    GlTest::SetUp();
    std::memcpy(savedOptica_, g_optica, sizeof g_optica);
    std::memcpy(savedCityLamps_, g_cityCarLampOffsets, sizeof g_cityCarLampOffsets);
    white_ = test_textures::Solid({1, 1, 1, 1});
    g_bmpTextures[28] = white_;
    g_bmpTextures[30] = white_;
    // Row 0 (car model 0): the lamps apart from each other, so each glow has its own pixel.
    const float row0[4][3] = {{2.2f, 0.6f, 0.8f}, {-2.2f, 0.3f, 1.0f}, {-2.2f, 1.5f, 0.3f}, {-2.2f, 0.3f, 0.3f}};
    std::memcpy(g_optica[0], row0, sizeof row0);
    g_cars[0].model = 0;
    g_cars[0].headlight = 1;
    g_cars[0].braking = 0;
    g_cars[0].reversing = 0;
    g_timeScaleDraw = 1;
  }
  void TearDown() override {
    std::memcpy(g_optica, savedOptica_, sizeof g_optica);
    std::memcpy(g_cityCarLampOffsets, savedCityLamps_, sizeof g_cityCarLampOffsets);
    g_bmpTextures[28] = 0;
    g_bmpTextures[30] = 0;
    glDeleteTextures(1, &white_);
    for (Matrix4& m : g_carMatrixDraw) m = Matrix4();
    g_cars[1].model = 0;
    GlTest::TearDown();
  }

  // Camera at eye looking at the origin; clears to black.
  void LookFrom(neV3 eye) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, 1, 0.5, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 0, 0.6, 0, 0, 1, 0);
    g_camEyeDraw = eye;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // The colour where a world point's glow lands: its sprite sits 0.75 toward the eye.
  Rgb GlowAt(neV3 w) {
    const neV3 eye = g_camEyeDraw;
    const neV3 p = w + V3Normalized(eye - w) * 0.75f;
    GLdouble model[16], projection[16], x, y, z;
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, view);
    gluProject(p[0], p[1], p[2], model, projection, view, &x, &y, &z);
    const auto px = gl_test::ProbeBackBuffer(static_cast<int>(x), static_cast<int>(y));
    return {px[0], px[1], px[2]};
  }
  static void DrawRacer(int slot, const Matrix4& m) {
    g_carMatrixDraw[slot] = m;
    g_lampCarMatrix = m;
    DrawCarLightFlares(neV3::Make(m[0], m[1], m[2]), slot, true);
  }

  OpticaTable savedOptica_;
  float savedCityLamps_[kCityCarLampRows][kCityCarLampPoints][3];
  GLuint white_ = 0;
};

void ExpectRgb(const Rgb& got, const Rgb& want, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 3.0f / 255) << what << " channel " << c;
}

TEST_F(LampSpritesGlTest, RacingCarLampsShowTowardTheWayTheyFace) {
  const float (&row)[4][3] = g_optica[0];
  const auto both = [&](int point, const Rgb& want, const char* what) {
    for (float side : {1.0f, -1.0f})
      ExpectRgb(GlowAt(neV3::Make(row[point][0], row[point][1], side * row[point][2])), want, what);
  };
  // From the front: the headlights, whatever the rear lamps' levels.
  g_cars[0].braking = 1;
  g_cars[0].reversing = 1;
  LookFrom(neV3::Make(14, 0.6f, 0));
  DrawRacer(0, Matrix4());
  both(0, {1, 1, 0.75f}, "headlight");
  // From behind: tail lights always, brake and reverse lights by their levels.
  struct Case {
    float braking, reversing;
    Rgb brake, reverse;
  } const cases[] = {
      {0, 0, {0, 0, 0}, {0, 0, 0}}, {1, 0, {1, 0, 0}, {0, 0, 0}}, {0, 1, {0, 0, 0}, {0.4f, 0.4f, 0.4f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "braking " << c.braking << " reversing " << c.reversing);
    g_cars[0].braking = c.braking;
    g_cars[0].reversing = c.reversing;
    LookFrom(neV3::Make(-14, 0.6f, 0));
    DrawRacer(0, Matrix4());
    both(1, {0.75f, 0, 0}, "tail light");
    both(2, c.brake, "brake light");
    both(3, c.reverse, "reverse light");
  }
  // Side-on the headlight is gone.
  LookFrom(neV3::Make(2.2f, 0.6f, 14));
  DrawRacer(0, Matrix4());
  ExpectRgb(GlowAt(neV3::Make(row[0][0], row[0][1], row[0][2])), {0, 0, 0}, "headlight side-on");
}

TEST_F(LampSpritesGlTest, GlowsHideBehindOpaqueGeometry) {
  // A turned car: heading +z, so its headlights face the eye out on +z.
  Matrix4 m;
  m[0] = 0;
  m[2] = 1;
  m[8] = -1;
  m[10] = 0;
  const neV3 eye = neV3::Make(0, 0.6f, 14);
  LookFrom(eye);
  // A grey wall in front of the car's -x side only (the lamp of the table's side A).
  glDisable(GL_TEXTURE_2D);
  glColor4f(0.3f, 0.3f, 0.3f, 1);
  glBegin(GL_QUADS);
  glVertex3f(-3, -1, 5);
  glVertex3f(0, -1, 5);
  glVertex3f(0, 3, 5);
  glVertex3f(-3, 3, 5);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  DrawRacer(0, m);
  const float (&head)[3] = g_optica[0][0];
  const Vector3 a = m.TransformPoint(head[0], head[1], head[2]), b = m.TransformPoint(head[0], head[1], -head[2]);
  ASSERT_LT(a.x, 0.0f);
  ExpectRgb(GlowAt(neV3::Make(a.x, a.y, a.z)), {0.3f, 0.3f, 0.3f}, "behind the wall");
  ExpectRgb(GlowAt(neV3::Make(b.x, b.y, b.z)), {1, 1, 0.75f}, "in the open");
  SaveBackBuffer();
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(LampSpritesGlTest, CityCarReadsItsKindsRowAndBlinksEachSideOnItsOwnLevel) {
  const float row0[4][3] = {{3, 0.6f, 0.5f}, {-3, 0.6f, 0.5f}, {3, 0.6f, 1.6f}, {-3, 0.6f, 1.6f}};
  const float row1[4][3] = {{2.5f, 0.5f, 0.6f}, {-2.5f, 0.5f, 0.6f}, {2.5f, 1.5f, 1.1f}, {-2.5f, 1.5f, 1.1f}};
  std::memcpy(g_cityCarLampOffsets[0], row0, sizeof row0);
  std::memcpy(g_cityCarLampOffsets[1], row1, sizeof row1);
  CityCar& city = g_cityCars[2];
  city.kind = 1;
  city.headlightLevel = 0;
  struct Case {
    float right, left;
  } const cases[] = {{1, 0}, {0, 1}, {0.5f, 0}};
  for (const Case& c : cases) {
    city.rightIndicatorLevel = c.right;
    city.leftIndicatorLevel = c.left;
    LookFrom(neV3::Make(14, 1.0f, 0));
    g_lampCarMatrix = Matrix4();
    DrawCarLightFlares(neV3::Make(1, 0, 0), 2, false);
    ExpectRgb(GlowAt(neV3::Make(2.5f, 1.5f, 1.1f)), {c.right, 0.25f * c.right, 0}, "side A indicator");
    ExpectRgb(GlowAt(neV3::Make(2.5f, 1.5f, -1.1f)), {c.left, 0.25f * c.left, 0}, "side B indicator");
    ExpectRgb(GlowAt(neV3::Make(3, 0.6f, 1.6f)), {0, 0, 0}, "nothing at row 0's indicator");
  }
  // A kind outside the two body sizes has no lamps.
  city.kind = 2;
  city.headlightLevel = 1;
  std::memcpy(g_cityCarLampOffsets[2], row1, sizeof row1);
  LookFrom(neV3::Make(14, 1.0f, 0));
  DrawCarLightFlares(neV3::Make(1, 0, 0), 2, false);
  ExpectRgb(GlowAt(neV3::Make(2.5f, 0.5f, 0.6f)), {0, 0, 0}, "no headlight of kind 2");
  city.kind = 0;
  city.headlightLevel = 0;
  city.rightIndicatorLevel = 0;
  city.leftIndicatorLevel = 0;
}

TEST_F(LampSpritesGlTest, PoliceLightBarAlternatesRedAndBlue) {
  g_cars[1].model = 15;
  g_cars[1].headlight = 0;
  const neV3 eye = neV3::Make(10, 5, 0);  // from ahead and above: red on the -z side, blue on +z
  struct Case {
    float phase;  // 12 x phase after the call's advance
    float red, blue;
  } const cases[] = {{kPi / 2, 0.5f, 0}, {0, 0, 1}, {1.25f * kPi, 0, 0}, {2 * kPi + kPi / 6, 0.25f, 0.866f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase);
    g_lightBarPhase = c.phase / 12 - 0.01f;
    LookFrom(eye);
    DrawRacer(1, Matrix4());
    EXPECT_NEAR(g_lightBarPhase, c.phase / 12, 1e-5f);
    const neV3 redAt = neV3::Make(-0.5f, 1.2f, -0.5f), blueAt = neV3::Make(-0.5f, 1.2f, 0.5f);
    // The bar's sprites sit 1.25 toward the eye (GlowAt adds 0.75 of it).
    const auto at = [&](neV3 q) { return GlowAt(q + V3Normalized(eye - q) * 0.5f); };
    EXPECT_NEAR(at(redAt)[0], c.red, 3.0f / 255);
    EXPECT_NEAR(at(blueAt)[2], c.blue, 3.0f / 255);
  }
  // A street car has no light bar and leaves the phase alone.
  g_cars[1].model = 0;
  g_lightBarPhase = 1.0f;
  LookFrom(eye);
  DrawRacer(1, Matrix4());
  EXPECT_EQ(g_lightBarPhase, 1.0f);
  EXPECT_NEAR(GlowAt(neV3::Make(-0.5f, 1.7f, -0.5f))[0], 0.0f, 3.0f / 255);
  g_cars[1].headlight = 1;
}

}  // namespace
