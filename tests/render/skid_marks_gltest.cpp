// Skid marks on a black ground seen from above, and tyre-smoke puffs seen from the side, both
// with white textures: a pixel's brightness is the alpha it was drawn with.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/textures.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "race/wheel_step.h"
#include "render/skid_marks.h"
#include "support/gl_fixture.h"
#include "test_textures.h"

namespace {

constexpr int kSize = 200;

class TyreTracesGlTest : public GlTest {
 protected:
  TyreTracesGlTest() : GlTest(kSize, kSize) {}

  void SetUp() override {
    GlTest::SetUp();
    white_ = test_textures::Solid({1, 1, 1, 1});
    g_tgaTextures[7].name = white_;
    g_tgaTextures[4].name = white_;
    ClearTraces();
  }
  void TearDown() override {
    ClearTraces();
    g_tgaTextures[7].name = kNoTexture;
    g_tgaTextures[4].name = kNoTexture;
    glDeleteTextures(1, &white_);
    GlTest::TearDown();
  }
  static void ClearTraces() {
    for (auto& wheels : g_skidMarks)
      for (auto& ring : wheels)
        for (SkidSegment& s : ring) {
          for (auto& c : s.corner) c = neV3::Make(0, 0, 0);
          s.alpha[0] = s.alpha[1] = 0.0f;
        }
    for (auto& wheels : g_tyreSmoke)
      for (auto& pool : wheels)
        for (SmokePuff& p : pool) {
          p.active = 0;
          p.age = 0;
          p.takenSerial = p.serial.Load();
        }
    for (int c = 0; c < kRaceCarCount; ++c)
      for (auto& head : g_cars[c].skidWriteDraw) head = 0;
  }

  // A segment along +x from older x0 to newer x1, 0.5 wide across z, just above the ground.
  static void Lay(int car, int wheel, int slot, float x0, float x1, float z, float newer, float older) {
    SkidSegment& s = g_skidMarks[car][wheel][slot];
    s.corner[0] = neV3::Make(x1, 0.02f, z - 0.25f);
    s.corner[1] = neV3::Make(x1, 0.02f, z + 0.25f);
    s.corner[2] = neV3::Make(x0, 0.02f, z + 0.25f);
    s.corner[3] = neV3::Make(x0, 0.02f, z - 0.25f);
    s.alpha[0] = newer;
    s.alpha[1] = older;
  }

  // Black ground at y = 0 over -10..10, seen from above (screen right +x, up -z), then the marks.
  void DrawFromAbove() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-10, 0, -10);
    glVertex3f(10, 0, -10);
    glVertex3f(10, 0, 10);
    glVertex3f(-10, 0, 10);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    DrawSkidMarks();
  }
  static std::array<float, 4> Ground(float x, float z) {
    return gl_test::ProbeBackBuffer(static_cast<int>(std::floor((x + 10) * 10)),
                                    static_cast<int>(std::floor((-z + 10) * 10)));
  }

  GLuint white_ = 0;
};

TEST_F(TyreTracesGlTest, SkidMarksLieWhereTheRingPutsThemFadedByAge) {
  const int head = 3;
  g_cars[1].skidWriteDraw[2] = head;
  Lay(1, 2, SkidSlotOfAge(head, 0), 0, 2, -6, 1, 1);      // the newest, at its own alphas
  Lay(1, 2, SkidSlotOfAge(head, 200), 0, 2, -3, 1, 1);    // halfway through the ring
  Lay(1, 2, SkidSlotOfAge(head, 100), 0, 4, 0, 0, 1);     // fading in from its older end
  Lay(1, 2, SkidSlotOfAge(head, 399), 0, 2, 3, 1, 1);     // the oldest of a full ring
  g_cars[3].skidWriteDraw[0] = 1 << 30;                   // a head outside the ring still draws
  Lay(3, 0, SkidSlotOfAge(1 << 30, 0), -6, -4, 6, 1, 1);
  DrawFromAbove();

  EXPECT_NEAR(Ground(1, -6)[0], 1.0f, kProbeTolerance);
  EXPECT_NEAR(Ground(1, -3)[0], 0.5f, kProbeTolerance);
  EXPECT_NEAR(Ground(1, 3)[0], 0.0025f, kProbeTolerance);
  EXPECT_NEAR(Ground(-5, 6)[0], 1.0f, kProbeTolerance);
  // Across the third: 0.75 of its older end's alpha at x = 0, nothing at its newer end.
  EXPECT_NEAR(Ground(0.05f, 0)[0], 0.75f * 0.9875f, 3.0f / 255);
  EXPECT_NEAR(Ground(2.05f, 0)[0], 0.375f, 3.0f / 255);
  EXPECT_NEAR(Ground(3.95f, 0)[0], 0.0f, 3.0f / 255);
  // Nothing beside the marks, and the ground's coverage stays under them.
  EXPECT_NEAR(Ground(1, -4.5f)[0], 0.0f, kProbeTolerance);
  EXPECT_NEAR(Ground(1, -6.4f)[0], 0.0f, kProbeTolerance);
  EXPECT_NEAR(Ground(1, -3)[3], 1.0f, kProbeTolerance);
  SaveBackBuffer();

  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// What the wheel step does when it emits a puff (race/wheel_step.h).
void Emit(SmokePuff& puff, neV3 position, neV3 drift, float birthAge) {
  puff.position = position;
  puff.drift = drift;
  puff.birthAge = birthAge;
  puff.strength = 1.0f;
  puff.serial = puff.serial.Load() + 1;
}

TEST_F(TyreTracesGlTest, SmokePuffsGrowDriftFadeAndEndAfterFourSecondsOfFrames) {
  // Seen along -z from an eye far out on +z: a puff is a diamond of half-diagonal = its half-size.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4, 4, -4, 4, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  g_camEyeDraw = neV3::Make(0, 0, 1000);
  g_timeScaleDraw = 100;  // one second a frame: age +0.25
  SmokePuff& puff = g_tyreSmoke[2][3][57];
  Emit(puff, neV3::Make(-2, 0, 0), neV3::Make(4, 0, 0), 0);
  const auto at = [](float x, float y) {
    return gl_test::ProbeBackBuffer(static_cast<int>(std::floor((x + 4) * 25)),
                                    static_cast<int>(std::floor((y + 4) * 25)));
  };
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    const float age = 0.25f * frame, x = -2 + 4 * age, half = 2 * age + 0.5f;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawTyreSmoke();
    const SmokeShade shade = TyreSmokeShade(1.0f, age);
    EXPECT_NEAR(at(x, 0)[0], shade.grey * shade.alpha, kProbeTolerance);
    EXPECT_NEAR(at(x, half - 0.1f)[0], shade.grey * shade.alpha, kProbeTolerance);
    EXPECT_NEAR(at(x, half + 0.1f)[0], 0.0f, kProbeTolerance);
  }
  EXPECT_EQ(puff.active, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawTyreSmoke();
  EXPECT_NEAR(at(2, 0)[0], 0.0f, kProbeTolerance) << "gone after four";
  // The wheel step writes the slot again: it shows from its emission age.
  Emit(puff, neV3::Make(0, 0, 0), neV3::Make(0, 0, 0), 0.5f);
  DrawTyreSmoke();
  const SmokeShade half = TyreSmokeShade(1.0f, 0.5f);
  EXPECT_NEAR(at(0, 0)[0], half.grey * half.alpha, kProbeTolerance);
  EXPECT_FLOAT_EQ(puff.age, 0.75f);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace
