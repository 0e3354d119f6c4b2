/*
 * Draws one frame of the intro per call, in an 800 x 600 layout with y pointing up.
 * DrawLoadingScreen first advances g_introTimer, and that value alone chooses the picture: the
 * splash below 7, the animated layout above. The layout's fade-in, background and banner follow
 * the same timer, while the glows follow g_clock and the spinner keeps a turn of its own. Both
 * pictures have zero brightness at 7, so the change goes through black.
 */
#include "render/loading_screen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/hand_over.h"
#include "core/textures.h"
#include "render/flat_quads.h"
#include "render/loading_spinner.h"
#include "render/renderer_startup.h"

namespace {

constexpr float kPi = 3.1415927f;

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

void CentredSquare(float cx, float cy, float side, float s0, float s1) {
  const float h = side / 2;
  DrawTexturedRect(cx - h, cy - h, cx + h, cy + h, s0, 0, s1, 1);
}

void DrawSplash(float timer) {
  // Full brightness up to 6, then a straight fall: a timer of 6.25 gives 0.75. The colour itself
  // is scaled, since blending is off and alpha would have no effect.
  const float b = std::clamp(timer <= 6.0f ? 1.0f : 7.0f - timer, 0.0f, 1.0f);
  glDisable(GL_BLEND);
  glColor4f(b, b, b, 1);
  BindSlot(51);
  DrawTexturedRect(0, 0, 800, 600, 0, 0, 1, 1);
}

void DrawLoadingLayout(float timer) {
  // Zero at 7 and full from 9 on: a timer of 8 gives 0.5.
  const float a = std::clamp(timer < 9.0f ? 0.5f * timer - 3.5f : 1.0f, 0.0f, 1.0f);

  // The background: a grey light slowly rolling between bottom and top.
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  const float bottom = (0.25f + 0.25f * std::sin(timer)) * a;
  const float top = (0.25f - 0.25f * std::sin(timer)) * a;
  glBegin(GL_QUADS);
  glColor4f(bottom, bottom, bottom, 1);
  glVertex2f(0, 0);
  glVertex2f(800, 0);
  glColor4f(top, top, top, 1);
  glVertex2f(800, 600);
  glVertex2f(0, 600);
  glEnd();

  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  BindSlot(54);
  CentredSquare(70, 75, 80, 0.0f, 0.5f);
  CentredSquare(180, 75, 110, 0.5f, 1.0f);

  // Two glows taking turns like a flashing light; each is drawn twice to double it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  BindSlot(18);
  // The negative halves of the waves are cut to 0. Red peaks first, cyan a quarter period later,
  // and for another quarter neither shows.
  const float cyan = std::max(0.0f, a * std::sin(7.0f * g_clock));
  const float red = std::max(0.0f, a * std::cos(7.0f * g_clock));
  for (int pass = 0; pass < 2; ++pass) {
    glColor4f(0, 0.75f, 1, cyan);
    CentredSquare(365, 340, 300, 0, 1);
    glColor4f(1, 0, 0, red);
    CentredSquare(450, 330, 300, 0, 1);
  }

  // The banner's base layer: the upper half of its sheet.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  BindSlot(41);
  DrawTexturedRect(200, 280, 600, 380, 0, 0.5f, 1, 1);

  // The banner's second layer with the highlight band added on unit 1 and swept up and down.
  const MultitextureEntryPoints& mt = g_multitextureEntryPoints;
  if (mt.glActiveTextureARB && mt.glMultiTexCoord2fARB) {
    glDisable(GL_BLEND);
    mt.glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    BindSlot(42);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_ADD);
    mt.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    BindSlot(41);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, a);
    // w swings between -0.5 and 0.5 and shifts a window one eighth of the band texture high: w =
    // 0.25 shows t from -0.25 to -0.125.
    const float w = 0.5f * std::sin(2.5f * timer - 3.0f * kPi / 4.0f);
    const float x[4] = {200, 600, 600, 200};
    const float y[4] = {280, 280, 380, 380};
    const float s0[4] = {0, 1, 1, 0};
    const float t0[4] = {0, 0, 0.5f, 0.5f};
    const float t1[4] = {-w, -w, 0.125f - w, 0.125f - w};
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c) {
      mt.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0[c], t0[c]);
      mt.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s0[c], t1[c]);
      glVertex2f(x[c], y[c]);
    }
    glEnd();
    // Unit 1 must be off again, or it would alter later draws; unit 0 must be active because
    // BindSlot and the texture enables act on the active unit.
    mt.glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    mt.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

  glEnable(GL_BLEND);
  DrawLoadingSpinner(700, 80, a);
  glDisable(GL_BLEND);
}

}  // namespace

void DrawLoadingScreen() {
  g_introTimer += 0.01f * g_timeScale;
  const float timer = g_introTimer;

  glMatrixMode(GL_PROJECTION);
  // Only the projection is saved. The modelview is used as found, so it must be the identity on
  // entry for the layout coordinates to hold; on return it is the identity, with the depth test
  // off.
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);

  if (timer < 7.0f) DrawSplash(timer);
  else if (timer > 7.0f) DrawLoadingLayout(timer);

  glDisable(GL_BLEND);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
