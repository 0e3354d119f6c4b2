// Exhaust flames of racing cars seen from behind and above over a black ground, with white
// particle textures and the shipped effect files: a pixel shows the flame colour wherever a
// flame particle lies. The flames burn at both tailpipes of the car's model, turned and moved
// with the car, from the levels the car code writes, and die out when the level drops.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "core/frame_timing.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/emitter_levels.h"
#include "race/race_snapshot.h"
#include "render/damage_smoke.h"
#include "render/exhaust_effects.h"
#include "render/exhaust_pipes.h"
#include "render/particles.h"
#include "support/gl_fixture.h"
#include "test_textures.h"
#include "window_point.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;  // the window size every GL test shares
constexpr int kFlameSlot = 5, kSmokeSlot = 2, kDamageSlot = 48;
using Rgb = std::array<float, 3>;

class ExhaustEffectsGlTest : public GlTest {
 protected:
  ExhaustEffectsGlTest() : GlTest(kWidth, kHeight) {}

  void SetUp() override {
    GlTest::SetUp();
    std::srand(23);
    white_ = test_textures::Solid({1, 1, 1, 1});
    for (int slot : {kFlameSlot, kSmokeSlot, kDamageSlot}) g_tgaTextures[slot].name = white_;
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_exhaustFire[slot].LoadEffect("base/effects/firepipe.eff");
      g_exhaustSmoke[slot].LoadEffect("base/effects/smokepipe.eff");
      ASSERT_GT(g_exhaustFire[slot].count, 0) << "the shipped effect files are needed";
      SetLevels(slot, 0.0f, 0.0f);
      Car& car = g_cars[slot];
      car.model = 0;
      car.forceMultiplier = 1.0f;
      // Parked far below the view, so only the car under test shows.
      g_carMatrixDraw[slot] = Matrix4();
      g_carMatrixDraw[slot][13] = -1000.0f;
    }
    g_cars[0].scrape = 0.0f;  // no damage smoke
    g_damageSmoke.Init("");
    g_timeScale = 1.0f;
    g_timeScaleDraw = 1.0f;
  }
  void TearDown() override {
    for (int slot : {kFlameSlot, kSmokeSlot, kDamageSlot}) g_tgaTextures[slot].name = kNoTexture;
    glDeleteTextures(1, &white_);
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_carMatrixDraw[slot] = Matrix4();
      g_cars[slot].model = 0;
    }
    g_timeScale = 0.0f;
    GlTest::TearDown();
  }

  // What the car code writes each step: the flame's life and colour, the smoke's life.
  static void SetLevels(int slot, float flameLife, float smokeLife) {
    EmitterLevels& fire = g_exhaustFireLevels[slot];
    fire.initialLife = flameLife;
    fire.colour[0] = 0.1f;
    fire.colour[1] = 0.9f;
    fire.colour[2] = 0.2f;
    fire.respawn = 1;
    g_exhaustSmokeLevels[slot].initialLife = smokeLife;
    g_exhaustSmokeLevels[slot].respawn = 1;
  }

  // Camera behind the car and above it, looking at its tail.
  void LookAtTail(const Matrix4& car) {
    const Vector3 eye = car.TransformPoint(-11.0f, 2.5f, 0.0f), at = car.TransformPoint(-3.0f, -0.6f, 0.0f);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30, static_cast<double>(kWidth) / kHeight, 0.5, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
    g_camEyeDraw = neV3::Make(eye.x, eye.y, eye.z);
  }
  // Frames of the overlay: clear to black, then the exhaust effects.
  static void DrawFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawExhaustEffects();
    }
  }
  // The colour where a point of the car's own frame lands.
  static Rgb At(const Matrix4& car, float x, float y, float z) {
    const Vector3 p = car.TransformPoint(x, y, z);
    const WindowPoint w = ProjectToWindow(p.x, p.y, p.z);
    const auto px = gl_test::ProbeBackBuffer(w.x, w.y);
    return {px[0], px[1], px[2]};
  }

  GLuint white_ = 0;
};

// The green flame, white where enough of it adds up.
bool Lit(const Rgb& c) { return c[1] > 0.2f && c[1] >= c[0] && c[1] >= c[2]; }
bool Dark(const Rgb& c) { return c[0] + c[1] + c[2] < 0.02f; }

// A car heading +x, and one turned to head -z and moved, each with its model's pipes.
TEST_F(ExhaustEffectsGlTest, FlamesBurnAtBothPipesOfTheModelOnlyWhileTheLevelIsUp) {
  Matrix4 turned;
  turned[0] = 0.0f;
  turned[2] = -1.0f;
  turned[8] = 1.0f;
  turned[10] = 0.0f;
  turned[12] = 40.0f;
  turned[14] = -25.0f;
  struct Case {
    int slot, model;
    Matrix4 matrix;
  } const cases[] = {{0, 0, Matrix4()}, {2, 5, turned}, {3, 12, turned}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "car " << c.slot << ", model " << c.model);
    g_cars[c.slot].model = c.model;
    g_carMatrixDraw[c.slot] = c.matrix;
    LookAtTail(c.matrix);
    const float(&pipe)[3] = kExhaustPipeOffsets[c.model];

    // Nitro: full flames.
    SetLevels(c.slot, 1.0f, 0.0f);
    DrawFrames(40);
    for (float side : {-1.0f, 1.0f}) {
      EXPECT_TRUE(Lit(At(c.matrix, pipe[0], pipe[1], side * pipe[2]))) << "at the pipe on side " << side;
      EXPECT_TRUE(Lit(At(c.matrix, pipe[0] - 0.4f, pipe[1], side * pipe[2]))) << "behind the pipe on side " << side;
      EXPECT_TRUE(Dark(At(c.matrix, pipe[0], pipe[1], side * (pipe[2] + 0.9f)))) << "outside the pipe on side " << side;
      EXPECT_TRUE(Dark(At(c.matrix, pipe[0] + 1.2f, pipe[1] + 0.5f, side * pipe[2]))) << "over the car on side " << side;
    }
    if (pipe[2] > 0.6f) {
      EXPECT_TRUE(Dark(At(c.matrix, pipe[0], pipe[1], 0.0f))) << "between the pipes";
    }
    if (HasFailure()) SaveBackBuffer("lit_model_" + std::to_string(c.model));

    // No backfire and no nitro: the car code writes life 0 and the flames burn out.
    SetLevels(c.slot, 0.0f, 0.0f);
    DrawFrames(40);
    for (float side : {-1.0f, 1.0f})
      EXPECT_TRUE(Dark(At(c.matrix, pipe[0] - 0.3f, pipe[1], side * pipe[2]))) << "out on side " << side;
    g_carMatrixDraw[c.slot] = Matrix4();
    g_carMatrixDraw[c.slot][13] = -1000.0f;
  }
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// The drive multiplier of nitro throws the flame out faster and draws it larger.
TEST_F(ExhaustEffectsGlTest, BoostedFlameReachesFartherBehindTheCar) {
  const float(&pipe)[3] = kExhaustPipeOffsets[0];
  g_carMatrixDraw[0] = Matrix4();
  LookAtTail(Matrix4());
  float reach[2] = {};
  int i = 0;
  for (float boost : {1.0f, 3.0f}) {
    g_exhaustFire[0].LoadEffect("base/effects/firepipe.eff");
    SetLevels(0, 1.0f, 0.0f);
    g_cars[0].forceMultiplier = boost;
    DrawFrames(40);
    // The farthest point behind the right pipe that still shows flame.
    for (float back = 0.0f; back < 6.0f; back += 0.1f)
      if (Lit(At(Matrix4(), pipe[0] - back, pipe[1], pipe[2]))) reach[i] = back;
    ++i;
  }
  EXPECT_GT(reach[1], reach[0] + 0.5f) << "boost 1 reaches " << reach[0] << ", boost 3 " << reach[1];
}

}  // namespace
