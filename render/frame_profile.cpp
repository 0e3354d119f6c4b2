/*
 * Splits a frame's wall time and the drawing thread's processor time among its sections, and times
 * a reference full-screen pass. BeginFrameProfile sets a mark, and each ChargeFrameSection adds
 * the time since the last mark to one section and moves the mark on. Waiting for the GL before
 * reading the clocks makes queued work count where it was issued. The totals, the marks and the
 * reference pass's GL objects are unlocked globals, so all calls belong on the thread that owns
 * the GL context.
 */
#include "render/frame_profile.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/gl_entry_points.h"
#include "render/renderer_startup.h"

bool g_frameProfileOn = false;

namespace {

using Clock = std::chrono::steady_clock;

// Both arrays are indexed by the FrameSection value. Charges add up, so a section marked twice in
// a frame holds the sum of both stretches.
double g_sectionMs[kFrameSectionCount] = {};
double g_sectionCpuMs[kFrameSectionCount] = {};
Clock::time_point g_lastMark;
double g_lastCpuMs = 0.0;

// The processor time of the calling thread: the drawing thread's own work, which the rasterizer's
// threads cannot share.
double ThreadCpuMs() {
  // This clock is separate for each thread, so two readings can be subtracted only if the same
  // thread took both. A reading of 2 s and 500000 ns gives 2000.5 ms.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Indexed by the enum's value, so a new section needs its name at the same position here. A name
// too few would leave a null pointer at the end.
constexpr const char* kSectionNames[kFrameSectionCount] = {
    "snapshot and release",
    "reflection map",
    "main: target and clear",
    "main: road",
    "main: city",
    "main: see-through city",
    "main: street objects",
    "main: racing cars",
    "main: city cars",
    "main: skid marks",
    "main: shadows",
    "main: resolve",
    "near: target and clear",
    "near: city detail",
    "near: see-through detail",
    "near: glass",
    "near: resolve",
    "smoke: tyre smoke",
    "smoke: blur (2 post passes)",
    "composite: sky",
    "composite: layers",
    "overlay: particles and flares",
    "overlay: street-light glows",
    "post: motion blur, reduce",
    "post: motion blur, vertical",
    "post: scene and motion-blur layer",
    "post: bloom, reduce",
    "post: bloom, vertical",
    "post: bloom, HDR",
    "post: bloom, horizontal",
    "post: bloom, vertical again",
    "HUD: scene and bloom on screen",
    "HUD: dials, panel, minimap",
};

// The yardstick's own objects: a program that only samples, a source and a target texture.
struct Yardstick {
  // Zero means not built yet; MakeYardstick creates the program only then.
  GLhandleARB program = 0;
  GLint decal = -1;
  GLuint source = 0, target = 0;
  // The size the two textures were made for. It starts at zero, which no accepted request matches,
  // so the first call makes them.
  int width = 0, height = 0;
};
Yardstick g_yardstick;

constexpr const char* kYardstickVs =
    "#version 120\n"
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
// The sampler takes texel coordinates, which is why the timed quad's texture coordinates run to
// the width and height instead of to 1.
constexpr const char* kYardstickPs =
    "#version 120\n"
    "#extension GL_ARB_texture_rectangle : enable\n"
    "uniform sampler2DRect decal;\n"
    "void main() { gl_FragColor = texture2DRect(decal, gl_TexCoord[0].st); }\n";

GLhandleARB Stage(GLenum kind, const char* text) {
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  const GLhandleARB shader = gl.glCreateShaderObjectARB(kind);
  // The null length array tells GL that the text ends at its zero byte. Compile errors are not
  // asked for here; they show up in the link status MakeYardstick reads.
  gl.glShaderSourceARB(shader, 1, &text, nullptr);
  gl.glCompileShaderARB(shader);
  return shader;
}

GLuint MakeRectangleTexture(int width, int height) {
  return CreateTargetTexture(GL_TEXTURE_RECTANGLE_ARB, width, height, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
}

bool MakeYardstick(int width, int height) {
  Yardstick& y = g_yardstick;
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  if (!y.program) {
    y.program = gl.glCreateProgramObjectARB();
    gl.glAttachObjectARB(y.program, Stage(GL_VERTEX_SHADER_ARB, kYardstickVs));
    gl.glAttachObjectARB(y.program, Stage(GL_FRAGMENT_SHADER_ARB, kYardstickPs));
    gl.glLinkProgramARB(y.program);
    GLint linked = 0;
    gl.glGetObjectParameterivARB(y.program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
      std::fputs("The full-screen yardstick program does not link.\n", stderr);
      return false;
    }
    y.decal = gl.glGetUniformLocationARB(y.program, "decal");
  }
  // The textures are remade only when the size changes, so repeated measurements at one size reuse
  // them.
  if (y.width != width || y.height != height) {
    // Made as the scene textures are: RGBA8 rectangles with linear filtering.
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    if (y.source) glDeleteTextures(1, &y.source);
    if (y.target) glDeleteTextures(1, &y.target);
    y.source = MakeRectangleTexture(width, height);
    y.target = MakeRectangleTexture(width, height);
    // A source with something in it: a grey clear.
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    g_fboEntryPoints.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                               y.source, 0);
    // The framebuffer object is shared, and with the EXT extension its attachments must agree in
    // size. A depth buffer left from another use could make it incomplete.
    g_fboEntryPoints.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glClearColor(0.5f, 0.25f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is global GL state, so it is set to zero again rather than left to tint
    // later clears.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_TEXTURE_2D);
    y.width = width;
    y.height = height;
  }
  return true;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

const char* FrameSectionName(FrameSection section) {
  const int i = static_cast<int>(section);
  // A value cast from outside the enum gets a placeholder instead of an out-of-range read.
  return i >= 0 && i < kFrameSectionCount ? kSectionNames[i] : "?";
}

void BeginFrameProfile() {
  // Work still queued from before the frame must finish first, or the first section would be
  // charged for it.
  glFinish();
  for (double& ms : g_sectionMs) ms = 0.0;
  for (double& ms : g_sectionCpuMs) ms = 0.0;
  g_lastMark = Clock::now();
  g_lastCpuMs = ThreadCpuMs();
}

void ChargeFrameSection(FrameSection section) {
  glFinish();
  const Clock::time_point now = Clock::now();
  const int i = static_cast<int>(section);
  const double cpu = ThreadCpuMs();
  // An unknown section is charged to nobody, yet the marks below still move, so its time does not
  // spill into the next section. With marks at 10, 12.5 and 13 ms, the second is charged 2.5 ms
  // and the third 0.5 ms.
  if (i >= 0 && i < kFrameSectionCount) {
    g_sectionMs[i] += std::chrono::duration<double, std::milli>(now - g_lastMark).count();
    g_sectionCpuMs[i] += cpu - g_lastCpuMs;
  }
  g_lastMark = now;
  g_lastCpuMs = cpu;
}

// Both getters hand out the live arrays, not copies: the next BeginFrameProfile zeroes what the
// pointers show.
const double* FrameSectionMilliseconds() { return g_sectionMs; }
const double* FrameSectionCpuMilliseconds() { return g_sectionCpuMs; }

double MeasureFullScreenPassMs(int width, int height) {
  // A result of 0 means nothing was measured, so a caller must check for it before dividing by it.
  if (width <= 0 || height <= 0 || !MakeYardstick(width, height)) return 0.0;
  const Yardstick& y = g_yardstick;
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  const FboEntryPoints& fbo = g_fboEntryPoints;

  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, y.target, 0);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel, so the quad's vertex and texture coordinates can be the same numbers.
  // The pixel centred at (0.5, 0.5) reads the texel centred there.
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  gl.glUseProgramObjectARB(y.program);
  gl.glUniform1iARB(y.decal, 0);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, y.source);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);

  // Earlier work and the setup above are drained before the clock starts. The second wait, after
  // the quad, holds the clock until the quad has really been drawn.
  glFinish();
  const Clock::time_point start = Clock::now();
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(w, 0);
  glVertex2f(w, 0);
  glTexCoord2f(w, h);
  glVertex2f(w, h);
  glTexCoord2f(0, h);
  glVertex2f(0, h);
  glEnd();
  glFinish();
  // Read before the state is put back, so that the clean-up is not timed.
  const double ms = MillisecondsSince(start);

  gl.glUseProgramObjectARB(0);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  // The modelview stack is still the current one here, so it is popped first, then the projection.
  // The mode ends on modelview.
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  return ms;
}
