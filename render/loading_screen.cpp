#include "render/loading_screen.h"

#include <GL/gl.h>

#include <cmath>

#include "core/frame_loop.h"
#include "core/worker_thread.h"

void DrawLoadingScreen() {
  g_introTimer += 0.01f * g_timeScale;
  const float t = g_introTimer;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  const float bottom = 0.25f + 0.25f * std::sin(t);
  const float top = 0.25f - 0.25f * std::sin(t);
  glBegin(GL_QUADS);
  glColor4f(bottom, bottom, bottom, 1);
  glVertex2f(0, 0);
  glVertex2f(800, 0);
  glColor4f(top, top, top, 1);
  glVertex2f(800, 600);
  glVertex2f(0, 600);
  glEnd();
  glColor4f(1, 1, 1, 1);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
