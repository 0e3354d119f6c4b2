/*
 * Works out where a menu panel stands during a screen change and draws the window panel. The pose
 * comes from g_screenFade, and whether the shown and requested screens match decides between
 * arriving and leaving. PushPanelTransform puts that pose on the modelview, and each push needs
 * its PopPanelTransform after the drawing.
 */
#include "frontend/window_frame.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/shine_sweep.h"

namespace {
constexpr float kPi = 3.1415927f;
}

float ArrivalPulse(float fade, float from) {
  // Half a sine wave, so both ends meet the resting scale of 1 without a jump: with from = 0.25, a
  // fade of 0.375 gives the peak of 1.35.
  return (fade >= from && fade <= from + 0.25f) ? 1.0f + 0.35f * std::sin(4.0f * kPi * (fade - from)) : 1.0f;
}

PanelPose PanelEntrance() {
  const float f = g_screenFade;
  if (g_shownScreen.Load() == g_requestedScreen.Load()) {
    const float drop = 250.0f * (1.0f - std::sin(kPi * std::min(f, 0.5f)));
    return {drop, ArrivalPulse(f, 0.25f)};
  }
  // At fade 1 this is drop 0 and scale 1, so leaving starts from the settled pose; at fade 0 it is
  // -200 and 2.
  return {200.0f * std::sin(kPi / 2.0f * f) - 200.0f, 2.0f - f};
}

float PanelButtonDrop() {
  if (g_shownScreen.Load() != g_requestedScreen.Load()) return 300.0f - 300.0f * std::sin(kPi / 2.0f * g_screenFade);
  return ButtonDrop();
}

void PushPanelTransform(float cx, float cy) {
  const PanelPose pose = PanelEntrance();
  glPushMatrix();
  glTranslatef(cx, cy, 0);
  glTranslatef(0, pose.drop, 0);
  glScalef(pose.scale, pose.scale, 1);
  glTranslatef(-cx, -cy, 0);
}

void PopPanelTransform() { glPopMatrix(); }

void DrawWindowFrame(float x, float y, float alpha) {
  const float x0 = x - 341.3f, x1 = x + 341.3f, y0 = y - 256, y1 = y + 256;
  glColor4f(1, 1, 1, alpha);
  DrawShineQuad(g_tgaTextures[17].name, x0, y0, x1, y1, 0, 0, 1, 1, 0.5f + 0.5f * std::sin(1.2f * g_clock));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[19].name);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
  glDisable(GL_BLEND);
}
