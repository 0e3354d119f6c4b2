// The racing cars on the software renderer, over the generated car models: each car's body and
// wheels land where its draw matrix projects them, a wheel hangs by its drop, the glass is the
// near pass's alone and only partly opaque, and a brake disc glows by its car's brake light.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/game_tables.h"
#include "game/world_loader.h"
#include "race/race_snapshot.h"
#include "render/garage_scene.h"
#include "render/lamp_sprites.h"
#include "render/race_scene.h"
#include "render/lighting.h"
#include "render/racer_cars.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;  // the window size every GL test shares
constexpr int kModels[kRaceCarCount] = {0, 4, 9, 13};
const Vector3 kEye{0.0f, 5.0f, 20.0f};
constexpr float kRestingDrop = 0.95f;  // a wheel's centre then sits 0.455 below the car's origin

struct Pixel {
  int x, y;
};

class RacerCarsGl : public GlTest {
 protected:
  RacerCarsGl() : GlTest(kWidth, kHeight) {}
  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(kWidth, kHeight)) return;
    g_settings.width = kWidth;
    g_settings.height = kHeight;
    g_settings.antiAliasing = 0;
    g_settings.textureCompression = 0;
    g_settings.cityTraffic = 0;
    if (!InitRenderer()) return;
    LoadBmpTextures();
    LoadTgaTextures();
    InitGameTables();
    g_currentCar.model = kModels[0];
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_cars[slot].model = kModels[slot];
      LoadCar(slot);
    }
    LoadWheelSupportModel();
    ready_ = g_modelWheelSupport != nullptr;
  }
  static void TearDownTestSuite() {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
  }

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(ready_);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Four cars in a row across the view, noses along +x, wheels at rest, lamps off.
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      Car& car = g_cars[slot];
      g_carMatrixDraw[slot] = Matrix4();
      g_carMatrixDraw[slot][12] = -9.0f + 6.0f * static_cast<float>(slot);
      for (int w = 0; w < kWheelCount; ++w) {
        car.wheelDropDraw[w] = kRestingDrop;
        car.wheelSpinDraw[w] = 0.0f;
      }
      car.steerSmoothed = 0.0f;
      car.headlight = car.braking = car.reversing = car.brakeLight = 0.0f;
    }
    g_camEyeDraw = neV3::Make(kEye.x, kEye.y, kEye.z);
    g_camDirDraw = neV3::Make(-kEye.x, -kEye.y, -kEye.z);
    projection_.Perspective(50.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 500.0f);
    view_.LookAt(kEye, {0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f});
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view_.m);
  }

  // The window pixel a world point projects to.
  Pixel Project(const Vector3& p) const {
    const Vector3 e = view_.TransformPoint(p.x, p.y, p.z);
    const float* m = projection_.m;
    const float x = m[0] * e.x + m[8] * e.z, y = m[5] * e.y + m[9] * e.z, w = -e.z;
    return {static_cast<int>((x / w * 0.5f + 0.5f) * kWidth), static_cast<int>((y / w * 0.5f + 0.5f) * kHeight)};
  }
  static Vector3 OnCar(int slot, float x, float y, float z) { return g_carMatrixDraw[slot].TransformPoint(x, y, z); }
  float AlphaAt(const Vector3& p) const {
    const Pixel px = Project(p);
    return gl_test::ProbeBackBuffer(px.x, px.y)[3];
  }

  Matrix4 projection_, view_;
  static inline bool ready_ = false;
};

TEST_F(RacerCarsGl, MainPassDrawsEachCarWhereItsMatrixPutsIt) {
  g_carMatrixDraw[2][13] += 3.0f;  // one car lifted: its body goes with it
  DrawRacerCars(ScenePass::Main);
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    SCOPED_TRACE(testing::Message() << "car " << slot);
    // The body is opaque: the Light program writes alpha 1.
    const Pixel body = Project(OnCar(slot, 0.0f, 0.7f, 0.0f));
    const auto colour = gl_test::ProbeBackBuffer(body.x, body.y);
    EXPECT_NEAR(colour[3], 1.0f, kProbeTolerance);
    EXPECT_GT(colour[0] + colour[1] + colour[2], 0.05f) << "lit, not black";
    // The near front wheel, at its mount.
    EXPECT_NEAR(AlphaAt(OnCar(slot, g_carWheelBase[kModels[slot]][0] * 0.77f / 1.67f, 0.495f - kRestingDrop, 1.2f)),
                1.0f, kProbeTolerance);
    // Above the roof and in the gaps nothing is drawn.
    EXPECT_EQ(AlphaAt(OnCar(slot, 0.0f, 3.5f, 0.0f)), 0.0f);
  }
  EXPECT_EQ(AlphaAt({-6.0f, 0.7f, 0.0f}), 0.0f) << "between cars 0 and 1";
  EXPECT_EQ(AlphaAt({3.0f, 0.7f, 0.0f}), 0.0f) << "where car 2 stood before it was lifted";

  // The state the pass leaves: no program, units 2 and 1 off, unit 0 on and active.
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  for (int unit : {2, 1, 0}) {
    g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, unit == 0) << "unit " << unit;
  }
  if (HasFailure()) SaveBackBuffer();
}

TEST_F(RacerCarsGl, AWheelHangsByItsDrop) {
  // Car 0's near front wheel in the air (centre 0.755 below the car's origin), car 1's pressed
  // fully in (0.495 above it): a point 1.0 below the origin is tyre for the first only.
  g_cars[0].wheelDropDraw[0] = 1.25f;
  g_cars[1].wheelDropDraw[0] = 0.0f;
  DrawRacerCars(ScenePass::Main);
  const auto axle = [](int slot) { return g_carWheelBase[kModels[slot]][0] * 0.77f / 1.67f; };
  EXPECT_NEAR(AlphaAt(OnCar(0, axle(0), -1.0f, 1.2f)), 1.0f, kProbeTolerance) << "the hanging wheel";
  EXPECT_EQ(AlphaAt(OnCar(1, axle(1), -1.0f, 1.2f)), 0.0f) << "the pressed-in wheel";
  EXPECT_NEAR(AlphaAt(OnCar(1, axle(1), 0.8f, 1.25f)), 1.0f, kProbeTolerance) << "up in its arch";
}

// Pixels of a car's part of the window whose alpha lies strictly between 0 and 1, and those
// that are fully opaque.
struct AlphaCount {
  int partial = 0, opaque = 0;
};

TEST_F(RacerCarsGl, GlassIsTheNearPassAloneAndSeeThrough) {
  auto count = [&](int slot) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&w, &h);
    const Pixel low = Project(OnCar(slot, -2.9f, 0.0f, 0.0f)), high = Project(OnCar(slot, 2.9f, 2.0f, 0.0f));
    AlphaCount n;
    for (int y = low.y; y <= high.y; ++y)
      for (int x = low.x; x <= high.x; ++x) {
        const std::uint8_t a = rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)];
        n.partial += a > 0 && a < 255 ? 1 : 0;
        n.opaque += a == 255 ? 1 : 0;
      }
    return n;
  };
  DrawRacerCars(ScenePass::Main);
  AlphaCount main[kRaceCarCount];
  for (int slot = 0; slot < kRaceCarCount; ++slot) main[slot] = count(slot);
  glClear(GL_COLOR_BUFFER_BIT);  // as the near pass: the main pass's depth stays
  DrawRacerCars(ScenePass::Near);
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    SCOPED_TRACE(testing::Message() << "car " << slot);
    const AlphaCount near = count(slot);
    EXPECT_GT(main[slot].opaque, 250) << "the body";
    EXPECT_EQ(main[slot].partial, 0) << "no glass in the main pass";
    EXPECT_GT(near.partial, 50) << "the glass shows in the near pass";
    EXPECT_LT(near.opaque, near.partial / 20) << "and lets the inside through";
  }
  if (HasFailure()) SaveBackBuffer();
}

// One brake disc face-on at the origin, from the front or from behind; the centre pixel.
std::array<float, 4> DiscCentre(int slot, bool fromBehind) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Matrix4 view;
  view.LookAt({0.0f, 0.0f, fromBehind ? -2.0f : 2.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
  g_captureMatrix = Matrix4();
  UpdateEyeSpaceLights();
  glLoadMatrixf(view.m);
  g_shaderEntryPoints.glUseProgramObjectARB(g_lightProgram);
  DrawBrakeDisc(slot);
  return gl_test::ProbeBackBuffer(kWidth / 2, kHeight / 2);
}

TEST_F(RacerCarsGl, BrakeDiscGlowsByItsCarsBrakeLight) {
  g_cars[0].brakeLight = 0.0f;
  const auto cold = DiscCentre(0, false);
  EXPECT_NEAR(cold[3], 1.0f, kProbeTolerance) << "the disc is drawn";
  g_cars[0].brakeLight = 1.0f;
  const auto hot = DiscCentre(0, false);
  EXPECT_GT(hot[0], cold[0] + 0.1f) << "glows red-hot";
  EXPECT_GE(hot[0] - cold[0], hot[2] - cold[2]) << "more red than blue";
  const auto garage = DiscCentre(-1, false);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(garage[k], cold[k], kProbeTolerance) << "the garage car's disc never glows";
  const auto outOfRange = DiscCentre(kRaceCarCount, false);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(outOfRange[k], cold[k], kProbeTolerance);
  EXPECT_NEAR(DiscCentre(0, true)[3], 1.0f, kProbeTolerance) << "seen from behind too: no culling";

  // Afterwards: the Light program, unit 0 with 2D texturing, culling on.
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(static_cast<GLhandleARB>(program), g_lightProgram);
  g_shaderEntryPoints.glUseProgramObjectARB(0);
  g_cars[0].brakeLight = 0.0f;
}

// Car 0's licence plate ("MG 100" in a typewriter face, dark on light) seen straight from
// behind, as the chase camera sees it: read left to right, the word space comes before the
// middle of the text. A mirrored plate puts it after.
TEST_F(RacerCarsGl, TailPlateReadsTheRightWayFromBehind) {
  const float plateY = -0.21f + kBodyLift;  // the plate's middle on the body sheet, drawn lifted
  const Vector3 eye = OnCar(0, -20.0f, plateY, 0.0f), at = OnCar(0, 0.0f, plateY, 0.0f);
  projection_.Perspective(2.5f, static_cast<float>(kWidth) / kHeight, 1.0f, 100.0f);
  view_.LookAt(eye, at, {0.0f, 1.0f, 0.0f});
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection_.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view_.m);
  g_camEyeDraw = neV3::Make(eye.x, eye.y, eye.z);
  g_camDirDraw = neV3::Make(1.0f, 0.0f, 0.0f);
  DrawRacerCars(ScenePass::Main);

  // Columns across the middle of the plate (its text is narrower than 0.4); the plate's rows are
  // those that are light at both ends of that span.
  int w = 0, h = 0;
  const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&w, &h);
  const auto brightness = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
    return rgba[i] + rgba[i + 1] + rgba[i + 2];
  };
  const int halfWidth = Project(OnCar(0, -3.0f, plateY, 0.2f)).x - kWidth / 2;
  const int x0 = kWidth / 2 - halfWidth, x1 = kWidth / 2 + halfWidth;
  int brightest = 0;
  for (int y = 0; y < h; ++y)
    for (int x = x0; x <= x1; ++x) brightest = std::max(brightest, brightness(x, y));
  ASSERT_GT(brightest, 150) << "the plate is light";
  std::vector<char> ink(static_cast<std::size_t>(x1 - x0 + 1), 0);
  int plateRows = 0;
  for (int y = 0; y < h; ++y) {
    if (brightness(x0, y) < brightest * 4 / 5 || brightness(x1, y) < brightest * 4 / 5) continue;
    ++plateRows;
    for (int x = x0; x <= x1; ++x) ink[static_cast<std::size_t>(x - x0)] |= brightness(x, y) < brightest / 2 ? 1 : 0;
  }
  ASSERT_GT(plateRows, 10);
  const auto first = std::find(ink.begin(), ink.end(), 1), last = std::find(ink.rbegin(), ink.rend(), 1).base();
  ASSERT_LT(first, last) << "no text on the plate";
  // The widest run of clear columns inside the text is the word space.
  int gapStart = 0, gapLength = 0;
  for (auto it = first; it < last;) {
    const auto end = std::find(it, last, 1);
    if (end - it > gapLength) {
      gapLength = static_cast<int>(end - it);
      gapStart = static_cast<int>(it - ink.begin());
    }
    it = std::find(end, last, 0);
  }
  const float textMiddle = 0.5f * static_cast<float>((first - ink.begin()) + (last - ink.begin()));
  EXPECT_GT(gapLength, 2);
  EXPECT_LT(static_cast<float>(gapStart) + 0.5f * static_cast<float>(gapLength), textMiddle)
      << "the space after \"MG\" lies right of the middle: the plate reads mirrored";
  if (HasFailure()) SaveBackBuffer();
}

}  // namespace

// Out of view, a car's lamp sprites are left out with the frame's savings, but a police car still
// draws its light bar: the bar's blink advances as it is drawn, and must not stall while the car
// is behind the camera.
TEST_F(RacerCarsGl, APoliceLightBarBlinksOnOutOfView) {
  const std::int32_t model = g_cars[1].model;
  g_cars[1].model = 15;
  for (int slot = 0; slot < kRaceCarCount; ++slot) g_carMatrixDraw[slot][14] = 200.0f;  // behind the eye
  const float timeScale = g_timeScaleDraw;
  g_timeScaleDraw = 1.0f;
  for (const bool savings : {true, false}) {
    g_raceFrameSavings = savings;
    const float before = g_lightBarPhase;
    DrawRacerCars(ScenePass::Overlay);
    EXPECT_FLOAT_EQ(g_lightBarPhase, before + 0.01f) << (savings ? "with" : "without") << " the savings";
  }
  g_raceFrameSavings = true;
  g_timeScaleDraw = timeScale;
  g_cars[1].model = model;
}
