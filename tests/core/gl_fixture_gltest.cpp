// The shared GL fixture itself: other GL tests rely on it to see errors and read pixels.
#include "support/gl_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using GlFixtureTest = GlTest;

// Checks that taking the errors also clears them, and that both probes count pixels from the lower
// left.
TEST_F(GlFixtureTest, ErrorsAreCollectedAndPixelsReadFromTheLowerLeft) {
  glEnable(0x1234);  // not a capability
  const std::vector<std::string> errors = gl_test::TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(gl_test::TakeErrors().empty());

  glEnable(GL_SCISSOR_TEST);
  // Covers columns 0 to 3 and rows 0 to 2, so (3, 2) is the last red pixel and (4, 2) and (3, 3)
  // lie just outside.
  glScissor(0, 0, 4, 3);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 0);
  EXPECT_EQ(gl_test::ProbeBackBuffer(3, 2)[0], 1.0f);
  EXPECT_EQ(gl_test::ProbeBackBuffer(4, 2)[0], 0.0f);
  EXPECT_EQ(gl_test::ProbeBackBuffer(3, 3)[0], 0.0f);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Only the fourth texel is green; GL takes the lower row first, so it is (1, 1).
  const unsigned char texels[2 * 2 * 4] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 200, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  EXPECT_NEAR(gl_test::ProbeTexture(GL_TEXTURE_2D, texture, 1, 1)[1], 200.0f / 255.0f, kProbeTolerance);
  glDeleteTextures(1, &texture);
}

}  // namespace
