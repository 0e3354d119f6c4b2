// Emitter drawing: the blend mode of the effect file, the colour with each particle's life as
// alpha, no depth writes, and the state it leaves behind.
#include "render/particles.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/gl_fixture.h"

#include <unistd.h>

namespace {

using EmitterDrawing = GlTest;

// Draws a single particle over a grey background once per case, setting its life and colour by
// hand, and never calls Update, so nothing ages or moves it before the draw.
TEST_F(EmitterDrawing, BlendsEachParticleByItsLife) {
  // The process id keeps test processes running at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("one_" + std::to_string(::getpid()) + ".eff")).string();
  EffectFile e;
  e.count = 1;
  // Ranges of 1 make every rand() % range draw 0.
  e.fadeRange = 1;
  e.fadeDivisor = 1.0f;
  e.velocityRange[0] = e.velocityRange[1] = e.velocityRange[2] = 1;
  ASSERT_TRUE(WriteEffectFile(path.c_str(), e));

  GLuint white = 0;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  const unsigned char texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glEnable(GL_TEXTURE_2D);
  // With identity matrices, -1 to 1 spans 64 pixels: the origin lands at pixel 32 and a half
  // diagonal of 0.5 covers 16 pixels.
  glViewport(0, 0, 64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // Additive gives 0.2 + 0.5 * 1 = 0.7 in red; alpha gives 0.5 * 1 + 0.5 * 0.2 = 0.6 in blue. Mode
  // 7 replaces the grey entirely, so it blends as alpha, not additively.
  const struct {
    const char* what;
    int blendMode;
    float colour[3], life;
    std::array<float, 3> expected;
  } cases[] = {
      {"additive", 1, {0.5f, 0.0f, 0.0f}, 1.0f, {0.7f, 0.2f, 0.2f}},
      {"alpha", 0, {0.0f, 0.0f, 1.0f}, 0.5f, {0.1f, 0.1f, 0.6f}},
      {"life above 1 is opaque", 7, {0.0f, 1.0f, 0.0f}, 2.0f, {0.0f, 1.0f, 0.0f}},
      {"life 0 is invisible", 1, {1.0f, 1.0f, 1.0f}, 0.0f, {0.2f, 0.2f, 0.2f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e.blendMode = c.blendMode;
    // The blend mode reaches the emitter through the file, so the file is rewritten before each
    // load.
    ASSERT_TRUE(WriteEffectFile(path.c_str(), e));
    Emitter emitter;
    emitter.LoadEffect(path.c_str());
    ASSERT_EQ(emitter.count, 1);
    // Set after the load, which fills in the file's start size and a life of 0.
    emitter.size[0] = 0.5f;
    emitter.life[0] = c.life;
    for (int i = 0; i < 3; ++i) emitter.colour[i] = c.colour[i];

    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Enabled before the draw so that the check below can tell whether it is still on afterwards.
    glEnable(GL_CULL_FACE);
    emitter.Draw(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, white, 1.0f);

    const auto centre = gl_test::ProbeBackBuffer(32, 32);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], c.expected[i], kProbeTolerance) << "channel " << i;
    EXPECT_NEAR(gl_test::ProbeBackBuffer(2, 2)[0], 0.2f, kProbeTolerance) << "outside the sprite";
    float depth = 0.0f;
    // Read where the sprite was drawn: a depth write would have replaced the cleared 1.0 with a
    // nearer value.
    glReadPixels(32, 32, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f) << "particles write no depth";

    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  }
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glDeleteTextures(1, &white);
  std::filesystem::remove(path);
}

}  // namespace
