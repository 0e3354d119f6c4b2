// GL tests: the game's window and both GL contexts made through the platform layer in the game's
// order (windowed here), GL debug-output errors turned into test failures, pixel probes and PNG
// screenshots. Compiled into every *_gltests binary.
//
//   class MyGlTest : public GlTest {
//    protected:
//     MyGlTest() : GlTest(800, 600) {}  // window size; 256 x 192 by default
//   };
//   TEST_F(MyGlTest, Something) { ...draw...; EXPECT_NEAR(ProbeBackBuffer(10, 10)[0], 1.0f, kProbeTolerance); }
//
// SetUp opens the window (once per process; a later size resizes it), makes the main context
// current, sets the GL state the renderer start-up leaves, clears, and starts collecting errors.
// TearDown fails the test on any GL error and, when the test failed, saves the back buffer.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr float kProbeTolerance = 2.0f / 255.0f;

namespace gl_test {

// Opens (or resizes) the windowed main window with the main and loading contexts; main current.
// False when no window or context can be made (no display: a failure, never a skip).
bool OpenWindow(int width, int height);
// Routes the current context's debug output into TakeErrors (OpenWindow does it for its own
// context; a test that makes the window with CreateMainWindow calls it once itself).
void StartErrorCapture();
// Every GL error the debug output reported since the last call.
std::vector<std::string> TakeErrors();
// The global state the renderer start-up sets, over the whole drawable: texturing on, smooth shading, depth test LEQUAL,
// back faces culled, blending off with (SRC_ALPHA, ONE), white colour, black clear colour.
void SetGameGlState();
// An orthographic projection over width x height units with the origin at the lower left
// (the menus' 800 x 600 space, for instance) and an identity model-view matrix.
void SetOrtho(float width, float height);

// One pixel of the back buffer, origin at the lower left, RGBA 0..1. Call before any swap.
std::array<float, 4> ProbeBackBuffer(int x, int y);
// The whole back buffer as RGBA bytes, bottom row first.
std::vector<std::uint8_t> ReadBackBuffer(int* width, int* height);
// One texel of a colour texture (2D or rectangle) through a framebuffer of the fixture's own;
// the caller's framebuffer binding is kept.
std::array<float, 4> ProbeTexture(GLenum target, GLuint texture, int x, int y);

// The folder screenshots go to (inside the build tree), made when missing.
std::string OutputFolder();
// Writes RGBA bytes (bottom row first) as two PNGs: <name>.png with alpha forced opaque and
// <name>_alpha.png with the alpha channel as grey. False when either cannot be written.
bool SaveScreenshot(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace gl_test

class GlTest : public ::testing::Test {
 protected:
  explicit GlTest(int width = 256, int height = 192) : width_(width), height_(height) {}
  void SetUp() override;
  void TearDown() override;
  // Saves the back buffer as <test name>[_suffix].png in the output folder.
  void SaveBackBuffer(const std::string& suffix = "");

  int width_;
  int height_;
};
