// The sky box, the reflection map and the street-light glows, drawn into the real render targets.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_drawing.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "race/race_snapshot.h"
#include "render/post_processing.h"
#include "render/reflection_map.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/street_light_glows.h"
#include "render/visible_cells.h"
#include "support/gl_fixture.h"

namespace {

using Pixel = std::array<float, 4>;
using Colour = std::array<float, 4>;

// The five sky faces in BMP-entry order 14..18: wall z0, wall z1, top, wall x0, wall x1.
constexpr Colour kFaceColours[5] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
constexpr float kSkyLevel = 0.33f;

class SkyAndGlows : public GlTest {
 protected:
  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(256, 192)) return;
    g_settings.width = 1024;
    g_settings.height = 768;
    g_settings.resolutionIndex = 0;
    g_settings.antiAliasing = 0;
    started_ = InitRenderer();
  }
  static void TearDownTestSuite() {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
  }
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(started_);
    for (int f = 0; f < 5; ++f) g_bmpTextures[14 + f] = Solid(kFaceColours[f]);
    g_tgaTextures[1].name = Solid({1, 0, 1, 0});  // an invisible band unless a test says otherwise
    g_bmpTextures[28] = Solid({1, 1, 1, 1});
    g_streetLightCount = 0;
    g_visibleSecondDraw.count = 0;
    g_settings.carReflection = 2;
    g_carMatrixDraw[0] = Matrix4();
  }
  void TearDown() override {
    for (int f = 14; f <= 18; ++f) g_bmpTextures[f] = 0;
    g_bmpTextures[28] = 0;
    g_tgaTextures[1].name = kNoTexture;
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    g_modelMainMap = nullptr;
    g_modelGarage = nullptr;
    g_quadCells.clear();
    g_streetLightCount = 0;
    g_visibleSecondDraw.count = 0;
    if (started_) {
      g_shaderEntryPoints.glUseProgramObjectARB(0);
      g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    GlTest::TearDown();
  }

  // A one-texel 2D texture, complete with nearest filtering.
  GLuint Solid(Colour c) {
    GLuint t = 0;
    glGenTextures(1, &t);
    textures_.push_back(t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_FLOAT, c.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
  }

  // The player's car at p, the race camera at p + d looking at p: the reflection then looks from
  // p along d.
  static void RaceView(float px, float py, float pz, float dx, float dy, float dz) {
    g_carMatrixDraw[0] = Matrix4();
    g_carMatrixDraw[0][12] = px;
    g_carMatrixDraw[0][13] = py;
    g_carMatrixDraw[0][14] = pz;
    g_camEyeDraw = neV3::Make(px + dx, py + dy, pz + dz);
    g_camTargetDraw = neV3::Make(px, py, pz);
    g_camDirDraw = neV3::Make(-dx, -dy, -dz);
  }

  static Pixel Centre() { return gl_test::ProbeTexture(GL_TEXTURE_2D, g_reflectionTex, 128, 128); }
  static std::vector<std::uint8_t> Reflection() {
    std::vector<std::uint8_t> rgba(4 * kReflectionSize * kReflectionSize);
    glBindTexture(GL_TEXTURE_2D, g_reflectionTex);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
  }

  // A wall across x = 20 facing -x, 60 x 60, in two groups (right half, left half as seen from
  // the origin looking along +x). Group 0's material is green, group 1's has no texture.
  void CityWall() {
    city_.materials.resize(2);
    city_.materials[0].textureName = Solid({0, 1, 0, 1});
    city_.materials[1].textureName = 0;
    city_.groups.resize(2);
    city_.groups[0].materialIndex = 0;
    city_.groups[1].materialIndex = 1;
    WorldGroupCounts counts{};
    counts[static_cast<int>(WorldLayer::MainMap)] = 2;
    MakeEmptyQuadCells(counts, &g_quadCells);
    auto& lists = g_quadCells[5].lists[static_cast<int>(WorldLayer::MainMap)];
    auto tri = [](float z0, float y0, float z1, float y1, float z2, float y2) {
      CellTriangle t;
      const float zs[3] = {z0, z1, z2}, ys[3] = {y0, y1, y2};
      for (int c = 0; c < 3; ++c) {
        t.positions[c][0] = 20;
        t.positions[c][1] = ys[c];
        t.positions[c][2] = zs[c];
        t.normals[c][0] = -1;
      }
      return t;
    };
    // Seen from the origin along +x, screen right is +z; counter-clockwise there is front.
    lists[0].triangles = {tri(0, -30, 30, -30, 30, 30), tri(0, -30, 30, 30, 0, 30)};
    lists[1].triangles = {tri(-30, -30, 0, -30, 0, 30), tri(-30, -30, 0, 30, -30, 30)};
    g_modelMainMap = &city_;
    g_visibleSecondDraw.count = 1;
    g_visibleSecondDraw.cells[0] = 5;
  }

  SbmModel city_;
  SbmModel garage_;
  std::vector<GLuint> textures_;
  static bool started_;
};
bool SkyAndGlows::started_ = false;

void ExpectColour(const Pixel& got, Colour want, float tolerance, const std::string& what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << ", channel " << i;
}

TEST_F(SkyAndGlows, ReflectionShowsEachSkyFaceInItsDirectionAroundTheCar) {
  // The box follows the car: a car far from the origin sees the same faces.
  struct Case {
    const char* what;
    float dx, dy, dz;
    int face;
  };
  const Case cases[] = {
      {"toward -z", 0, 0.5f, -1, 0}, {"toward +z", 0, 0.5f, 1, 1}, {"up", 0.2f, 1, 0, 2},
      {"toward -x", -1, 0.5f, 0, 3}, {"toward +x", 1, 0.5f, 0, 4},
  };
  for (const Case& c : cases) {
    RaceView(3000, 12, -2500, c.dx, c.dy, c.dz);
    RenderReflectionMap(true);
    const Colour f = kFaceColours[c.face];
    // The sky writes no alpha: the reflection keeps the cleared 0.
    ExpectColour(Centre(), {f[0] * kSkyLevel, f[1] * kSkyLevel, f[2] * kSkyLevel, 0}, kProbeTolerance, c.what);
  }

  // The render target is the 256 x 256 RGBA texture, and the call leaves the screen's state.
  GLint w = 0, h = 0, red = 0, alpha = 0;
  glBindTexture(GL_TEXTURE_2D, g_reflectionTex);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &red);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &alpha);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(red, 8);
  EXPECT_EQ(alpha, 8);
  GLint fb = -1, viewport[4] = {}, program = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(fb, 0);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  EXPECT_EQ(program, 0);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(SkyAndGlows, HorizonBandBlendsOverTheWallsLow) {
  g_tgaTextures[1].name = Solid({1, 0, 1, 0.5f});
  RaceView(0, 0, 0, 1, 0.03f, 0);  // just above the horizon: inside the band's 500 units at 4000
  RenderReflectionMap(true);
  const Colour wall = kFaceColours[4];
  ExpectColour(Centre(), {0.5f + 0.5f * wall[0] * kSkyLevel, 0.5f * wall[1] * kSkyLevel,
                          0.5f + 0.5f * wall[2] * kSkyLevel, 0},
               kProbeTolerance, "band at half alpha over the +x wall");
}

TEST_F(SkyAndGlows, CityCellsOnlyAtTheHighestSettingAndNeverUnderTheSky) {
  CityWall();
  RaceView(0, 0, 0, 1, 0.2f, 0);
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int setting : {0, 1, 2}) {
    g_settings.carReflection = setting;
    RenderReflectionMap(true);
    pictures.push_back(Reflection());
    const Pixel right = gl_test::ProbeTexture(GL_TEXTURE_2D, g_reflectionTex, 160, 128);
    const Pixel left = gl_test::ProbeTexture(GL_TEXTURE_2D, g_reflectionTex, 96, 128);
    if (setting < 2) {
      ExpectColour(right, {0, kSkyLevel, kSkyLevel, 0}, kProbeTolerance, "sky only");
      continue;
    }
    // The wall is lit green and opaque, with no sky blue over it, in both halves: the untextured
    // group keeps the green texture bound before it.
    for (const Pixel& p : {right, left}) {
      EXPECT_GT(p[1], 0.05f);
      EXPECT_NEAR(p[0], 0.0f, kProbeTolerance);
      EXPECT_NEAR(p[2], 0.0f, kProbeTolerance) << "the sky box drew over the city";
      EXPECT_NEAR(p[3], 1.0f, kProbeTolerance);
    }
  }
  EXPECT_EQ(pictures[0], pictures[1]) << "settings 0 and 1 reflect the same";
  if (HasFailure()) gl_test::SaveScreenshot("reflection_city_wall", 256, 256, pictures[2]);

  // Nothing in the short-range list: only the sky, even at the highest setting.
  g_visibleSecondDraw.count = 0;
  RenderReflectionMap(true);
  EXPECT_EQ(Reflection(), pictures[0]);
}

TEST_F(SkyAndGlows, GarageReflectionShowsTheRoomWhateverTheSetting) {
  // A one-quad room wall facing +z at z = -20, 10 x 10, green.
  garage_.vertices.resize(4);
  const float corners[4][3] = {{-5, -5, -20}, {5, -5, -20}, {5, 5, -20}, {-5, 5, -20}};
  for (int v = 0; v < 4; ++v)
    for (int a = 0; a < 3; ++a) garage_.vertices[v].position[a] = corners[v][a];
  garage_.triangles.resize(2);
  const std::uint32_t idx[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int t = 0; t < 2; ++t)
    for (int c = 0; c < 3; ++c) {
      garage_.triangles[t].vertexIndices[c] = idx[t][c];
      garage_.triangles[t].normals[c][2] = 1;
    }
  garage_.groups.resize(1);
  garage_.groups[0].materialIndex = 0;
  garage_.groups[0].triangleIndices = {0, 1};
  garage_.materials.resize(1);
  garage_.materials[0].textureName = Solid({0, 1, 0, 1});
  g_modelGarage = &garage_;

  g_settings.carReflection = 0;
  g_camDirDraw = neV3::Make(0, 0, 1);  // the garage camera looks along +z; the reflection back along -z
  RenderReflectionMap(false);
  const Pixel room = Centre();
  EXPECT_GT(room[1], 0.05f);
  EXPECT_NEAR(room[2], 0.0f, kProbeTolerance);
  EXPECT_NEAR(room[3], 1.0f, kProbeTolerance);
  // Above the room, the sky's -z wall.
  ExpectColour(gl_test::ProbeTexture(GL_TEXTURE_2D, g_reflectionTex, 128, 250), {kSkyLevel, 0, 0, 0},
               kProbeTolerance, "sky above the room");
}

TEST_F(SkyAndGlows, ReflectionAddsStreetLightGlowsAtFullStrengthWithoutAlpha) {
  g_streetLightCount = 1;
  g_streetLights[0] = StreetLight{};
  g_streetLights[0].x = 40;
  g_streetLights[0].y = 20;
  RaceView(0, 0, 0, 1, 0.5f, 0);
  RenderReflectionMap(true);
  ExpectColour(Centre(), {1, 1, 1, 0}, kProbeTolerance, "white glow added over the sky, alpha kept");
  // Away from the glow the sky is as before.
  ExpectColour(gl_test::ProbeTexture(GL_TEXTURE_2D, g_reflectionTex, 10, 128), {0, kSkyLevel, kSkyLevel, 0},
               kProbeTolerance, "sky beside the glow");
}

// The window's back buffer (256 x 192) with a 60-degree view from the origin along -z.
void LookDownMinusZ() {
  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, 256, 192);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60, 256.0 / 192.0, 1, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g_camEyeDraw = neV3::Make(0, 0, 0);
}

TEST_F(SkyAndGlows, GlowsShowAtEveryLightByTheirAlphaBehindNothingOpaque) {
  // A near light straight ahead and one 400 units off (beyond the 200 of the light choice, still
  // drawn) at screen x = 128 - 128 x (150 / 400) / (tan 30 x 4/3) = 65.6.
  g_streetLightCount = 2;
  g_streetLights[0] = StreetLight{};
  g_streetLights[0].z = -50;
  g_streetLights[1] = StreetLight{};
  g_streetLights[1].x = -150;
  g_streetLights[1].z = -400;

  for (float alpha : {0.3f, 1.0f}) {
    LookDownMinusZ();
    DrawStreetLightGlows(10, alpha);
    EXPECT_NEAR(gl_test::ProbeBackBuffer(128, 96)[0], alpha, kProbeTolerance) << "near glow";
    EXPECT_NEAR(gl_test::ProbeBackBuffer(66, 96)[0], alpha, kProbeTolerance) << "far glow";
    EXPECT_NEAR(gl_test::ProbeBackBuffer(10, 10)[0], 0.0f, kProbeTolerance) << "no glow in the corner";
    float depth = 0;
    glReadPixels(128, 96, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f) << "glows write no depth";
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
  }

  // An opaque black wall in front hides both.
  LookDownMinusZ();
  glDisable(GL_TEXTURE_2D);
  glColor4f(0, 0, 0, 1);
  glBegin(GL_QUADS);
  glVertex3f(-100, -100, -20);
  glVertex3f(100, -100, -20);
  glVertex3f(100, 100, -20);
  glVertex3f(-100, 100, -20);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  DrawStreetLightGlows(10, 1.0f);
  EXPECT_NEAR(gl_test::ProbeBackBuffer(128, 96)[0], 0.0f, kProbeTolerance);
  EXPECT_NEAR(gl_test::ProbeBackBuffer(66, 96)[0], 0.0f, kProbeTolerance);
}

// For review: the generated sky textures around a street with lamps, as the composite lays the
// sky under opaque geometry, then the same frame with the bloom chain added; and the reflection
// of that sky. The PNGs go to the test-output folder.
TEST_F(SkyAndGlows, SkySceneAndItsBloomForReview) {
  for (int f = 14; f <= 18; ++f) g_bmpTextures[f] = LoadBMPTexture(BmpTexturePath(f).c_str());
  g_bmpTextures[28] = LoadBMPTexture(BmpTexturePath(28).c_str());
  g_tgaTextures[1].name = LoadTGATexture(TgaTexturePath(1).c_str(), false);
  for (int f : {14, 15, 16, 17, 18, 28}) {
    ASSERT_NE(g_bmpTextures[f], 0u) << "generated texture " << f;
    textures_.push_back(g_bmpTextures[f]);
  }
  ASSERT_NE(g_tgaTextures[1].name, 0u);
  textures_.push_back(g_tgaTextures[1].name);
  g_streetLightCount = 0;
  for (int i = 1; i <= 12; ++i)
    for (float side : {-9.0f, 9.0f}) {
      StreetLight& l = g_streetLights[g_streetLightCount++];
      l = StreetLight{};
      l.x = 25.0f * static_cast<float>(i);
      l.y = 7.0f;
      l.z = side;
    }

  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                g_frameOutputTex, 0);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_sceneDepthRb);
  glViewport(0, 0, 1024, 768);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50, 1024.0 / 768.0, 0.1, 15000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 3, 0, 100, 12, -25, 0, 1, 0);
  g_camEyeDraw = neV3::Make(0, 3, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  DrawSkyBox(0, 0, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);

  // A grey road and a dark block of houses on its left, opaque.
  glDisable(GL_TEXTURE_2D);
  glColor4f(0.2f, 0.2f, 0.2f, 1);
  glBegin(GL_QUADS);
  glVertex3f(-10, 0, 12);
  glVertex3f(400, 0, 12);
  glVertex3f(400, 0, -12);
  glVertex3f(-10, 0, -12);
  glEnd();
  glColor4f(0.08f, 0.08f, 0.15f, 1);
  glBegin(GL_QUADS);  // the face toward the road, z = -14
  glVertex3f(30, 0, -14);
  glVertex3f(330, 0, -14);
  glVertex3f(330, 25, -14);
  glVertex3f(30, 25, -14);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  DrawStreetLightGlows(10, 0.3f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  // The sky shows above the houses; the road and the houses are their own colours, the houses
  // under the faint rim of a big near glow.
  ExpectColour(gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex, 380, 600), {0.08f, 0.08f, 0.15f, 1},
               0.03f, "houses");
  const Pixel road = gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex, 512, 40);
  ExpectColour(road, {0.2f, 0.2f, 0.2f, 1}, kProbeTolerance, "road");
  const Pixel sky = gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex, 900, 740);
  EXPECT_GT(sky[0] + sky[1] + sky[2], 0.02f) << "sky";

  std::vector<std::uint8_t> frame(4 * 1024 * 768);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex);
  glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  EXPECT_TRUE(gl_test::SaveScreenshot("sky_scene", 1024, 768, frame));

  // The bloom chain over that frame, added at full strength as the HUD adds it.
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  PostProcessPass(ShaderId::Blur, g_frameOutputTex, g_postTexA, PostPassMode::FullSizeSource);
  PostProcessPass(ShaderId::Blur, g_postTexA, g_postTexB, PostPassMode::Vertical);
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  PostProcessPass(ShaderId::Blur, g_postTexA, g_postTexB, PostPassMode::Horizontal);
  PostProcessPass(ShaderId::Blur, g_postTexB, g_postTexA, PostPassMode::VerticalAgain);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  std::vector<float> bloom(4 * 256 * 192);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexA);
  glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_FLOAT, bloom.data());
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  std::vector<std::uint8_t> withBloom(frame.size());
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      for (int c = 0; c < 4; ++c) {
        const std::size_t i = static_cast<std::size_t>(4 * (y * 1024 + x) + c);
        const float b = c == 3 ? 0.0f : bloom[static_cast<std::size_t>(4 * ((y / 4) * 256 + x / 4) + c)];
        withBloom[i] = static_cast<std::uint8_t>(std::min(255.0f, frame[i] + 255.0f * std::max(b, 0.0f) + 0.5f));
      }
  EXPECT_TRUE(gl_test::SaveScreenshot("sky_scene_bloom", 1024, 768, withBloom));

  RaceView(0, 0, 0, -1, 0.3f, 0.2f);
  RenderReflectionMap(true);
  EXPECT_TRUE(gl_test::SaveScreenshot("reflection_sky", 256, 256, Reflection()));
}

}  // namespace
