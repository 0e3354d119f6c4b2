// The checkpoint gate on a straight race path, seen from behind over a black ground with a white
// particle texture and the shipped effect files: a green fountain left of the path and a blue one
// right of it at the player's next checkpoint. Once the player is past it, it fades out where it
// stands and, four seconds of frames later, burns at the new checkpoint.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "core/data_files.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "render/checkpoint_gate.h"
#include "render/particles.h"
#include "support/gl_fixture.h"
#include "test_textures.h"
#include "window_point.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;  // the window size every GL test shares
constexpr int kGateSlot = 5;
constexpr float kPathHeight = 1.15f;  // the path runs this high over the road
constexpr int kPathPoints = 4;        // along -z, 60 apart
using Rgb = std::array<float, 3>;

class CheckpointGateGlTest : public GlTest {
 protected:
  CheckpointGateGlTest() : GlTest(kWidth, kHeight) {}

  void SetUp() override {
    GlTest::SetUp();
    std::srand(7);
    std::memcpy(savedPath_, g_racePath, sizeof savedPath_);
    savedLast_ = g_racePathLast;
    for (int i = 0; i < kPathPoints; ++i) g_racePath[i].position = neV3::Make(0.0f, kPathHeight, -60.0f * i);
    g_racePathLast = kPathPoints - 1;
    white_ = test_textures::Solid({1, 1, 1, 1});
    g_tgaTextures[kGateSlot].name = white_;
    g_gateFire.LoadEffect("base/effects/firepipe.eff");
    g_gateSmoke.LoadEffect("base/effects/smoke.eff");
    ASSERT_GT(g_gateFire.count, 0) << "the shipped effect files are needed";
    // As the world loader leaves it for every race.
    g_gateCheckpoint = 0;
    g_gateFade = 1.0f;
    g_cars[0].nextCheckpoint = 0;
    g_timeScaleDraw = 1.0f;
  }
  void TearDown() override {
    std::memcpy(g_racePath, savedPath_, sizeof savedPath_);
    g_racePathLast = savedLast_;
    g_tgaTextures[kGateSlot].name = kNoTexture;
    glDeleteTextures(1, &white_);
    g_cars[0].nextCheckpoint = 0;
    g_gateCheckpoint = 0;
    g_gateFade = 1.0f;
    GlTest::TearDown();
  }

  // Camera 30 behind path point i and 6 above the road, looking along the path.
  static void LookAtPoint(int i) {
    const neV3 p = g_racePath[i].position;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, static_cast<double>(kWidth) / kHeight, 0.5, 500);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(p[0], 6, p[2] + 30, p[0], 3, p[2], 0, 1, 0);
    g_camEyeDraw = neV3::Make(p[0], 6, p[2] + 30);
  }
  static void DrawFrames(int frames, float factor = 1.0f) {
    g_timeScaleDraw = factor;
    for (int i = 0; i < frames; ++i) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawCheckpointGate();
    }
  }
  // The colours summed up the fountain's middle line, from the road to 8 above it, x to the side
  // of path point i (seen from LookAtPoint(i)). The dense middle of a fountain adds up to white;
  // its thinner parts show its colour.
  static Rgb Column(int i, float x) {
    const neV3 p = g_racePath[i].position;
    const WindowPoint low = ProjectToWindow(p[0] + x, 0.0, p[2]), high = ProjectToWindow(p[0] + x, 8.0, p[2]);
    Rgb sum{};
    for (int y = low.y; y <= high.y; ++y) {
      const auto px = gl_test::ProbeBackBuffer(low.x, y);
      for (int c = 0; c < 3; ++c) sum[c] += px[c];
    }
    return sum;
  }

  PathPoint savedPath_[kPathPoints];
  std::int32_t savedLast_ = 0;
  GLuint white_ = 0;
};

// Green (0.5, 1, 0.2) and blue (0.2, 0.5, 1) fountains: their summed colours lean that way.
bool Green(const Rgb& c) { return c[1] > 5.0f && c[1] > c[0] && c[1] > 1.2f * c[2]; }
bool Blue(const Rgb& c) { return c[2] > 5.0f && c[2] > c[1] && c[2] > 1.2f * c[0]; }
float Brightness(const Rgb& c) { return c[0] + c[1] + c[2]; }

TEST_F(CheckpointGateGlTest, StandsAtTheNextCheckpointFadesOutWhenPassedAndMovesOn) {
  // Standing at point 0: green on the left (-x, seen along -z), blue on the right, 11 off the path.
  LookAtPoint(0);
  DrawFrames(60);
  const Rgb left = Column(0, -11.0f), right = Column(0, 11.0f);
  EXPECT_TRUE(Green(left)) << left[0] << " " << left[1] << " " << left[2];
  EXPECT_TRUE(Blue(right)) << right[0] << " " << right[1] << " " << right[2];
  EXPECT_LT(Brightness(Column(0, 0.0f)), 0.1f) << "the path between the fountains is clear";
  SaveBackBuffer("standing");

  // The player passes it: its next checkpoint is point 2. A long frame (factor 0) changes nothing.
  g_cars[0].nextCheckpoint = 2;
  DrawFrames(1, 0.0f);
  EXPECT_EQ(g_gateFade, 1.0f);
  // Half a second of frames: weaker; one and a half: out, still standing at point 0.
  DrawFrames(50);
  EXPECT_NEAR(g_gateFade, 0.5f, 1e-3f);
  const float fading = Brightness(Column(0, -11.0f));
  EXPECT_LT(fading, Brightness(left));
  DrawFrames(100);
  EXPECT_LT(Brightness(Column(0, -11.0f)), 0.05f) << "faded out";
  EXPECT_EQ(g_gateCheckpoint, 0);
  LookAtPoint(2);
  DrawFrames(1);
  EXPECT_LT(Brightness(Column(2, -11.0f)), 0.05f) << "not yet at the next checkpoint";

  // Four seconds after the pass it stands at point 2 with full-strength fountains.
  DrawFrames(250);
  EXPECT_EQ(g_gateCheckpoint, 2);
  EXPECT_EQ(g_gateFade, 1.0f);
  DrawFrames(60);
  EXPECT_TRUE(Green(Column(2, -11.0f)));
  EXPECT_TRUE(Blue(Column(2, 11.0f)));
  LookAtPoint(0);
  DrawFrames(1);
  EXPECT_LT(Brightness(Column(0, -11.0f)), 0.05f) << "gone from point 0";

  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// At the last point of the path the gate faces the way to point 0, where the loop goes on.
TEST_F(CheckpointGateGlTest, AtTheLastPointTheGateFacesTheWayToTheStart) {
  g_racePath[kPathPoints - 1].position = neV3::Make(0.0f, kPathHeight, 0.0f);
  g_racePath[0].position = neV3::Make(0.0f, kPathHeight, -60.0f);  // the start lies ahead along -z
  g_gateCheckpoint = kPathPoints - 1;
  g_cars[0].nextCheckpoint = kPathPoints - 1;
  LookAtPoint(kPathPoints - 1);
  DrawFrames(60);
  EXPECT_TRUE(Green(Column(kPathPoints - 1, -11.0f)));
  EXPECT_TRUE(Blue(Column(kPathPoints - 1, 11.0f)));
}

}  // namespace
