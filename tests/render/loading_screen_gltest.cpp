// The intro's two stages: the splash at full brightness, fading out over its last second, and a
// single blank frame on the stroke of 7 before the loading layout starts.

#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/textures.h"
#include "render/loading_screen.h"
#include "support/gl_fixture.h"

namespace {

class LoadingScreenTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    savedSplash_ = g_tgaTextures[51].name;
    g_tgaTextures[51].name = white_;
    g_timeScale = 0.0f;  // the intro clock stays where the test puts it
  }
  void TearDown() override {
    g_tgaTextures[51].name = savedSplash_;
    glDeleteTextures(1, &white_);
    GlTest::TearDown();
  }
  // The red of a pixel after one intro frame at the given clock; by default the window's centre.
  float RedAfterDrawingAt(float timer, int x = 128, int y = 96) {
    g_introTimer = timer;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLoadingScreen();
    return gl_test::ProbeBackBuffer(x, y)[0];
  }
  GLuint white_ = 0;
  GLuint savedSplash_ = 0;
};

TEST_F(LoadingScreenTest, SplashHoldsThenFadesAndLeavesOneBlankFrame) {
  const struct { float timer; float grey; } cases[] = {{0.5f, 1.0f}, {5.9f, 1.0f}, {6.5f, 0.5f}, {6.9f, 0.1f}, {7.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_NEAR(RedAfterDrawingAt(c.timer), c.grey, 3.0f / 255.0f) << "timer " << c.timer;
}

TEST_F(LoadingScreenTest, LayoutFadesInFromBlack) {
  // The top right corner shows only the rolling background: at 7.1 it is at 0.5 * 7.1 - 3.5 =
  // 0.05 of its brightness, from 9 on whole (the top's grey is 0.25 - 0.25 sin t).
  EXPECT_LT(RedAfterDrawingAt(7.1f, 250, 188), 0.03f);
  EXPECT_NEAR(RedAfterDrawingAt(9.5f, 250, 188), 0.25f - 0.25f * std::sin(9.5f), 0.03f);
}

}  // namespace
