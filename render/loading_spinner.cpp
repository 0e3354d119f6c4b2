/*
 * Draws a ring of ticks that fade from nothing to full, and turns it a little on each call.
 * g_spinnerAngle carries the turn between calls, so callers share it, and drawing twice in a frame
 * doubles the speed.
 */
#include "render/loading_spinner.h"

#include <GL/gl.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/text_output.h"
#include "core/textures.h"

std::int32_t g_language = static_cast<std::int32_t>(Language::English);
float g_spinnerAngle = 0.0f;

namespace {
void TickQuad() {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-7, -3.5f);
  glTexCoord2f(1, 0);
  glVertex2f(7, -3.5f);
  glTexCoord2f(1, 1);
  glVertex2f(7, 3.5f);
  glTexCoord2f(0, 1);
  glVertex2f(-7, 3.5f);
  glEnd();
}
}  // namespace

void DrawLoadingSpinner(float x, float y, float alpha) {
  glPushMatrix();
  glTranslatef(x, y, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[49].name);

  g_spinnerAngle += 0.12f * g_timeScale;
  if (g_spinnerAngle > 18.0f) g_spinnerAngle = 0.0f;

  int k = 0;
  // Ticks stand 20 degrees apart and brighten along a sine in 5-degree steps. At 2.5, i runs from
  // 2 to 20: tick 20 lands on tick 2, which is invisible because k = 0. Going from 18 back to 0
  // makes no jump, since 18 x 20 is a full turn.
  for (int i = static_cast<int>(g_spinnerAngle); static_cast<float>(i) < g_spinnerAngle + 18.0f; ++i, ++k) {
    const float fade = std::sin(static_cast<float>(k) * 0.087266f) * alpha;
    glRotatef(45.0f - 20.0f * static_cast<float>(i), 0, 0, 1);
    glTranslatef(-20, 0, 0);
    glTranslatef(1, -1, 0);
    glColor4f(0, 0, 0, 0.5f * fade);
    TickQuad();
    glTranslatef(-1, 1, 0);
    glColor4f(1, 1, 1, fade);
    TickQuad();
    glTranslatef(20, 0, 0);
    glRotatef(20.0f * static_cast<float>(i) - 45.0f, 0, 0, 1);
  }
  glDisable(GL_BLEND);

  if (g_language == static_cast<std::int32_t>(Language::English))
    PrintText(-39, -42, 4, alpha, 1, 1.0f, true, 0, "Loading...");
  else
    PrintText(-43, -42, 4, alpha, 1, 1.0f, true, 0, "\xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0...");
  glPopMatrix();
}
