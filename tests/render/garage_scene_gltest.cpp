// The showroom on the software renderer with the generated garage and a generated car: each
// screen's camera preset frames the car, the floor mirrors the car where the mirror image lies,
// the second layer lies over the first by its alpha in the composite, the underglow pulses under
// street cars only, and anti-aliasing changes nothing inside the shapes.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/input_state.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "game/world_loader.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/garage_camera.h"
#include "render/garage_scene.h"
#include "render/renderer_startup.h"
#include "render/scene_targets.h"
#include "render/viewport.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kShownModel = 0;  // red underglow
using Rgba = std::array<float, 4>;

struct Point {
  float x, y, z;
};

class GarageSceneGl : public GlTest {
 protected:
  GarageSceneGl() : GlTest(256, 192) {}

  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(256, 192)) return;
    g_settings.resolutionIndex = 0;
    g_settings.width = kWidth;
    g_settings.height = kHeight;
    g_settings.textureCompression = 0;
    if (!StartRenderer(0)) return;
    LoadBmpTextures();
    LoadTgaTextures();
    InitGameTables();
    g_currentCar.model = kShownModel;
    LoadCar(0);
    LoadWheelSupportModel();
    LoadGarageModels();
    ready_ = g_carModels[0] && !g_carModels[0]->Empty() && g_modelGround && !g_modelGround->Empty() &&
             g_bmpTextures[14] != 0;
  }
  static void TearDownTestSuite() {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
  }

  static bool StartRenderer(int antiAliasing) {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    g_settings.antiAliasing = antiAliasing;
    return InitRenderer();
  }

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(ready_);
    ShowScreen(ScreenId::MainMenu);
    g_mouseClicked = 0;
    g_carSwapCurtain = 0.0f;
    g_timeScale = 0.0f;  // no sway, no glide: each frame draws the camera as the test left it
    g_garageSwayClock = 0.0f;
    g_currentCar.model = kShownModel;
  }

  void TearDown() override {
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, width_, height_);
    GlTest::TearDown();
  }

  static void ShowScreen(ScreenId screen) {
    g_requestedScreen = screen;
    g_shownScreen = screen;
    g_screenFade = 1.0f;
  }

  // The camera at rest on a screen's preset (the glide run to its end without drawing).
  static void SettleOn(ScreenId screen) {
    ShowScreen(screen);
    g_timeScale = 1.0f;
    for (int i = 0; i < 2000; ++i) ApplyGarageCameraPreset(screen);
    g_timeScale = 0.0f;
  }

  // One menu frame's scene, as the front end calls it.
  static void DrawScene() {
    ResizeViewport(kWidth, kHeight);
    RenderGarageScene();
  }

  // The pixel a world point projects to through the scene's camera and the menus' projection.
  static std::array<int, 2> Project(Point p) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(g_camEyeDraw[0], g_camEyeDraw[1], g_camEyeDraw[2], g_camDirDraw[0], g_camDirDraw[1], g_camDirDraw[2], 0,
              1, 0);
    GLdouble model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    ResizeViewport(kWidth, kHeight);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, kWidth, kHeight};
    GLdouble x = 0, y = 0, z = 0;
    gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
    return {static_cast<int>(x), static_cast<int>(y)};
  }
  static Rgba At(GLuint texture, std::array<int, 2> px) {
    return gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, texture, px[0], px[1]);
  }

  // A rectangle target's pixels, RGBA, in bytes (unsigned char) or floats.
  template <typename Channel>
  static std::vector<Channel> ReadTarget(GLuint texture, int width, int height) {
    std::vector<Channel> rgba(static_cast<std::size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, std::is_same_v<Channel, float> ? GL_FLOAT : GL_UNSIGNED_BYTE,
                  rgba.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    return rgba;
  }

  // Saves a render-size target as <test>_<name>.png for review.
  static void SaveTarget(GLuint texture, const std::string& name) {
    const std::vector<std::uint8_t> rgba = ReadTarget<std::uint8_t>(texture, kWidth, kHeight);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    gl_test::SaveScreenshot(std::string(info->test_suite_name()) + "." + info->name() + "_" + name, kWidth, kHeight,
                            rgba);
  }

  static float Brightness(const Rgba& c) { return (c[0] + c[1] + c[2]) / 3.0f; }

  static inline bool ready_ = false;
};

// Probe points in the world, seen from the main menu's camera (in front of the car, on its -z
// side): the door, its image in the floor, the floor beside the car where the underglow lies,
// the floor farther out and the room's back wall.
constexpr Point kDoor{0.0f, -0.1f, -1.45f}, kDoorImage{0.0f, -1.82f, -1.45f}, kGlowFloor{0.0f, -0.93f, -1.6f},
    kOpenFloor{4.0f, -0.96f, -6.0f}, kBackWall{-26.0f, 4.0f, 8.0f};

// A fixed frame of the showroom drawn the longer way and the shorter one: its composite, its bloom
// and the picture the menus show from them (drawn into a spare target).
struct ShowroomPictures {
  std::vector<std::uint8_t> composite, shown;
  std::vector<float> bloom;
};

// The share of channels that differ by more than `tolerance`, and the largest difference.
template <typename Channel>
std::pair<double, double> Mismatch(const std::vector<Channel>& a, const std::vector<Channel>& b, double tolerance) {
  std::size_t over = 0;
  double largest = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;  // alpha: the composite's coverage, never shown
    const double d = std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
    largest = std::max(largest, d);
    if (d > tolerance) ++over;
  }
  return {static_cast<double>(over) / static_cast<double>(a.size() / 4 * 3), largest};
}

// The car models of slot 0 and the wheel support, taken away for a frame of the empty showroom.
struct CarAway {
  SbmModel* body = g_carModels[0];
  SbmModel* glass = g_carGlassModels[0];
  SbmModel* lamps = g_carOptikaModels[0];
  SbmModel* wheel = g_carWheelModels[0];
  SbmModel* support = g_modelWheelSupport;
  CarAway() { g_carModels[0] = g_carGlassModels[0] = g_carOptikaModels[0] = g_carWheelModels[0] = g_modelWheelSupport = nullptr; }
  ~CarAway() {
    g_carModels[0] = body;
    g_carGlassModels[0] = glass;
    g_carOptikaModels[0] = lamps;
    g_carWheelModels[0] = wheel;
    g_modelWheelSupport = support;
  }
};

float Difference(const Rgba& a, const Rgba& b) {
  float d = 0.0f;
  for (int k = 0; k < 3; ++k) d += std::fabs(a[k] - b[k]);
  return d;
}

TEST_F(GarageSceneGl, EachScreensPresetFramesTheCar) {
  const ScreenId screens[] = {ScreenId::MainMenu, ScreenId::CarMarket, ScreenId::SingleRace,
                              ScreenId::GraphicsOptions, ScreenId::Briefing, ScreenId::NameEntry};
  std::vector<std::array<int, 2>> centres;
  for (ScreenId screen : screens) {
    SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(screen));
    SettleOn(screen);
    DrawScene();
    SaveTarget(g_frameOutputTex, "screen" + std::to_string(static_cast<int>(screen)));
    // The eye stands at the preset's distance and height: 11.5 + zoom behind a point 0.85 below
    // the car's centre, raised by the pitch (never below 5 degrees).
    const GarageCameraPreset& p = FindGarageCameraPreset(screen);
    const double pitch = std::fmax(p.pitch, kOrbitPitchMin) / 57.2957795, back = 11.5 + p.zoom;
    const double height = -0.85 * std::cos(pitch) + back * std::sin(pitch);
    const neV3& eye = g_camEyeDraw;
    EXPECT_NEAR(eye[1], height, 1e-3);
    EXPECT_NEAR(std::hypot(eye[0], eye[1], eye[2]), std::hypot(0.85, back), 1e-3);
    EXPECT_NEAR(std::atan2(-eye[0], -eye[2]) * 57.2957795, p.yaw > 180 ? p.yaw - 360 : p.yaw, 0.05) << "heading";

    // The car's centre falls well inside the picture, and the car is what is drawn there.
    const auto centre = Project({0.0f, 0.2f, 0.0f});
    EXPECT_GT(centre[0], kWidth / 5);
    EXPECT_LT(centre[0], kWidth * 4 / 5);
    EXPECT_GT(centre[1], kHeight / 5);
    EXPECT_LT(centre[1], kHeight * 4 / 5);
    const Rgba withCar = At(g_mainPassTex, centre);
    {
      CarAway away;
      DrawScene();
    }
    EXPECT_GT(Difference(withCar, At(g_mainPassTex, centre)), 0.1f) << "the car, not the room behind it";
    centres.push_back(centre);
  }
  // Every preset is a view of its own.
  for (std::size_t i = 0; i < centres.size(); ++i)
    for (std::size_t j = i + 1; j < centres.size(); ++j)
      EXPECT_TRUE(centres[i] != centres[j]) << "presets " << i << " and " << j;
}

// The car's image stands upside down below the floor in the first layer, where the room has no
// floor of its own, and shows through the polished floor of the second layer.
TEST_F(GarageSceneGl, TheFloorMirrorsTheCar) {
  SettleOn(ScreenId::MainMenu);
  DrawScene();
  SaveTarget(g_frameOutputTex, "frame");
  SaveTarget(g_mainPassTex, "first");
  SaveTarget(g_nearPassTex, "second");
  const auto door = Project(kDoor), image = Project(kDoorImage);
  ASSERT_LT(image[1], door[1]) << "the image lies below the car";
  const Rgba paint = At(g_mainPassTex, door), mirrored = At(g_mainPassTex, image);
  EXPECT_GT(paint[2], paint[0] + 0.2f) << "the blue door";
  EXPECT_GT(mirrored[2], mirrored[0] + 0.2f) << "its image";
  EXPECT_NEAR(mirrored[3], 1.0f, kProbeTolerance);
  const Rgba floor = At(g_nearPassTex, image);
  EXPECT_GT(floor[3], 0.45f) << "the floor covers the image";
  EXPECT_LT(floor[3], 0.85f) << "but lets it show";

  const Rgba frame = At(g_frameOutputTex, image);
  CarAway away;
  DrawScene();
  EXPECT_EQ(At(g_mainPassTex, image)[3], 0.0f) << "no room floor under the car";
  const Rgba bare = At(g_frameOutputTex, image);
  EXPECT_GT(frame[2], bare[2] + 0.1f) << "the image shows through the floor";
}

TEST_F(GarageSceneGl, TheSecondLayerLiesOverTheFirstByItsAlpha) {
  SettleOn(ScreenId::MainMenu);
  DrawScene();
  const Point probes[] = {kDoor, kDoorImage, kGlowFloor, kOpenFloor, kBackWall, {2.0f, 0.9f, 0.0f} /* windscreen */};
  for (const Point& p : probes) {
    const auto px = Project(p);
    SCOPED_TRACE(testing::Message() << "pixel " << px[0] << ", " << px[1]);
    const Rgba first = At(g_mainPassTex, px), second = At(g_nearPassTex, px), frame = At(g_frameOutputTex, px);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(frame[k], second[3] * second[k] + (1.0f - second[3]) * first[k], kProbeTolerance) << "channel " << k;
  }
  const Rgba wall = At(g_frameOutputTex, Project(kBackWall));
  EXPECT_GT(Brightness(wall), 0.03f) << "the lamps light the room";
  // The bloom of the composite is there, and finite.
  const Rgba bloom = gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexA, 128, 96);
  for (float v : bloom) EXPECT_TRUE(std::isfinite(v) && v >= 0.0f);
  EXPECT_GT(bloom[0] + bloom[1] + bloom[2], 0.0f);
}

// The underglow follows the car on show (g_currentCar), not the model loaded into the slot; the
// police cars have none.
TEST_F(GarageSceneGl, TheUnderglowPulsesUnderStreetCarsOnly) {
  SettleOn(ScreenId::MainMenu);
  DrawScene();  // the camera of the frames below
  const auto px = Project(kGlowFloor);
  const auto floorAt = [&](int model, float rate) {
    g_currentCar.model = model;
    g_clock = 3.14159265f / (2.0f * rate);  // the top of the pulse
    DrawScene();
    return At(g_nearPassTex, px);
  };
  const Rgba bare = floorAt(15, 8);
  EXPECT_EQ(g_garageGlowPulse, 0.0f) << "no glow under a police car";
  const struct {
    int model;
    float rate;     // of its pulse
    int strongest;  // its colour's channel
  } cases[] = {{0, 8, 0}, {5, 5, 2}, {11, 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model);
    const Rgba floor = floorAt(c.model, c.rate);
    EXPECT_NEAR(g_garageGlowPulse, 1.0f, 1e-3f);
    for (int k = 0; k < 3; ++k) {
      if (k == c.strongest) continue;
      EXPECT_GT(floor[c.strongest] - bare[c.strongest], floor[k] - bare[k] + 0.05f) << "channel " << k;
    }
  }
  // Half a period later the pulse is at its bottom.
  g_currentCar.model = 0;
  g_clock = 3.0f * 3.14159265f / 16.0f;
  DrawScene();
  EXPECT_NEAR(g_garageGlowPulse, 0.0f, 1e-3f);
}

// The savings (the body before the wheels, the composite and the menus' picture in one pass
// each) leave the picture as it was, to a level or two of rounding: beyond that only a few dozen
// pixels on the car's edges, which the longer way draws differently after a frame drawn the other
// way (it keeps state from the frame before).
TEST_F(GarageSceneGl, TheSavingsLeaveThePictureAsItWas) {
  SettleOn(ScreenId::MainMenu);
  const auto draw = [this](bool savingsOff) {
    g_garageSceneSavingsOff = savingsOff;
    DrawScene();  // the reflection map takes the lamps the frame before chose
    DrawScene();
    ShowroomPictures p;
    p.composite = ReadTarget<std::uint8_t>(g_frameOutputTex, kWidth, kHeight);
    p.bloom = ReadTarget<float>(g_postTexA, g_blurTexWidth, g_blurTexHeight);
    AttachSceneTexture(g_smokeLayerTex);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 0, 600, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    DrawGaragePicture(kWidth, kHeight);
    glEnable(GL_DEPTH_TEST);
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    p.shown = ReadTarget<std::uint8_t>(g_smokeLayerTex, kWidth, kHeight);
    g_garageSceneSavingsOff = false;
    return p;
  };
  const ShowroomPictures longer = draw(true), shorter = draw(false);
  SaveTarget(g_smokeLayerTex, "shown");
  const struct {
    const char* what;
    std::pair<double, double> mismatch;  // beyond 2 of 255
    double share;                        // of the channels that may differ more
  } pictures[] = {
      {"composite", Mismatch(longer.composite, shorter.composite, 2.0), 2e-4},
      {"menus' picture", Mismatch(longer.shown, shorter.shown, 2.0), 2e-4},
      {"bloom", Mismatch(longer.bloom, shorter.bloom, 2.0 / 255.0), 0.0},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    std::printf("%s: %.4f%% of the channels differ by more than 2 of 255, the largest by %.4f\n", p.what,
                100.0 * p.mismatch.first, p.mismatch.second);
    EXPECT_LE(p.mismatch.first, p.share);
  }
}

// The menus' widgets set only part of a texture unit's combiner and count on the rest: the scene
// and its picture, which combine on unit 1, leave every unit's texture state as they found it.
TEST_F(GarageSceneGl, TheSceneAndItsPictureLeaveTheTextureUnitsAsFound) {
  const GLenum names[] = {GL_TEXTURE_ENV_MODE,  GL_COMBINE_RGB_EXT,   GL_COMBINE_ALPHA_EXT, GL_SOURCE0_RGB_EXT,
                          GL_SOURCE1_RGB_EXT,   GL_SOURCE2_RGB_EXT,   GL_OPERAND2_RGB_EXT,  GL_SOURCE0_ALPHA_EXT,
                          GL_SOURCE2_ALPHA_EXT, GL_OPERAND0_ALPHA_EXT};
  const auto environment = [&] {
    std::vector<GLint> values;
    for (GLenum unit : {GL_TEXTURE0_ARB, GL_TEXTURE1_ARB}) {
      SelectTextureUnit(unit);
      for (GLenum name : names) {
        GLint v = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
        values.push_back(v);
      }
      values.push_back(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB));
    }
    SelectTextureUnit(GL_TEXTURE0_ARB);
    return values;
  };
  SelectTextureUnit(GL_TEXTURE1_ARB);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);  // as a widget would set it
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_MODULATE);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  const std::vector<GLint> before = environment();
  DrawScene();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  DrawGaragePicture(kWidth, kHeight);
  EXPECT_EQ(environment(), before);
  SelectTextureUnit(GL_TEXTURE1_ARB);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  SelectTextureUnit(GL_TEXTURE0_ARB);
}

// A mouse press hands the camera to the mouse; otherwise it glides to the shown screen's preset,
// but stands still while a screen change is pending or the car-swap curtain is fully up.
TEST_F(GarageSceneGl, TheCameraFollowsTheMouseOrTheScreen) {
  const struct {
    bool clicked;
    bool pending;
    float curtain;
    bool moves;
    const char* what;
  } cases[] = {
      {false, false, 0.0f, true, "glides to the preset"},   {false, false, 0.99f, true, "the curtain falling"},
      {false, false, 1.0f, false, "the curtain up"},         {false, true, 0.0f, false, "a change pending"},
      {true, true, 1.0f, true, "the mouse drags it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_orbitCamera = OrbitCamera{};
    g_orbitDragAnchor = OrbitDragAnchor{};
    g_mouseClicked = c.clicked;
    g_mouseLeftDown = c.clicked;
    g_menuMouseX = c.clicked ? 40 : 0;
    g_carSwapCurtain = c.curtain;
    ShowScreen(ScreenId::MainMenu);
    if (c.pending) g_requestedScreen = ScreenId::Options;
    g_timeScale = 1.0f;
    ResizeViewport(kWidth, kHeight);
    RenderGarageScene();
    EXPECT_EQ(g_orbitCamera.viewYaw != 315.0f, c.moves);
  }
  g_mouseClicked = g_mouseLeftDown = 0;
  g_menuMouseX = 0;
}

// The state it leaves, also after the Graphics screen has stepped the resolution for the next
// start (g_settings.width and height change, the targets and the chosen entry do not).
TEST_F(GarageSceneGl, LeavesTheStateItPromises) {
  g_settings.width = 1920;
  g_settings.height = 1200;
  DrawScene();
  g_settings.width = kWidth;
  g_settings.height = kHeight;
  GLint fbo = -1, program = -1, active = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
  EXPECT_EQ(fbo, 0);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLint front = 0;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
  GLboolean mask[4] = {}, depthMask = GL_FALSE;
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  EXPECT_TRUE(depthMask);
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kWidth);
  EXPECT_EQ(viewport[3], kHeight);
  GLfloat modelview[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f);
}

// Anti-aliasing changes only the edges: inside the shapes 0 and 4 samples agree, and a request
// for 8 is clamped to what the driver offers instead of leaving the showroom black.
TEST_F(GarageSceneGl, AntiAliasingDrawsTheSameInsideTheShapes) {
  SettleOn(ScreenId::MainMenu);
  const Point probes[] = {kDoor, kDoorImage, kOpenFloor, kBackWall};
  std::vector<Rgba> reference;
  DrawScene();  // the reflection map takes the lamps the frame before chose
  DrawScene();
  for (const Point& p : probes) reference.push_back(At(g_frameOutputTex, Project(p)));
  for (int samples : {4, 8}) {
    SCOPED_TRACE(testing::Message() << "anti-aliasing " << samples);
    ASSERT_TRUE(StartRenderer(samples));
    ShowScreen(ScreenId::MainMenu);
    DrawScene();
    DrawScene();
    for (std::size_t i = 0; i < std::size(probes); ++i) {
      const Rgba seen = At(g_frameOutputTex, Project(probes[i]));
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k], reference[i][k], kProbeTolerance) << "probe " << i << ", " << k;
    }
  }
  ASSERT_TRUE(StartRenderer(0));
  ShowScreen(ScreenId::MainMenu);
}

}  // namespace
