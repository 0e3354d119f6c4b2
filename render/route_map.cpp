/*
 * Draws the race path as dots into a 1024 x 1024 texture and measures where the route lies in it.
 * RouteMapTexel turns world positions into texels, and both the drawing and the measuring go
 * through it, so they agree. One loop draws and sums the points, a second finds the farthest from
 * their mean. The measuring also runs when no framebuffer is available; only the drawing is
 * skipped.
 */
#include "render/route_map.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/data_files.h"
#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/textures.h"
#include "render/renderer_startup.h"

float g_routeMapCentre[2] = {0.0f, 0.0f};
float g_routeMapRadius = 1.0f;

namespace {

// A square of side 2 * half around (u, v). The corners run counter-clockwise, so back-face
// culling, on since start-up, keeps it.
void Dot(float u, float v, float half) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(u - half, v - half);
  glTexCoord2f(1, 0);
  glVertex2f(u + half, v - half);
  glTexCoord2f(1, 1);
  glVertex2f(u + half, v + half);
  glTexCoord2f(0, 1);
  glVertex2f(u - half, v + half);
  glEnd();
}

}  // namespace

// The world origin lands on texel (559.1, 331.8). 1000 units along x add 460.8 to u, while 1000
// along z take 460.8 from v.
void RouteMapTexel(float x, float z, float* u, float* v) {
  *u = (x * 0.001f * 0.45f + 0.546f) * 1024.0f;
  *v = (-z * 0.001f * 0.45f + 0.324f) * 1024.0f;
}

void RenderRouteMap() {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  // An inclusive index, so last + 1 points are used. The clamp keeps it inside the array and the
  // divisor below at 1 or more.
  const int last = std::clamp(g_racePathLast, 0, kRacePathCapacity - 1);
  const bool drawable = fbo.glBindFramebufferEXT && fbo.glFramebufferTexture2DEXT && fbo.glFramebufferRenderbufferEXT &&
                        g_resolveFbo != 0;
  if (drawable) {
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, g_routeMapTex, 0);
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glViewport(0, 0, 1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1024, 0, 1024, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(0.7f, 0.7f, 0.7f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[10].name);
  }

  double sumU = 0, sumV = 0;
  for (int i = last; i >= 0; --i) {
    float u, v;
    RouteMapTexel(g_racePath[i].position[0], g_racePath[i].position[2], &u, &v);
    if (drawable) Dot(u, v, 5);
    sumU += u;
    sumV += v;
  }
  const float meanU = static_cast<float>(sumU / (last + 1));
  const float meanV = static_cast<float>(sumV / (last + 1));
  float radius = 0.0f;
  for (int i = 0; i <= last; ++i) {
    float u, v;
    RouteMapTexel(g_racePath[i].position[0], g_racePath[i].position[2], &u, &v);
    radius = std::max(radius, std::hypot(u - meanU, v - meanV));
  }
  g_routeMapRadius = radius;
  g_routeMapCentre[0] = (512.0f - meanU) * 0.2636f;
  // A route whose mean is texel 512 needs no shift and gives 0.
  g_routeMapCentre[1] = (512.0f - meanV) * 0.2636f;

  if (!drawable) return;
  float u0, v0;
  RouteMapTexel(g_racePath[0].position[0], g_racePath[0].position[2], &u0, &v0);
  // Ordinary alpha blending, so the larger dot at the path's first point covers the trail where
  // the additive dots would only brighten it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  Dot(u0, v0, 9);

  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  const Resolution& size = kResolutions[std::clamp(g_settings.resolutionIndex, 0, kResolutionCount - 1)];
  glViewport(0, 0, size.width, size.height);
}
