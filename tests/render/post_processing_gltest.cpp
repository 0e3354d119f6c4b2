// The post-processing passes on known images in the real post textures: the direction and size of
// each blur, the motion blur at rest and at speed, the HDR bright pass with its flashes, and the
// state a pass leaves behind.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/shader_uniforms.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "render/post_processing.h"
#include "render/renderer_startup.h"
#include "support/gl_fixture.h"

namespace {

using Pixel = std::array<float, 4>;
constexpr int kPostW = 256, kPostH = 192, kFullW = 1024, kFullH = 768;

class PostPasses : public GlTest {
 protected:
  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(256, 192)) return;
    g_settings.width = kFullW;
    g_settings.height = kFullH;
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
    g_settings.resolutionIndex = 0;
    g_shownScreen = ScreenId::MainMenu;
    g_requestedScreen = ScreenId::MainMenu;
    g_fadeFirstHalfRemaining = 0.0f;
    g_overlayFlash = 0.0f;
    g_crashFlash = 0.0f;
    g_cars[0].recoveryFlashDraw = 0.0f;
    g_cars[0].speedFactorDraw = 0.0f;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
  }
  void TearDown() override {
    g_shownScreen = ScreenId::None;
    g_requestedScreen = ScreenId::None;
    GlTest::TearDown();
  }

  // A rectangle texture filled texel by texel.
  static void Fill(GLuint texture, int w, int h, const std::function<Pixel(int, int)>& texel) {
    std::vector<float> rgba(static_cast<std::size_t>(4 * w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Pixel p = texel(x, y);
        for (int c = 0; c < 4; ++c) rgba[static_cast<std::size_t>(4 * (y * w + x) + c)] = p[c];
      }
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, rgba.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  }
  static std::vector<float> Read(GLuint texture) {
    std::vector<float> rgba(4 * kPostW * kPostH);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_FLOAT, rgba.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    return rgba;
  }
  static Pixel At(GLuint texture, int x, int y) { return gl_test::ProbeTexture(GL_TEXTURE_RECTANGLE_ARB, texture, x, y); }

  static float Uniform(GLhandleARB program, GLint location, int component) {
    auto get = reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(PlatformGetProcAddress("glGetUniformfvARB"));
    float v[4] = {-1, -1, -1, -1};
    if (get) get(program, location, v);
    return v[component];
  }

  static bool started_;
};
bool PostPasses::started_ = false;

TEST_F(PostPasses, BlursRunAlongTheirModeAndShrinkTheFullSizeSource) {
  struct Case {
    ShaderId id;
    PostPassMode mode;
    bool vertical;
    float centre;  // the centre tap's weight; the smoke's last (vertical) pass undoes the premultiplied alpha
  };
  const Case cases[] = {
      {ShaderId::Blur, PostPassMode::Vertical, true, 0.2271f},
      {ShaderId::Blur, PostPassMode::Horizontal, false, 0.2271f},
      {ShaderId::Blur, PostPassMode::VerticalAgain, true, 0.2271f},
      {ShaderId::BlurSmoke, PostPassMode::Vertical, true, std::sqrt(0.2271f)},
      {ShaderId::BlurSmoke, PostPassMode::Horizontal, false, 0.2271f},
  };
  for (const Case& c : cases) {
    Fill(g_postTexC, kPostW, kPostH, [](int x, int y) {
      return x == 128 && y == 96 ? Pixel{1, 1, 1, 1} : Pixel{0, 0, 0, 0};
    });
    PostProcessPass(c.id, g_postTexC, g_postTexA, c.mode);
    const int along = static_cast<int>(c.mode), dx = c.vertical ? 0 : 2, dy = c.vertical ? 2 : 0;
    EXPECT_GT(At(g_postTexA, 128 + dx, 96 + dy)[0], 0.05f) << "spreads along, mode " << along;
    EXPECT_GT(At(g_postTexA, 128 - dx, 96 - dy)[0], 0.05f) << "both ways, mode " << along;
    EXPECT_EQ(At(g_postTexA, 128 + dy, 96 + dx)[0], 0.0f) << "not across, mode " << along;
    EXPECT_NEAR(At(g_postTexA, 128, 96)[0], c.centre, 1e-3f) << "centre weight, mode " << along;
  }

  // A 1024 x 768 picture in quadrants (red left, green below) comes out at 256 x 192 whole.
  for (ShaderId id : {ShaderId::Blur, ShaderId::BlurSmoke}) {
    Fill(g_mainPassTex, kFullW, kFullH, [](int x, int y) {
      return Pixel{x < kFullW / 2 ? 1.0f : 0.0f, y < kFullH / 2 ? 1.0f : 0.0f, 0, 1};
    });
    PostProcessPass(id, g_mainPassTex, g_postTexA, PostPassMode::FullSizeSource);
    const struct {
      int x, y;
      float r, g;
    } probes[] = {{20, 20, 1, 1}, {236, 20, 0, 1}, {20, 172, 1, 0}, {236, 172, 0, 0}};
    for (const auto& p : probes) {
      const Pixel got = At(g_postTexA, p.x, p.y);
      EXPECT_NEAR(got[0], p.r, 2e-3f) << p.x << "," << p.y;
      EXPECT_NEAR(got[1], p.g, 2e-3f) << p.x << "," << p.y;
    }
    // The horizontal taps are 4 source texels apart: the red edge at 512 blurs over about
    // 4 x 4 x 2 source texels, so 4 post texels either side of x = 128.
    EXPECT_GT(At(g_postTexA, 129, 20)[0], 0.05f);
    EXPECT_LT(At(g_postTexA, 129, 20)[0], 0.95f);
    EXPECT_NEAR(At(g_postTexA, 134, 20)[0], 0.0f, 1e-3f);
  }
}

TEST_F(PostPasses, MotionBlurIsACopyAtRestAndSmearsAtSpeed) {
  const auto pattern = [](int x, int y) {
    return Pixel{static_cast<float>((x * 7 + y * 3) % 17) / 16.0f, static_cast<float>((x / 8 + y / 8) % 2), 0.25f, 0.5f};
  };
  Fill(g_postTexC, kPostW, kPostH, pattern);
  const std::vector<float> source = Read(g_postTexC);

  g_cars[0].speedFactorDraw = 0.0f;
  PostProcessPass(ShaderId::RadialBlur, g_postTexC, g_postTexA, PostPassMode::Vertical);
  const std::vector<float> still = Read(g_postTexA);
  int wrong = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const float want = i % 4 == 3 ? 1.0f : source[i];  // alpha 1: the composite scales by the speed
    if (std::fabs(still[i] - want) > 1e-3f) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "at rest the layer is the picture itself";

  g_cars[0].speedFactorDraw = 1.0f;
  PostProcessPass(ShaderId::RadialBlur, g_postTexC, g_postTexA, PostPassMode::Vertical);
  const Pixel edge = At(g_postTexA, 10, 10);
  EXPECT_GT(std::fabs(edge[0] - source[4 * (10 * kPostW + 10)]), 0.05f) << "smeared toward the centre at speed";
  EXPECT_EQ(edge[3], 1.0f);

  // The zoom centre: the full size in FullSizeSource, the post size in Vertical, and whatever the
  // last of those set in the other modes.
  const struct {
    PostPassMode mode;
    float w, h;
  } sizes[] = {{PostPassMode::FullSizeSource, 1024, 768},
               {PostPassMode::Horizontal, 1024, 768},
               {PostPassMode::Vertical, 256, 192},
               {PostPassMode::VerticalAgain, 256, 192}};
  for (const auto& s : sizes) {
    PostProcessPass(ShaderId::RadialBlur, s.mode == PostPassMode::FullSizeSource ? g_frameOutputTex : g_postTexC,
                    g_postTexA, s.mode);
    EXPECT_EQ(Uniform(g_radialBlurProgram, g_radialBlurUniforms.TexSize, 0), s.w) << static_cast<int>(s.mode);
    EXPECT_EQ(Uniform(g_radialBlurProgram, g_radialBlurUniforms.TexSize, 1), s.h) << static_cast<int>(s.mode);
  }
}

TEST_F(PostPasses, HdrBrightPassFollowsTheScreensAndFadesTheCrashFlash) {
  Fill(g_postTexB, kPostW, kPostH, [](int, int) { return Pixel{0.5f, 0.5f, 0.5f, 1}; });

  // A menu past its fade: neutral, the square of the picture.
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  EXPECT_NEAR(At(g_postTexA, 100, 100)[0], 0.25f, 2e-3f);

  // A race right after a crash: gamma 0.1 lifts the bloom, and the flash fades by 0.01 x frame factor.
  g_shownScreen = ScreenId::Race;
  g_requestedScreen = ScreenId::Race;
  g_crashFlash = 1.0f;
  g_timeScale = 10.0f;
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  EXPECT_NEAR(At(g_postTexA, 100, 100)[0], std::pow(0.5f, 0.4f), 2e-3f);
  EXPECT_NEAR(g_crashFlash.Get(), 0.9f, 1e-6f);

  // The race shown while the pause is asked for: the program keeps the crash's values and the
  // flash stays where it is.
  g_requestedScreen = ScreenId::Pause;
  g_crashFlash = 0.0f;
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  EXPECT_NEAR(Uniform(g_hdrProgram, g_hdrUniforms.gamma, 0), 0.1f, 1e-6f);
  EXPECT_EQ(g_crashFlash.Get(), 0.0f);

  // Black stays black whatever the flash.
  Fill(g_postTexB, kPostW, kPostH, [](int, int) { return Pixel{0, 0, 0, 1}; });
  g_requestedScreen = ScreenId::Race;
  g_overlayFlash = 1.0f;
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  EXPECT_EQ(At(g_postTexA, 100, 100)[0], 0.0f);
  g_timeScale = 0.0f;
}

TEST_F(PostPasses, LeavesTheScreenStateAndTheCallersSettings) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  float projection[16], after[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);

  for (int index : {0, 42}) {
    g_settings.resolutionIndex = index;  // outside the table: the render targets' size
    glTranslatef(3, 4, 5);
    PostProcessPass(ShaderId::Blur, g_postTexC, g_postTexA, PostPassMode::Vertical);
    GLint fb = -1, viewport[4] = {}, program = -1, depthAttached = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fb);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(fb, 0);
    EXPECT_EQ(viewport[2], kFullW);
    EXPECT_EQ(viewport[3], kFullH);
    EXPECT_EQ(program, 0);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(after[i], projection[i]);
      EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "blending is the caller's";
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_FALSE(mask) << "the depth mask is the caller's";
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    g_fboEntryPoints.glGetFramebufferAttachmentParameterivEXT(
        GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &depthAttached);
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(depthAttached, 0) << "a post pass draws without depth";
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  g_settings.resolutionIndex = 0;

  // A program that is no post program draws nothing into the target.
  Fill(g_postTexA, kPostW, kPostH, [](int, int) { return Pixel{0.75f, 0, 0, 1}; });
  Fill(g_postTexC, kPostW, kPostH, [](int, int) { return Pixel{0, 0, 0, 0}; });
  PostProcessPass(ShaderId::Light, g_postTexC, g_postTexA, PostPassMode::Vertical);
  EXPECT_NEAR(At(g_postTexA, 50, 50)[0], 0.75f, 1e-3f);
}

}  // namespace
