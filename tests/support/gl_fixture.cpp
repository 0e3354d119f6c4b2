/*
 * Opens one real GL window for the whole test process and gives each GL test a known state, pixel
 * readback, error reports and screenshots. SetUp opens or resizes the window, resets the GL state,
 * clears the buffers and drops errors raised so far; TearDown turns captured GL errors into test
 * failures and then saves a picture if the test failed. The window, its size, the error list and
 * the function pointers are process-wide, so one test's leftovers reach the next unless SetUp
 * resets them.
 */
#include "support/gl_fixture.h"

#include <GL/glext.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "core/save_files.h"
#include "platform/platform.h"

#ifndef MARROWGATE_TEST_OUTPUT_DIR
#define MARROWGATE_TEST_OUTPUT_DIR "test-output"
#endif

namespace gl_test {
namespace {

// Becomes true only after the whole start succeeded, so a failed start is tried again by the next
// test. The width and height beside it hold the size last asked for, which tells OpenWindow when a
// resize is due.
bool g_open = false;
int g_width = 0;
int g_height = 0;
std::vector<std::string> g_errors;
// Made by the first ProbeTexture call and reused from then on; 0 means not made yet.
GLuint g_probeFbo = 0;

PFNGLGENFRAMEBUFFERSEXTPROC g_genFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFEREXTPROC g_bindFramebuffer = nullptr;
PFNGLFRAMEBUFFERTEXTURE2DEXTPROC g_framebufferTexture2D = nullptr;
PFNGLACTIVETEXTUREARBPROC g_activeTexture = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC g_clientActiveTexture = nullptr;
PFNGLUSEPROGRAMOBJECTARBPROC g_useProgram = nullptr;

// Matches whole names only, because one extension name can be the start of another: GL_EXT_texture
// is also found inside GL_EXT_texture3D. After such a partial hit the search goes on one character
// further. No list, as when no context is current, counts as not supported.
bool HasExtension(const char* token) {
  const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return false;
  const std::string_view all(list);
  const std::string_view word(token);
  for (std::size_t at = all.find(word); at != std::string_view::npos; at = all.find(word, at + 1)) {
    const bool starts = at == 0 || all[at - 1] == ' ';
    const bool ends = at + word.size() == all.size() || all[at + word.size()] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

void APIENTRY OnDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message, const void*) {
  if (type != GL_DEBUG_TYPE_ERROR) return;
  // A negative length means the message ends with a null character; otherwise the given length
  // counts.
  g_errors.emplace_back(message, length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message));
}

}  // namespace

void StartErrorCapture() {
  if (!HasExtension("GL_KHR_debug")) {
    std::fprintf(stderr, "GL_KHR_debug is missing: GL errors are not checked.\n");
    return;
  }
  auto callback = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(PlatformGetProcAddress("glDebugMessageCallback"));
  if (callback == nullptr) return;
  glEnable(GL_DEBUG_OUTPUT);
  // Synchronous output runs the callback on the calling thread before the faulty GL call returns.
  // That lets g_errors do without a lock, and TakeErrors sees every captured error of the calls
  // made before it.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  callback(OnDebugMessage, nullptr);
}

namespace {

bool LoadFramebufferEntryPoints() {
  // The pointers are looked up on first use, once a context exists. The first one stands for all
  // three; if it stayed null, the next call looks them up again.
  if (!g_genFramebuffers) {
    g_genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(PlatformGetProcAddress("glGenFramebuffersEXT"));
    g_bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(PlatformGetProcAddress("glBindFramebufferEXT"));
    g_framebufferTexture2D =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(PlatformGetProcAddress("glFramebufferTexture2DEXT"));
  }
  return g_genFramebuffers && g_bindFramebuffer && g_framebufferTexture2D;
}

void DrawableSize(int* width, int* height) { PlatformDrawableSize(width, height); }

// True when a clear of the whole back buffer reaches its top-right pixel at this size: a buffer of
// another size leaves that pixel outside or unwritten.
bool BackBufferReaches(int width, int height) {
  // The clear colour is put back at the end, but the scissor test stays off, the viewport stays at
  // the full size and the buffer is left black. SetGameGlState, which runs after this in SetUp,
  // sets these again.
  GLfloat before[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, before);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width, height);
  bool reaches = true;
  // One shade could match what the pixel already held, so white and then black must both arrive.
  // The pixel starts at -1, which no clear produces, so a read that writes nothing fails too.
  // Exact comparison works because 0 and 1 are stored without rounding.
  for (const float shade : {1.0f, 0.0f}) {
    glClearColor(shade, shade, shade, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLfloat pixel[4] = {-1, -1, -1, -1};
    glReadBuffer(GL_BACK);
    glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_FLOAT, pixel);
    reaches = reaches && pixel[0] == shade;
  }
  glClearColor(before[0], before[1], before[2], before[3]);
  return reaches;
}

}  // namespace

bool OpenWindow(int width, int height) {
  if (!g_open) {
    // These must be set before video starts, since the GL library reads them while loading. The
    // last argument 0 keeps a driver choice already in the environment, while the 1 on the message
    // box setting overrides it.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MARROWGATE_NO_MESSAGE_BOXES", "1", 1);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
      std::fprintf(stderr, "No DISPLAY: the GL tests need the X server that scripts/test.sh starts.\n");
      return false;
    }
    g_settings.textureCompression = 0;
    // The order matters: video, then each window before its context. The main context is made
    // current last, because the renderer query and the error capture below act on the current
    // context.
    if (!PlatformStartVideo() || !PlatformCreateMainWindow("GL test", width, height, false) ||
        !PlatformCreateMainContext() || !PlatformCreateLoadWindow() || !PlatformCreateLoadContext() ||
        !PlatformMakeMainContextCurrent())
      return false;
    PlatformShowMainWindow();
    std::fprintf(stderr, "GL_RENDERER: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    StartErrorCapture();
    g_open = true;
    g_width = width;
    g_height = height;
  } else if (width != g_width || height != g_height) {
    PlatformEnterGameMode(width, height);
    g_width = width;
    g_height = height;
  }
  if (!PlatformMakeMainContextCurrent()) return false;
  // The X server may report a new or resized window late (another test can be switching the
  // screen's mode at the same moment): give it up to two seconds of events to settle. The size
  // SDL reports is only what was asked for: Mesa's software renderer keeps the back buffer at the
  // window's old size until the next swap, so a test after a resize would draw into a buffer of
  // the previous test's size. Each attempt swaps and then checks that the back buffer reaches the
  // far corner.
  for (int attempt = 0; attempt < 200; ++attempt) {
    int w = 0, h = 0;
    PlatformDrawableSize(&w, &h);
    if (w == width && h == height) {
      PlatformSwapBuffers();
      if (BackBufferReaches(width, height)) return true;
    }
    WindowMessage message;
    // The messages are thrown away; reading them is what lets the platform layer take in a pending
    // resize.
    while (PlatformPeekMessage(&message)) {}
    // Asks for the size again on attempts 19, 39 and so on up to 199, about every 200 ms, in case
    // the earlier request was lost.
    if (attempt % 20 == 19) PlatformEnterGameMode(width, height);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> TakeErrors() {
  std::vector<std::string> errors;
  // Swapping leaves the shared list empty, so an error is reported to one caller only.
  errors.swap(g_errors);
  return errors;
}

namespace {

// What an earlier test of the same process may have left behind and the game's frame does not
// set itself: every test starts from a frame's beginning, whatever ran before it.
void ClearLeftoverState() {
  if (!g_activeTexture) {
    g_activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(PlatformGetProcAddress("glActiveTextureARB"));
    g_clientActiveTexture =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(PlatformGetProcAddress("glClientActiveTextureARB"));
    g_useProgram = reinterpret_cast<PFNGLUSEPROGRAMOBJECTARBPROC>(PlatformGetProcAddress("glUseProgramObjectARB"));
  }
  // The window's own framebuffer has to be bound before GL_BACK is chosen below, since a
  // framebuffer object has no back buffer.
  if (LoadFramebufferEntryPoints()) g_bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
  if (g_useProgram) g_useProgram(0);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  GLint units = 1;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
  // Counts down so that unit 0 is the active one at the end, for both server and client state.
  // Code that never selects a unit, such as the glEnable of GL_TEXTURE_2D in SetGameGlState, then
  // acts on unit 0.
  for (GLint unit = units - 1; unit >= 0; --unit) {
    if (g_activeTexture) g_activeTexture(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
    if (g_clientActiveTexture) g_clientActiveTexture(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
    // Without the entry point the unit cannot be switched, so the reset is done once, for unit 0.
    if (!g_activeTexture && unit > 0) continue;
    for (const GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_CUBE_MAP_ARB}) {
      glDisable(target);
      glBindTexture(target, 0);
    }
    for (const GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
      glDisable(coordinate);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Each unit has its own texture matrix, so it is reset inside the loop.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
  }
  for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY}) glDisableClientState(array);
  for (const GLenum capability : {GL_LIGHTING, GL_FOG, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_STENCIL_TEST,
                                  GL_POLYGON_OFFSET_FILL, GL_NORMALIZE, GL_COLOR_MATERIAL, GL_LINE_SMOOTH})
    glDisable(capability);
  // The write masks also apply to glClear: left off by an earlier test, they would keep its pixels
  // and depths through SetUp's clear.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glFrontFace(GL_CCW);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

void SetGameGlState() {
  ClearLeftoverState();
  int width = 0, height = 0;
  DrawableSize(&width, &height);
  glViewport(0, 0, width, height);
  glColor4f(1, 1, 1, 1);
  // Blending is off, but a test that enables it gets this additive mode: a source of 0.5 with
  // alpha 0.5 over 0.25 gives 0.5 x 0.5 + 0.25 = 0.5.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// With the viewport's size passed in, one unit is one pixel and (0, 0) is the bottom-left corner,
// the same origin the probes use. The model-view matrix is left current.
void SetOrtho(float width, float height) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Read before swapping: the back buffer's contents are undefined after a swap. A y of 0 is the
// bottom row.
std::array<float, 4> ProbeBackBuffer(int x, int y) {
  std::array<float, 4> v{};
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, v.data());
  return v;
}

std::vector<std::uint8_t> ReadBackBuffer(int* width, int* height) {
  DrawableSize(width, height);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, *width, *height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Attaches level 0 of the texture to a framebuffer object and reads one texel from it. Without
// framebuffer support it returns four zeros, which look the same as a transparent black texel.
std::array<float, 4> ProbeTexture(GLenum target, GLuint texture, int x, int y) {
  std::array<float, 4> v{};
  if (!LoadFramebufferEntryPoints()) return v;
  if (g_probeFbo == 0) g_genFramebuffers(1, &g_probeFbo);
  // The caller may be drawing into its own framebuffer object, so its binding is remembered and
  // restored.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
  g_bindFramebuffer(GL_FRAMEBUFFER_EXT, g_probeFbo);
  g_framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, target, texture, 0);
  glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, v.data());
  // Detached because a texture deleted while attached to an unbound framebuffer object would be
  // kept alive by it.
  g_framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, target, 0, 0);
  g_bindFramebuffer(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
  glReadBuffer(previous == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0_EXT);  // GL_BACK is no buffer of an FBO
  return v;
}

std::string OutputFolder() {
  std::error_code ignored;
  // A failure here is not reported; it shows up when SaveScreenshot cannot write its file and
  // returns false.
  std::filesystem::create_directories(MARROWGATE_TEST_OUTPUT_DIR, ignored);
  return MARROWGATE_TEST_OUTPUT_DIR;
}

// Splits the picture in two: the colours with alpha forced to 255, so that a low alpha does not
// hide them in a viewer, and the alpha as a grey image. Too little data returns false and writes
// nothing; extra bytes are ignored.
bool SaveScreenshot(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (rgba.size() < pixels * 4) return false;
  std::vector<std::uint8_t> opaque(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(pixels * 4));
  std::vector<std::uint8_t> alpha(pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    alpha[i] = opaque[4 * i + 3];
    opaque[4 * i + 3] = 255;
  }
  const auto write = [&](const std::string& path, png_uint_32 format, const std::vector<std::uint8_t>& data, int channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // A negative stride: the rows arrive bottom first, as GL reads them.
    return png_image_write_to_file(&image, path.c_str(), 0, data.data(), -width * channels, nullptr) != 0;
  };
  const std::string base = OutputFolder() + "/" + name;
  return write(base + ".png", PNG_FORMAT_RGBA, opaque, 4) && write(base + "_alpha.png", PNG_FORMAT_GRAY, alpha, 1);
}

}  // namespace gl_test

void GlTest::SetUp() {
  ASSERT_TRUE(gl_test::OpenWindow(width_, height_)) << "no GL window of " << width_ << " x " << height_;
  gl_test::SetGameGlState();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Comes last, so errors raised while opening the window or resetting state are not blamed on the
  // test.
  gl_test::TakeErrors();
}

void GlTest::TearDown() {
  glFinish();
  // Runs before HasFailure is asked, so a GL error alone is enough to save the picture.
  for (const std::string& error : gl_test::TakeErrors()) ADD_FAILURE() << "GL error: " << error;
  if (HasFailure()) SaveBackBuffer("failed");
}

void GlTest::SaveBackBuffer(const std::string& suffix) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  if (!suffix.empty()) name += "_" + suffix;
  // Parameterised tests have slashes in their names, which would be read as folders: suite
  // Sizes/Quad, test Draws/0 and suffix failed become Sizes_Quad.Draws_0_failed.
  for (char& c : name)
    if (c == '/') c = '_';
  int w = 0, h = 0;
  const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&w, &h);
  gl_test::SaveScreenshot(name, w, h, rgba);
}
