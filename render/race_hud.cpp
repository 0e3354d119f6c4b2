#include "render/race_hud.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/save_files.h"
#include "race/race_flow.h"
#include "render/renderer_startup.h"

// For now: the frame on the screen and the race flow's clock; no gauges yet.
void DrawRaceHud() {
  const int index = g_settings.resolutionIndex;
  const bool known = index >= 0 && index < kResolutionCount;
  const auto w = static_cast<float>(known ? kResolutions[index].width : g_settings.width);
  const auto h = static_cast<float>(known ? kResolutions[index].height : g_settings.height);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_mainPassTex);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(w, 0);
  glVertex2f(800, 0);
  glTexCoord2f(w, h);
  glVertex2f(800, 600);
  glTexCoord2f(0, h);
  glVertex2f(0, 600);
  glEnd();
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  if (!g_raceOver && (g_raceHeld || (g_raceFlowClock > 0.0f && g_raceFlowClock < 13.0f))) ShowCountdown();
  if (g_raceOver) ShowRaceResults();
}
