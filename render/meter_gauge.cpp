#include "render/meter_gauge.h"

#include <GL/gl.h>

#include "core/textures.h"

namespace {

constexpr int kGaugeSlot = 26;  // upper half the frame, lower half the fill
constexpr float kFrameScale = 1.045f;
constexpr float kUnscale = 0.9569378f;  // 1 / 1.045

}  // namespace

void DrawMeterGauge(float fraction, float alpha) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[kGaugeSlot].name);

  glScalef(kFrameScale, kFrameScale, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0.5f);
  glVertex2f(-70, -35);
  glTexCoord2f(1, 0.5f);
  glVertex2f(70, -35);
  glTexCoord2f(1, 1);
  glVertex2f(70, 35);
  glTexCoord2f(0, 1);
  glVertex2f(-70, 35);
  glEnd();

  // The fill is cut, not squeezed: its image ends where the fraction does.
  glScalef(kUnscale, kUnscale, 1);
  const float right = 140.0f * fraction - 70.0f;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-70, -35);
  glTexCoord2f(fraction, 0);
  glVertex2f(right, -35);
  glTexCoord2f(fraction, 0.5f);
  glVertex2f(right, 35);
  glTexCoord2f(0, 0.5f);
  glVertex2f(-70, 35);
  glEnd();
  glDisable(GL_BLEND);
}
