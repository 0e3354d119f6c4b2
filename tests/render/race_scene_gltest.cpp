// The race scene's passes on the software renderer over a small hand-built world: a near wall, a
// wall at the city's fade distance, a road triangle and a detail quad in cells of chosen camera
// distances, and the four generated racing cars facing the camera. The composite shows opaque
// geometry exactly as the main pass drew it and the sky only where nothing was drawn; the far
// wall fades into the sky; the cut distances of the road and detail layers hold; anti-aliasing
// 0, 4 and 8 (clamped) draw the same picture inside the shapes.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "frontend/front_end.h"
#include "game/world_loader.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/emitter_levels.h"
#include "race/game_tables.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "render/checkpoint_gate.h"
#include "render/particles.h"
#include "render/race_scene.h"
#include "render/renderer_startup.h"
#include "render/viewport.h"
#include "render/visible_cells.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kFovY = 50.0f;
const Vector3 kEye{0.0f, 2.0f, 0.0f};  // looking along -z
constexpr int kModels[kRaceCarCount] = {2, 6, 10, 14};
using Rgba = std::array<float, 4>;

// Cells of the hand-built world, each with its own camera distance.
constexpr std::uint32_t kWallCell = 10, kFarCell = 11, kRoadCell = 12, kDetailCell = 13;

struct Point {
  float x, y, z;
};

CellTriangle Triangle(Point a, Point b, Point c, Point normal) {
  CellTriangle t;
  const Point corners[3] = {a, b, c};
  const float s[3] = {0.0f, 1.0f, 1.0f}, tv[3] = {0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) {
    t.positions[k][0] = corners[k].x;
    t.positions[k][1] = corners[k].y;
    t.positions[k][2] = corners[k].z;
    t.normals[k][0] = normal.x;
    t.normals[k][1] = normal.y;
    t.normals[k][2] = normal.z;
    t.tangents[k][0] = 1.0f;
    t.binormals[k][2] = -1.0f;
    t.s[k] = s[k];
    t.t[k] = tv[k];
  }
  return t;
}

// A wall facing the camera (+z), wound counter-clockwise as the camera sees it.
void AddWall(std::uint32_t cell, WorldLayer layer, float x0, float x1, float y0, float y1, float z) {
  auto& lists = g_quadCells[cell].lists[static_cast<std::size_t>(layer)];
  lists.resize(1);
  const Point n{0, 0, 1};
  lists[0].triangles.push_back(Triangle({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, n));
  lists[0].triangles.push_back(Triangle({x0, y0, z}, {x1, y1, z}, {x0, y1, z}, n));
}

class RaceSceneGl : public GlTest {
 protected:
  RaceSceneGl() : GlTest(256, 192) {}

  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(256, 192)) return;
    g_settings.resolutionIndex = 0;
    g_settings.width = kWidth;
    g_settings.height = kHeight;
    g_settings.textureCompression = 0;
    g_settings.cityTraffic = 0;
    g_settings.blurSmoke = 0;
    g_extraVehicleCount = 0;
    if (!StartRenderer(0)) return;
    LoadBmpTextures();
    LoadTgaTextures();
    InitGameTables();
    g_currentCar.model = kModels[0];
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_cars[slot].model = kModels[slot];
      LoadCar(slot);
    }
    LoadWheelSupportModel();
    ready_ = g_modelWheelSupport != nullptr && g_bmpTextures[14] != 0;
  }
  static void TearDownTestSuite() {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
  }

  static bool StartRenderer(int antiAliasing) {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    g_settings.antiAliasing = antiAliasing;
    const bool started = InitRenderer();
    // The start-up puts the menus up; the scene is drawn for a race.
    g_requestedScreen = ScreenId::Race;
    g_shownScreen = ScreenId::Race;
    return started;
  }

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(ready_);
    white_ = Texture(255, 255, 255, 255);
    flat_ = Texture(128, 128, 255, 255);
    BuildWorld();
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      // Nose toward the camera: the car's +x along world +z, its +z along world -x.
      Matrix4 m(0, 0, -1, -7.5f + 5.0f * static_cast<float>(slot),  //
                0, 1, 0, 0.9f,                                       //
                1, 0, 0, -18.0f,                                     //
                0, 0, 0, 1);
      g_carMatrixDraw[slot] = m;
      for (int w = 0; w < kWheelCount; ++w) g_cars[slot].wheelDropDraw[w] = 0.95f;
      g_cars[slot].speedFactorDraw = 0.0f;
      g_cars[slot].nitroFlameDraw = 0.0f;
      // Lamp glows off: they are laid over the composite, where these tests compare the passes.
      g_cars[slot].headlight = 0.0f;
      g_cars[slot].braking = 0.0f;
      g_cars[slot].reversing = 0.0f;
    }
    g_camEyeDraw = neV3::Make(kEye.x, kEye.y, kEye.z);
    g_camDirDraw = neV3::Make(0, 0, -1);
    g_camUpDraw = neV3::Make(0, 1, 0);
    g_requestedScreen = ScreenId::Race;
    g_shownScreen = ScreenId::Race;
    g_raceFarPlane = kSceneFarPlane;
    // A race in progress: at its end the view widens.
    g_raceOver = 0;
    g_raceFlowClock = 0.0f;
    // The overlay's fountains, flames and smoke off like the lamp glows, with none of the
    // particles that earlier scenes of this process left in flight.
    g_cars[0].scrape = 0.0f;
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_exhaustFireLevels[slot].initialLife = 0.0f;
      g_exhaustSmokeLevels[slot].initialLife = 0.0f;
      g_exhaustFire[static_cast<std::size_t>(slot)].Init();
      g_exhaustSmoke[static_cast<std::size_t>(slot)].Init();
    }
    g_gateCheckpoint = g_cars[0].nextCheckpoint;
    g_gateFade = 0.0f;
    g_gateFire.Init();
    g_gateSmoke.Init();
  }

  void TearDown() override {
    g_quadCells.clear();
    g_quadRoot = nullptr;
    g_visibleMainDraw.count = 0;
    DeleteModel(g_modelMainMap);
    DeleteModel(g_modelMainRoad);
    DeleteModel(g_modelAddMap);
    g_requestedScreen = ScreenId::MainMenu;
    g_shownScreen = ScreenId::MainMenu;
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, width_, height_);
    GlTest::TearDown();
  }

  GLuint Texture(int r, int g, int b, int a) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char texel[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                    static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
  }

  // A model of one group whose material (when textured) has these two textures; the cells hold
  // the triangles. The names belong to the test (the model must not delete them).
  SbmModel* LayerModel(bool textured) {
    auto* m = new SbmModel;
    m->groups.resize(1);
    if (textured) {
      m->groups[0].materialIndex = 0;
      m->materials.resize(1);
    }
    return m;
  }

  void BuildWorld() {
    g_modelMainMap = LayerModel(true);
    g_modelMainRoad = LayerModel(true);
    g_modelAddMap = LayerModel(true);
    for (SbmModel* m : {g_modelMainMap, g_modelMainRoad}) {
      m->materials[0].textureName = white_;
      m->materials[0].alphamapName = flat_;
    }
    // The detail model's own material has no texture: it takes the city's.
    g_quadCells.assign(kQuadCellCount, QuadCell{});
    g_quadRoot = &root_;
    AddWall(kWallCell, WorldLayer::MainMap, -30, -10, 10, 30, -50);
    AddWall(kFarCell, WorldLayer::MainMap, -60, 60, 40, 80, -406);
    AddWall(kDetailCell, WorldLayer::AddMap, 10, 25, 5, 9, -50);
    auto& road = g_quadCells[kRoadCell].lists[static_cast<std::size_t>(WorldLayer::MainRoad)];
    road.resize(1);
    road[0].triangles.push_back(Triangle({-3, 0, -5}, {3, 0, -5}, {0, 0, -12}, {0, 1, 0}));
    for (std::uint32_t cell : {kWallCell, kFarCell, kRoadCell, kDetailCell}) g_quadCells[cell].cameraDistanceSq = 100.0f;
    g_visibleMainDraw.count = 0;
    for (std::uint32_t cell : {kWallCell, kFarCell, kRoadCell, kDetailCell})
      g_visibleMainDraw.cells[g_visibleMainDraw.count++] = cell;
  }

  // The pixel of the render-size targets a world point projects to.
  static std::array<int, 2> Project(Point p) {
    const double f = 1.0 / std::tan(kFovY * 3.14159265358979323846 / 360.0);
    const double aspect = static_cast<double>(kWidth) / kHeight;
    const double ex = p.x - kEye.x, ey = p.y - kEye.y, ez = p.z - kEye.z;  // the camera looks along -z
    const double nx = f / aspect * ex / -ez, ny = f * ey / -ez;
    return {static_cast<int>((nx * 0.5 + 0.5) * kWidth), static_cast<int>((ny * 0.5 + 0.5) * kHeight)};
  }
  static Rgba At(GLuint texture, Point p) {
    const auto px = Project(p);
    return gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, texture, px[0], px[1]);
  }

  // One scene as the race frame draws it.
  static void DrawScene() {
    ResizeViewport(kWidth, kHeight);
    UpdateRaceCamera(0, 1);
    RenderRaceScene();
  }

  // Saves a target as <test>_<name>.png for review.
  static void SaveTarget(GLuint texture, const std::string& name) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    gl_test::SaveScreenshot(std::string(info->test_suite_name()) + "." + info->name() + "_" + name, kWidth, kHeight,
                            rgba);
  }

  static void ExpectRgb(const Rgba& seen, const Rgba& expected, float tolerance, const std::string& what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], expected[k], tolerance) << what << ", channel " << k;
  }

  GLuint white_ = 0, flat_ = 0;
  QuadNode root_{0.0f, 0.0f, 0.0f, 1500.0f};
  static inline bool ready_ = false;
};

Point CarCentre(int slot) {
  const Vector3 p = g_carMatrixDraw[slot].TransformPoint(0.0f, 0.3f, 0.0f);
  return {p.x, p.y, p.z};
}
constexpr Point kWallPoint{-20, 20, -50}, kFarPoint{0, 60, -406}, kSkyPoint{20, 25, -60}, kRoadPoint{0, 0, -7},
    kDetailPoint{17, 7, -50};

TEST_F(RaceSceneGl, OpaqueGeometryCoversTheSkyAndTheSkyShowsElsewhere) {
  DrawScene();
  SaveTarget(g_frameOutputTex, "frame");
  SaveTarget(g_mainPassTex, "main");

  // Where the main pass drew opaque geometry, the picture is the main pass's (with the near
  // pass over it): no sky through it.
  std::vector<std::pair<std::string, Point>> opaque = {{"near wall", kWallPoint}, {"road", kRoadPoint}};
  for (int slot = 0; slot < kRaceCarCount; ++slot) opaque.push_back({"car " + std::to_string(slot), CarCentre(slot)});
  std::vector<Rgba> withScene;
  for (const auto& [what, p] : opaque) {
    const Rgba main = At(g_mainPassTex, p);
    EXPECT_NEAR(main[3], 1.0f, kProbeTolerance) << what << " is opaque in the main pass";
    // The near pass (a car's glass) lies over it by its own alpha.
    const Rgba near = At(g_nearPassTex, p);
    Rgba expected{};
    for (int k = 0; k < 3; ++k) expected[k] = near[3] * near[k] + (1.0f - near[3]) * main[k];
    ExpectRgb(At(g_frameOutputTex, p), expected, kProbeTolerance, what);
    withScene.push_back(At(g_frameOutputTex, p));
  }
  const Rgba sky = At(g_frameOutputTex, kSkyPoint);
  EXPECT_EQ(At(g_mainPassTex, kSkyPoint)[3], 0.0f) << "nothing drawn there";
  EXPECT_GT(sky[0] + sky[1] + sky[2], 0.01f) << "the sky is drawn";

  // The same view with nothing in it: the sky alone, unchanged where the sky showed before and
  // different wherever geometry covered it.
  g_visibleMainDraw.count = 0;
  const Matrix4 cars[kRaceCarCount] = {g_carMatrixDraw[0], g_carMatrixDraw[1], g_carMatrixDraw[2], g_carMatrixDraw[3]};
  for (int slot = 1; slot < kRaceCarCount; ++slot) g_carMatrixDraw[slot][13] = -1000.0f;  // out of view
  g_carMatrixDraw[0] = cars[0];
  SbmModel* body = g_carModels[0];
  SbmModel* wheel = g_carWheelModels[0];
  SbmModel* glass = g_carGlassModels[0];
  SbmModel* lamps = g_carOptikaModels[0];
  SbmModel* support = g_modelWheelSupport;
  g_carModels[0] = g_carWheelModels[0] = g_carGlassModels[0] = g_carOptikaModels[0] = g_modelWheelSupport = nullptr;
  DrawScene();
  g_carModels[0] = body;
  g_carWheelModels[0] = wheel;
  g_carGlassModels[0] = glass;
  g_carOptikaModels[0] = lamps;
  g_modelWheelSupport = support;
  for (int slot = 0; slot < kRaceCarCount; ++slot) g_carMatrixDraw[slot] = cars[slot];
  ExpectRgb(At(g_frameOutputTex, kSkyPoint), sky, kProbeTolerance, "sky alone");
  for (std::size_t i = 0; i < opaque.size(); ++i) {
    const Rgba alone = At(g_frameOutputTex, opaque[i].second);
    float difference = 0.0f;
    for (int k = 0; k < 3; ++k) difference += std::fabs(alone[k] - withScene[i][k]);
    EXPECT_GT(difference, 0.02f) << opaque[i].first << " differs from the sky behind it";
  }
}

TEST_F(RaceSceneGl, TheCityFadesIntoTheSkyAtItsFarBand) {
  DrawScene();
  const Rgba main = At(g_mainPassTex, kFarPoint);
  const double d = std::sqrt(58.0 * 58.0 + 406.0 * 406.0);
  const double u = (d - 400.0) / 20.0, fade = 1.0 - u * u * (3.0 - 2.0 * u);
  EXPECT_NEAR(main[3], fade, 3.0 / 255.0) << "the Map program's distance fade";
  // Sky behind the far wall: the same point with the wall gone.
  const Rgba frame = At(g_frameOutputTex, kFarPoint);
  g_quadCells[kFarCell].lists[static_cast<std::size_t>(WorldLayer::MainMap)].clear();
  DrawScene();
  const Rgba sky = At(g_frameOutputTex, kFarPoint);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(frame[k], main[3] * main[k] + (1.0f - main[3]) * sky[k], 3.0f / 255.0f) << "channel " << k;
}

TEST_F(RaceSceneGl, RoadAndDetailLayersStopAtTheirDistances) {
  const struct {
    std::uint32_t cell;
    float distanceSq;
    Point probe;
    bool drawn;
    const char* what;
  } cases[] = {
      {kRoadCell, 89999.0f, kRoadPoint, true, "road inside 300"},
      {kRoadCell, 90000.0f, kRoadPoint, false, "road at 300"},
      {kDetailCell, 62499.0f, kDetailPoint, true, "detail inside 250"},
      {kDetailCell, 62500.0f, kDetailPoint, false, "detail at 250"},
      {kWallCell, 1.0e6f, kWallPoint, true, "the city has no distance cut"},
  };
  for (const auto& c : cases) {
    g_quadCells[c.cell].cameraDistanceSq = c.distanceSq;
    DrawScene();
    const GLuint target = c.cell == kDetailCell ? g_nearPassTex : g_mainPassTex;
    EXPECT_EQ(At(target, c.probe)[3] > 0.5f, c.drawn) << c.what;
    g_quadCells[c.cell].cameraDistanceSq = 100.0f;
  }
}

TEST_F(RaceSceneGl, DetailTakesTheCitysTextureAndShowsInTheNearPass) {
  DrawScene();
  const Rgba near = At(g_nearPassTex, kDetailPoint);
  EXPECT_NEAR(near[3], 1.0f, kProbeTolerance) << "close by: no fade";
  EXPECT_GT(near[0], 0.05f) << "lit white, not the black of a missing texture";
  ExpectRgb(At(g_frameOutputTex, kDetailPoint), near, kProbeTolerance, "composited over the main pass");
  EXPECT_EQ(At(g_mainPassTex, kDetailPoint)[3], 0.0f) << "not in the main pass";
}

TEST_F(RaceSceneGl, LeavesTheStateItPromises) {
  g_raceFarPlane = kSkyFarPlane;  // as before the first race frame
  DrawScene();
  EXPECT_EQ(g_raceFarPlane, kSceneFarPlane);
  GLint fbo = 0, program = -1, colour = 0, depth = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
  EXPECT_EQ(static_cast<GLuint>(fbo), g_resolveFbo);
  g_fboEntryPoints.glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &colour);
  g_fboEntryPoints.glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                                            GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &depth);
  EXPECT_EQ(static_cast<GLuint>(colour), g_frameOutputTex);
  EXPECT_EQ(static_cast<GLuint>(depth), g_sceneDepthRb);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLboolean mask[4] = {}, depthMask = GL_FALSE;
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  EXPECT_TRUE(depthMask);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// Anti-aliasing changes only the edges: inside the shapes 0, 4 and 8 samples agree, and 8 is
// clamped to what the driver offers instead of leaving the scene empty.
TEST_F(RaceSceneGl, AntiAliasingDrawsTheSameInsideTheShapes) {
  std::vector<Point> probes = {kWallPoint, kRoadPoint, kSkyPoint, kDetailPoint};
  for (int slot = 0; slot < kRaceCarCount; ++slot) probes.push_back(CarCentre(slot));
  std::vector<Rgba> reference;
  DrawScene();
  for (const Point& p : probes) reference.push_back(At(g_frameOutputTex, p));
  for (int samples : {4, 8}) {
    SCOPED_TRACE(testing::Message() << "anti-aliasing " << samples);
    ASSERT_TRUE(StartRenderer(samples));
    EXPECT_EQ(EffectiveSamples(), 4);
    DrawScene();
    if (samples == 8) SaveTarget(g_frameOutputTex, "aa8");
    for (std::size_t i = 0; i < probes.size(); ++i) {
      const Rgba seen = At(g_frameOutputTex, probes[i]);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k], reference[i][k], kProbeTolerance) << "probe " << i << ", " << k;
    }
  }
  ASSERT_TRUE(StartRenderer(0));
}

}  // namespace
