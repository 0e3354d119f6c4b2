// What the shipped programs compute, drawn into the real render targets: the post kernels and
// the alpha, fade, discard and lighting rules of the lit programs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/shader_uniforms.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

using Pixel = std::array<float, 4>;
// The post draws cover 256 x 192 pixels, a quarter of the 1024 x 768 set below in each direction.
// Upload, viewport and quad all use this one size, which is what keeps target pixel (x, y) on
// source texel (x, y).
constexpr int kPostW = 256, kPostH = 192;

// The renderer is started once for the whole suite, while textures belong to a single test. State
// set through GL, such as uniforms and attachments, outlives a test, so each test sets what its
// result depends on. The usual order is to fill or bind the source, put a program in use, set its
// uniforms, draw, then Read.
class ShaderMaths : public GlTest {
 protected:
  static void SetUpTestSuite() {
    // Without a window started_ keeps its false value, and SetUp's assertion then keeps the test
    // bodies from running.
    if (!gl_test::OpenWindow(256, 192)) return;
    g_settings.width = 1024;
    g_settings.height = 768;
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
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so the entry points are called
    // only if the renderer came up.
    if (started_) {
      g_shaderEntryPoints.glUseProgramObjectARB(0);
      g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    GlTest::TearDown();
  }

  // A 2D texture of one colour on a unit, nearest filtering so it is complete.
  void BindColour(int unit, float r, float g, float b, float a) {
    GLuint t = 0;
    glGenTextures(1, &t);
    textures_.push_back(t);
    // The texture stays bound to its unit for the draws that follow. A second call for the same
    // unit replaces the binding, but the earlier texture lives until TearDown, which deletes by
    // the list and not by what is bound.
    g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const float texel[4] = {r, g, b, a};
    // Storage is eight bits per channel, so 0.6 is exactly 153/255, while 0.5 falls between 127
    // and 128 and comes back half a step off. Tolerances of 1/255 or more in the lit tests leave
    // room for this.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_FLOAT, texel);
    // Unit 0 is made active again because FillSource and RunPost bind their rectangle texture to
    // whichever unit is active, and the post programs are told to sample unit 0.
    g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
  }

  // Draws into the rectangle texture target (with the scene depth when depth is set).
  static void Target(GLuint texture, bool depth) {
    const FboEntryPoints& fbo = g_fboEntryPoints;
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    // Renderbuffer 0 detaches the depth buffer. With none attached GL's depth test passes for
    // every fragment, so tests that draw several quads at the same z see the latest one. With the
    // scene depth attached a second quad at equal depth would be subject to the depth function.
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     depth ? g_sceneDepthRb : 0);
  }

  // Reads from the framebuffer that Target left bound, with y counted from the bottom, so it must
  // follow the draw and precede any rebinding.
  static Pixel Read(int x, int y) {
    Pixel p{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, p.data());
    return p;
  }

  // [SECTION] post passes: source g_postTexC, target g_postTexA, as the post pass draws them

  static void FillSource(const std::vector<float>& rgba) {
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexC);
    // The vector must hold 4 * 256 * 192 floats, since GL reads that many with no length check.
    // Rows run from y = 0 upward, so texel (x, y) starts at 4 * (y * kPostW + x). A sub-image
    // upload keeps the storage and format the texture already has.
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, kPostW, kPostH, GL_RGBA, GL_FLOAT, rgba.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  }
  static std::vector<float> Constant(Pixel c) {
    std::vector<float> v(4 * kPostW * kPostH);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = c[i % 4];
    return v;
  }

  // Draws with whatever program is in use, so UseBlur, UseHdr or the equivalent calls come first.
  // The target stays attached afterwards for Read, and the source is not altered, which lets a
  // test run several passes from one FillSource.
  static void RunPost() {
    Target(g_postTexA, false);
    glViewport(0, 0, kPostW, kPostH);
    glMatrixMode(GL_PROJECTION);
    // Only the projection is saved and restored; the modelview matrix is left as identity.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, kPostW, 0, kPostH, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    // The source has to be a different texture from the attached target, because sampling the
    // texture being drawn into gives undefined results in GL.
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexC);
    glBegin(GL_QUADS);
    // Rectangle textures take coordinates in texels, not 0 to 1. With coordinates equal to the
    // pixel positions, the fragment at (10.5, 10.5) samples the centre of texel (10, 10), and no
    // filtering between neighbours creeps in.
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(kPostW, 0);
    glVertex2f(kPostW, 0);
    glTexCoord2f(kPostW, kPostH);
    glVertex2f(kPostW, kPostH);
    glTexCoord2f(0, kPostH);
    glVertex2f(0, kPostH);
    glEnd();
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  static void UseBlur(GLhandleARB program, const ShaderUniforms& u, float dx, float dy) {
    const ShaderEntryPoints& gl = g_shaderEntryPoints;
    // glUniform calls act on the program in use, so this comes before them, and u must be that
    // same program's table because locations differ from program to program. Intensity 1 is the
    // value for which the blur tests' expected numbers hold.
    gl.glUseProgramObjectARB(program);
    gl.glUniform1iARB(u.decal, 0);
    gl.glUniform2fARB(u.texOffset, dx, dy);
    gl.glUniform1fARB(u.intensity, 1.0f);
  }

  static void UseHdr(float exposure, float gamma) {
    const ShaderEntryPoints& gl = g_shaderEntryPoints;
    gl.glUseProgramObjectARB(g_hdrProgram);
    gl.glUniform1iARB(g_hdrUniforms.decal, 0);
    gl.glUniform1fARB(g_hdrUniforms.exposure, exposure);
    gl.glUniform1fARB(g_hdrUniforms.gamma, gamma);
  }

  // [SECTION] lit programs: a quad over a 64 x 64 corner of the main-pass target

  static void BeginLit(bool depth) {
    Target(g_mainPassTex, depth);
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A colour with four different non-zero channels makes an undrawn pixel recognisable: the
    // discard test looks for exactly these values, and in the fade test an alpha of 0 can be told
    // from a missing draw, which would leave 0.8. The clear colour goes back to zero afterwards so
    // it does not leak into later clears.
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
  }

  // A quad over the whole viewport at depth z (object space = clip space), facing +z.
  static void DrawQuad(float z) {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    // Units 1 and 2 carry two directions lying in the pane, along x and along y, which complete a
    // frame with the normal. Like the normal they are current attributes, so they are set once,
    // before the first vertex, and apply to all four.
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1, 0, 0);
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0, 1, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, z);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, z);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, z);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, z);
    glEnd();
  }

  // Every light parked far away (as unused street-light slots and the menus' headlight are).
  static void ParkLights(const ShaderUniforms& u) {
    const ShaderEntryPoints& gl = g_shaderEntryPoints;
    // At 10000 units the falloff 1 / (1 + d^2 / 600) is about 0.000006, and the direction is
    // almost edge-on to a pane facing +z as well. Call this before placing the lamp a test wants,
    // since it overwrites all the light positions.
    for (GLint l : {u.lightPos, u.light2Pos, u.light3Pos, u.light4Pos}) gl.glUniform4fARB(l, 0, -10000, 0, 1);
    gl.glUniform4fARB(u.light5Pos, 0, -1000000, 0, 1);
    gl.glUniform3fARB(u.light5Ori, 0, -1, 0);
    gl.glUniform4fARB(u.light6Pos, 100000, 30000, 100000, 1);
    gl.glUniform3fARB(u.lightOri, 0, -1, 0);
  }

  static void Materials(const ShaderUniforms& u, float local) {
    const ShaderEntryPoints& gl = g_shaderEntryPoints;
    // With the global light, specular and emissive at zero, what remains is albedo * (0.25 + 0.75
    // * local * light). For local 1.25 that is albedo * (0.25 + 0.9375 * light). Tests that need a
    // highlight or another eye position override those values after this call.
    gl.glUniform1iARB(u.decal, 0);
    gl.glUniform1fARB(u.lightColorLocal, local);
    gl.glUniform1fARB(u.lightColorGlobal, 0.0f);
    gl.glUniform1fARB(u.matAmbient, 0.25f);
    gl.glUniform1fARB(u.matDiffuse, 0.75f);
    gl.glUniform1fARB(u.matSpecular, 0.0f);
    gl.glUniform1fARB(u.emissive, 0.0f);
    gl.glUniform1fARB(u.shininess, 0.0f);
    gl.glUniform3fARB(u.cameraPos, 0, 0, 5);
  }

  // Light's own uniforms for opaque paint: the reflection map on unit 1, the normal map on unit 2.
  static void Paint(const ShaderUniforms& u, float reflection) {
    const ShaderEntryPoints& gl = g_shaderEntryPoints;
    // These units match the BindColour calls of the tests that draw with Light. The program must
    // already be in use.
    gl.glUniform1iARB(u.decal2, 1);
    gl.glUniform1iARB(u.decal3, 2);
    gl.glUniform1fARB(u.RefInt, reflection);
    gl.glUniform1fARB(u.LightNow, 0.0f);
    gl.glUniform1fARB(u.GlassNow, 0.0f);
    gl.glUniform1fARB(u.GlassAlpha, 0.0f);
  }

  std::vector<GLuint> textures_;
  // Static because SetUpTestSuite runs before any fixture object exists, whereas googletest builds
  // a new object, with an empty textures_, for each test.
  static bool started_;
};
bool ShaderMaths::started_ = false;

void ExpectNear(const Pixel& got, const Pixel& want, float tolerance, const char* what) {
  // EXPECT rather than ASSERT, so one run reports all four channels that are off.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
}

// A blur whose weights sum to 1 must return a constant image unchanged whatever its offset, so any
// drift in brightness shows up here without knowing the single weights.
TEST_F(ShaderMaths, BlurKernelsKeepAConstantImageInEveryDirection) {
  const Pixel colour = {0.3f, 0.6f, 0.9f, 0.5f};
  FillSource(Constant(colour));
  const struct {
    float dx, dy;
  } offsets[] = {{4, 0}, {0, 1}, {1, 0}};
  for (const auto& o : offsets) {
    SCOPED_TRACE(testing::Message() << "texOffset " << o.dx << ", " << o.dy);
    UseBlur(g_blurProgram, g_blurUniforms, o.dx, o.dy);
    RunPost();
    ExpectNear(Read(128, 96), colour, 1e-3f, "Blur");
    // At the corner some taps fall outside the image: with offset 4, four taps to the left reach
    // 16 texels past the edge. The colour survives only if those lookups give the edge texel and
    // not black.
    ExpectNear(Read(0, 0), colour, 1e-3f, "Blur at the edge");
    if (o.dy > 0.5f) continue;  // the vertical smoke pass undoes the layer's alpha blend (below)
    UseBlur(g_blurSmokeProgram, g_blurSmokeUniforms, o.dx, o.dy);
    RunPost();
    ExpectNear(Read(128, 96), colour, 1e-3f, "BlurSmoke");
  }
  // The smoke layer holds colour x alpha and alpha squared; the vertical pass gives both back.
  FillSource(Constant({0.32f, 0.16f, 0.64f, 0.4096f}));
  UseBlur(g_blurSmokeProgram, g_blurSmokeUniforms, 0, 1);
  RunPost();
  // The stored alpha 0.4096 is 0.64 squared, so the root gives alpha 0.64, and the colours divided
  // by it are 0.32 / 0.64 = 0.5, 0.16 / 0.64 = 0.25 and 0.64 / 0.64 = 1.
  ExpectNear(Read(128, 96), {0.5f, 0.25f, 1.0f, 0.64f}, 2e-3f, "BlurSmoke vertical");
}

TEST_F(ShaderMaths, BlurSpreadsOneTexelAlongItsOffsetOnly) {
  std::vector<float> dot(4 * kPostW * kPostH, 0.0f);
  // Sets all four channels of texel (100, 100), which starts at 4 * (100 * 256 + 100) = 102800.
  // Everything else is exactly zero, which is what allows the exact comparisons with 0 below.
  for (int c = 0; c < 4; ++c) dot[4 * (100 * kPostW + 100) + c] = 1.0f;
  FillSource(dot);
  UseBlur(g_blurProgram, g_blurUniforms, 1, 0);
  RunPost();
  float sum = 0.0f;
  for (int x = 90; x <= 110; ++x) sum += Read(x, 100)[0];
  EXPECT_NEAR(sum, 1.0f, 1e-3f) << "the weights sum to 1";
  // Nine taps reach four texels to either side, so the dot touches x = 96 to 104 and leaves 105 at
  // exactly zero. The sum above runs from 90 to 110 to catch weight landing outside that span too.
  EXPECT_GT(Read(104, 100)[0], 0.0f);
  EXPECT_EQ(Read(105, 100)[0], 0.0f) << "nine taps";
  EXPECT_GT(Read(100, 100)[0], Read(101, 100)[0]);
  EXPECT_EQ(Read(100, 101)[0], 0.0f) << "nothing across the offset";
  // The source still holds the dot, so only the direction changes. Row 103 is within four texels
  // of it, and column 101 must now stay empty.
  UseBlur(g_blurProgram, g_blurUniforms, 0, 1);
  RunPost();
  EXPECT_GT(Read(100, 103)[1], 0.0f);
  EXPECT_EQ(Read(101, 100)[1], 0.0f);
}

TEST_F(ShaderMaths, HdrRisesWithExposureAndAsGammaFalls) {
  // The source alpha is 0 while the expected alpha is 1, so this also checks that the pass writes
  // opaque pixels whatever it reads.
  FillSource(Constant({0.0f, 0.0f, 0.0f, 0.0f}));
  UseHdr(0.5f, 0.1f);
  RunPost();
  ExpectNear(Read(10, 10), {0.0f, 0.0f, 0.0f, 1.0f}, 1e-4f, "black stays black");

  FillSource(Constant({0.5f, 0.5f, 0.5f, 1.0f}));
  // Starting below any possible result makes the first comparison pass. The value is then carried
  // from the exposure loop into the gamma loop, which therefore starts from exposure 0.5 and gamma
  // 0.5, where an input of 0.5 gives 0.25.
  float previous = -1.0f;
  for (float exposure : {0.1f, 0.2f, 0.5f}) {
    UseHdr(exposure, 0.5f);
    RunPost();
    const float v = Read(10, 10)[0];
    EXPECT_GT(v, previous) << "exposure " << exposure;
    previous = v;
  }
  EXPECT_NEAR(previous, 0.25f, 1e-3f) << "neutral: c squared";
  for (float gamma : {0.4f, 0.25f, 0.1f}) {
    UseHdr(0.5f, gamma);
    RunPost();
    const float v = Read(10, 10)[0];
    EXPECT_GT(v, previous) << "gamma " << gamma;
    previous = v;
  }
}

TEST_F(ShaderMaths, RadialBlurIsACopyAtRestAndOpaque) {
  std::vector<float> ramp(4 * kPostW * kPostH);
  for (int y = 0; y < kPostH; ++y)
    for (int x = 0; x < kPostW; ++x) {
      float* p = &ramp[4 * (y * kPostW + x)];
      // Red encodes the column and green the row, so a sample taken from elsewhere changes the
      // value. Pixel (200, 30) holds 200/256 = 0.78125 and 30/192 = 0.15625.
      p[0] = static_cast<float>(x) / kPostW;
      p[1] = static_cast<float>(y) / kPostH;
      p[2] = 0.5f;
      p[3] = 0.25f;
    }
  FillSource(ramp);
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  gl.glUseProgramObjectARB(g_radialBlurProgram);
  gl.glUniform1iARB(g_radialBlurUniforms.decal, 0);
  gl.glUniform2fARB(g_radialBlurUniforms.TexSize, kPostW, kPostH);
  gl.glUniform1fARB(g_radialBlurUniforms.Speed, 0.0f);
  RunPost();
  ExpectNear(Read(200, 30), {200.0f / kPostW, 30.0f / kPostH, 0.5f, 1.0f}, 1e-4f, "Speed 0");
  gl.glUseProgramObjectARB(g_radialBlurProgram);
  // The sampler unit and TexSize keep their values in the program object, so only Speed has to
  // change.
  gl.glUniform1fARB(g_radialBlurUniforms.Speed, 1.0f);
  RunPost();
  const Pixel moving = Read(200, 30);
  // Column 200 lies right of the centre column 128, so samples nearer the centre carry less red.
  // The margin of 0.01 asks for an average shift of more than 2.56 columns.
  EXPECT_LT(moving[0], 200.0f / kPostW - 0.01f) << "smeared toward the centre";
  EXPECT_EQ(moving[3], 1.0f);
}

TEST_F(ShaderMaths, LightWritesOpaqueAlphaAndPartialGlass) {
  BindColour(0, 0.8f, 0.1f, 0.1f, 0.5f);      // albedo, glass opacity 0.5
  BindColour(1, 0.3f, 0.3f, 0.3f, 0.0f);      // reflection map, alpha 0 where only sky was drawn
  BindColour(2, 128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);  // flat normal map
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  const ShaderUniforms& u = g_lightUniforms;
  BeginLit(false);
  gl.glUseProgramObjectARB(g_lightProgram);
  Materials(u, 1.25f);
  ParkLights(u);
  Paint(u, 1.0f);
  DrawQuad(0.0f);
  const Pixel opaque = Read(32, 32);
  // The albedo's alpha is 0.5, so an exact 1 shows that opaque paint ignores it.
  EXPECT_EQ(opaque[3], 1.0f);
  EXPECT_GT(opaque[0], opaque[1]) << "the red albedo shows";

  gl.glUniform1fARB(u.GlassNow, 1.0f);
  gl.glUniform1fARB(u.GlassAlpha, 1.0f);
  DrawQuad(0.0f);
  // The same texture now affects alpha: the pane must be partly see-through, yet more transparent
  // than the texel's own 0.5.
  const float glass = Read(32, 32)[3];
  EXPECT_GT(glass, 0.1f);
  EXPECT_LT(glass, 0.5f);

  gl.glUniform1fARB(u.GlassNow, 0.0f);
  gl.glUniform1fARB(u.LightNow, 1.0f);
  DrawQuad(0.0f);
  // Twice the red albedo of 0.8 is 1.6, so the sum is past 1 and the value compared is the clamped
  // 1.0.
  EXPECT_NEAR(Read(32, 32)[0], std::min(1.0f, opaque[0] + 1.6f), 2.0f / 255) << "lamp glow adds 2 x albedo";
}

// Four street lamps straight above a pane, the eye beyond them: the paint's highlight spreads to
// the pane's corners, while glass shows the lamps as a spot in its middle and stays dark glass
// elsewhere (a pane lit from corner to corner looked solid white from the chase camera).
TEST_F(ShaderMaths, GlassShowsALampAsASpotAndPaintAsABroadHighlight) {
  BindColour(0, 0.11f, 0.15f, 0.2f, 0.5f);  // dark glass
  BindColour(1, 0.0f, 0.0f, 0.0f, 0.0f);
  BindColour(2, 128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  const ShaderUniforms& u = g_lightUniforms;
  gl.glUseProgramObjectARB(g_lightProgram);
  Materials(u, 1.25f);
  ParkLights(u);
  gl.glUniform1fARB(u.matSpecular, 0.85f);
  gl.glUniform1fARB(u.shininess, 32.0f);
  // Moves the four lamps from their parked places to 3 units above the pane, between it and the
  // eye at z = 5. It has to come after ParkLights, just as the specular values come after
  // Materials, which sets them to zero.
  for (GLint l : {u.lightPos, u.light2Pos, u.light3Pos, u.light4Pos}) gl.glUniform4fARB(l, 0, 0, 3, 1);
  gl.glUniform1iARB(u.decal2, 1);
  gl.glUniform1iARB(u.decal3, 2);
  gl.glUniform1fARB(u.RefInt, 0.5f);
  gl.glUniform1fARB(u.LightNow, 0.0f);
  for (const bool glass : {false, true}) {
    SCOPED_TRACE(glass ? "glass" : "paint");
    gl.glUniform1fARB(u.GlassNow, glass ? 1.0f : 0.0f);
    gl.glUniform1fARB(u.GlassAlpha, glass ? 1.0f : 0.0f);
    BeginLit(false);
    DrawQuad(0.0f);
    const Pixel centre = Read(32, 32), corner = Read(6, 6);
    // By the formula in the last test, ambient and four lamps give at most about 0.11 * (0.25 + 4
    // * 0.9375 * 0.985) = 0.43 red. More than 0.9 can therefore only come from a highlight, and
    // the glass corner's limit of 0.6 allows the diffuse light but no strong highlight.
    EXPECT_GT(centre[0], 0.9f) << "the lamps' reflection";
    if (glass)
      EXPECT_LT(corner[0], 0.6f) << "no highlight beside the spot";
    else
      EXPECT_GT(corner[0], 0.9f) << "the paint's broad highlight";
  }
}

TEST_F(ShaderMaths, MapAndTreesFadeWithDistanceOnlyWhenTheRangeIsReal) {
  BindColour(0, 0.5f, 0.5f, 0.5f, 1.0f);
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  // Between T0 and T1 alpha falls from 1 to 0: at 410 in the range 400 to 420 it is (420 - 410) /
  // 20 = 0.5. The last two rows have no real range, one empty and one reversed, and must stay
  // fully opaque.
  const struct {
    float t0, t1, distance, alpha;
  } cases[] = {{400, 420, 399, 1.0f}, {400, 420, 421, 0.0f}, {400, 420, 410, 0.5f},
               {150, 200, 100, 1.0f}, {0, 0, 300, 1.0f},     {420, 400, 410, 1.0f}};
  for (GLhandleARB program : {g_mapProgram, g_treesProgram}) {
    const ShaderUniforms& u = program == g_mapProgram ? g_mapUniforms : g_treesUniforms;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (program == g_mapProgram ? "Map" : "Trees") << " T0 " << c.t0 << " T1 "
                                      << c.t1 << " at " << c.distance);
      BeginLit(false);
      gl.glUseProgramObjectARB(program);
      Materials(u, 1.25f);
      ParkLights(u);
      gl.glUniform1fARB(u.T0, c.t0);
      gl.glUniform1fARB(u.T1, c.t1);
      // The pane lies at z = 0 and the pixel read is next to the origin, so the eye's height is
      // the distance. Materials sets the eye to 5, hence this comes after it.
      gl.glUniform3fARB(u.cameraPos, 0, 0, c.distance);
      DrawQuad(0.0f);
      EXPECT_NEAR(Read(32, 32)[3], c.alpha, 0.02f);
    }
  }
}

TEST_F(ShaderMaths, TreesDiscardCutOutTexelsLeavingColourAndDepth) {
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  // One value on each side of the cut-off the test expects, 0.5.
  for (float texelAlpha : {0.3f, 0.7f}) {
    SCOPED_TRACE(texelAlpha);
    BindColour(0, 0.9f, 0.9f, 0.9f, texelAlpha);
    BeginLit(true);
    gl.glUseProgramObjectARB(g_treesProgram);
    Materials(g_treesUniforms, 1.25f);
    ParkLights(g_treesUniforms);
    // An empty range switches the distance fade off, so alpha and discard depend on the texel
    // alone.
    gl.glUniform1fARB(g_treesUniforms.T0, 0.0f);
    gl.glUniform1fARB(g_treesUniforms.T1, 0.0f);
    DrawQuad(0.0f);
    float depth = 0.0f;
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    const Pixel p = Read(32, 32);
    if (texelAlpha < 0.5f) {
      ExpectNear(p, {0.2f, 0.4f, 0.6f, 0.8f}, 1.0f / 255, "untouched colour");
      EXPECT_EQ(depth, 1.0f);
    } else {
      // A kept texel is written fully opaque, not with its own 0.7. Its depth follows from clip z
      // = 0, which the default depth range maps to (0 + 1) / 2 = 0.5, while a discarded one leaves
      // the cleared 1.0.
      EXPECT_EQ(p[3], 1.0f);
      EXPECT_NEAR(depth, 0.5f, 1e-3f);
    }
  }
}

// Parked street lights and the menus' headlight add nothing; a flat normal map bumps nothing.
TEST_F(ShaderMaths, ParkedLightsAndFlatMapsChangeNothing) {
  BindColour(0, 0.6f, 0.6f, 0.6f, 1.0f);
  BindColour(1, 128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  for (GLhandleARB program : {g_mapProgram, g_roadBumpProgram}) {
    const ShaderUniforms& u = program == g_mapProgram ? g_mapUniforms : g_roadBumpUniforms;
    SCOPED_TRACE(program == g_mapProgram ? "Map" : "RoadBump");
    BeginLit(false);
    gl.glUseProgramObjectARB(program);
    Materials(u, 0.0f);
    ParkLights(u);
    // GL silently ignores an upload to location -1, so one sequence of calls serves programs with
    // and without this uniform.
    gl.glUniform1iARB(u.normalMap, 1);
    DrawQuad(0.0f);
    const Pixel dark = Read(32, 32);
    EXPECT_NEAR(dark[0], 0.6f * 0.25f, 1.0f / 255) << "ambient only";
    gl.glUniform1fARB(u.lightColorLocal, 1.25f);
    DrawQuad(0.0f);
    ExpectNear(Read(32, 32), dark, 1.0f / 255, "parked lights");
    // A lamp just above the quad lights it; with a flat map the tangents do not matter.
    gl.glUniform4fARB(u.lightPos, 0, 0, 3, 1);
    DrawQuad(0.0f);
    const Pixel lit = Read(32, 32);
    // The lamp adds about 0.6 * 0.9375 * 0.985 = 0.55 to the ambient 0.15. The result, near 0.70,
    // stays below 1, so clamping cannot hide a difference in the tangent comparison that follows.
    EXPECT_GT(lit[0], dark[0] + 0.3f);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    // The two directions are turned about the normal by some 53 degrees, still unit length and
    // perpendicular. A texel of 128/255 decodes to 0.004 and not to exactly 0, so the turn may
    // shift the result slightly, hence the tolerance of two steps.
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 0.6f, 0.8f, 0);
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, -0.8f, 0.6f, 0);
    for (auto [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      glTexCoord2f((x + 1) * 0.5f, (y + 1) * 0.5f);
      glVertex3f(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
    glEnd();
    ExpectNear(Read(32, 32), lit, 2.0f / 255, "other tangents, flat map");
  }
}

}  // namespace

// One light at a time over a grey pane, against the lighting formula worked out here: a street
// lamp falls off as 1 / (1 + d^2 / 600); the headlight as 1 / (1 + d^2 / 2500) times the cosine
// between its beam (of any length) and the ray to the point, to the 8th power, and as a plain
// point light in Trees when it has no direction.
TEST_F(ShaderMaths, EachLightFallsOffAndTheHeadlightSpotNarrowsAsTheFormulaSays) {
  BindColour(0, 0.6f, 0.6f, 0.6f, 1.0f);
  BindColour(1, 128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);  // a flat normal map (RoadBump), no reflection (Light)
  BindColour(2, 128 / 255.0f, 128 / 255.0f, 1.0f, 1.0f);  // a flat normal map (Light)
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  // The pixel centre works out at 0.015625, and the expected values use it instead of 0 so that
  // they describe the point that is read.
  const double pixel = 32.5 / 64.0 * 2.0 - 1.0;  // object x and y of pixel (32, 32); z is 0
  const struct {
    const char* what;
    bool headlight;
    float height, beamDegrees, beamLength;  // the light straight above the pixel's column
  } cases[] = {{"lamp near", false, 3, 0, 0},          {"lamp far", false, 20, 0, 0},
               {"headlight along the beam", true, 40, 0, 1}, {"headlight 25 degrees off", true, 40, 25, 3},
               {"headlight 40 degrees off", true, 10, 40, 0.5f}, {"headlight facing away", true, 10, 100, 1},
               {"headlight without a direction", true, 30, 0, 0}};
  for (GLhandleARB program : {g_mapProgram, g_roadBumpProgram, g_treesProgram, g_lightProgram}) {
    const ShaderUniforms& u = program == g_mapProgram        ? g_mapUniforms
                              : program == g_roadBumpProgram ? g_roadBumpUniforms
                              : program == g_treesProgram    ? g_treesUniforms
                                                             : g_lightUniforms;
    const bool trees = program == g_treesProgram;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (program == g_mapProgram        ? "Map"
                                          : program == g_roadBumpProgram ? "RoadBump"
                                          : trees                        ? "Trees"
                                                                         : "Light")
                                      << ", " << c.what);
      BeginLit(false);
      gl.glUseProgramObjectARB(program);
      Materials(u, 1.25f);
      ParkLights(u);
      gl.glUniform1iARB(u.normalMap, 1);
      Paint(u, 0.0f);
      gl.glUniform1fARB(u.T0, 0.0f);
      gl.glUniform1fARB(u.T1, 0.0f);
      const double beam = c.beamDegrees * 3.14159265358979 / 180.0;
      // The angle is measured from straight down: 0 degrees gives (0, 0, -length), and 100 degrees
      // points slightly upward, away from the pane. Lengths other than 1 check that the shader
      // normalises the beam.
      const float ori[3] = {static_cast<float>(c.beamLength * std::sin(beam)), 0.0f,
                            static_cast<float>(-c.beamLength * std::cos(beam))};
      // Only one light is moved into place; the other kind stays parked. Lamp cases have beam
      // length 0, so light5Ori becomes a zero vector there, which has no visible effect with the
      // headlight so far away.
      gl.glUniform4fARB(c.headlight ? u.light5Pos : u.lightPos, 0, 0, c.height, 1);
      gl.glUniform3fARB(u.light5Ori, ori[0], ori[1], ori[2]);
      DrawQuad(0.0f);

      const double toLight[3] = {-pixel, -pixel, c.height};
      const double d2 = toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2];
      const double lambert = c.height / std::sqrt(d2);
      double light = lambert / (1.0 + d2 / (c.headlight ? 2500.0 : 600.0));
      if (c.headlight && c.beamLength > 0.0f) {
        // The ray runs from the light to the point, so it is minus toLight; y drops out because
        // the beam has none. For 25 degrees at height 40 the cosine is about 0.906, its 8th power
        // 0.455 and the falloff 1 / 1.64 = 0.61, so light is near 0.28 and the expected red near
        // 0.31.
        const double cosine = -(toLight[0] * ori[0] + toLight[2] * ori[2]) / std::sqrt(d2) / c.beamLength;
        light *= std::pow(std::max(cosine, 0.0), 8.0);
      } else if (c.headlight && !trees) {
        light = 0.0;  // a spot along no direction lights nothing
      }
      const double want = 0.6 * (0.25 + 0.75 * 1.25 * light);
      EXPECT_NEAR(Read(32, 32)[0], std::min(want, 1.0), 1.5 / 255) << "light " << light;
    }
  }
}
