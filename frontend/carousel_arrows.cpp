#include "frontend/carousel_arrows.h"

#include <GL/gl.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "frontend/career_carousels.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/shine_sweep.h"

float g_carouselArrowAlpha[2] = {1.0f, 1.0f};
float g_episodeArrowAlpha[2] = {1.0f, 1.0f};

namespace {

constexpr float kPi = 3.1415927f;

// One layer quad of the arrow, its image quadrant (s0..s1, t0..t1) mirrored for side 1, from y0
// to y1 with the alphas of its lower and upper edge.
void LayerQuad(float dx, float y0, float y1, float s0, float s1, float t0, float t1, int side, float lowerAlpha,
               float upperAlpha) {
  const float left = side == 0 ? s0 : s1;
  const float right = side == 0 ? s1 : s0;
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, lowerAlpha);
  glTexCoord2f(left, t0);
  glVertex2f(dx - 12, y0);
  glTexCoord2f(right, t0);
  glVertex2f(dx + 12, y0);
  glColor4f(1, 1, 1, upperAlpha);
  glTexCoord2f(right, t1);
  glVertex2f(dx + 12, y1);
  glTexCoord2f(left, t1);
  glVertex2f(dx - 12, y1);
  glEnd();
}

// The glint layer: image quadrant (0..0.5, t0..t1) with the shine on unit 1, whose t runs from
// shineLower at the lower edge to shineUpper at the upper edge.
void GlintQuad(float dx, float y0, float y1, float t0, float t1, int side, float lowerAlpha, float upperAlpha,
               float shineLower, float shineUpper) {
  const float left = side == 0 ? 0.0f : 0.5f;
  const float right = side == 0 ? 0.5f : 0.0f;
  BeginShine(g_tgaTextures[12].name);
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, lowerAlpha);
  ShineVertex(dx - 12, y0, left, t0, 0, shineLower);
  ShineVertex(dx + 12, y0, right, t0, 1, shineLower);
  glColor4f(1, 1, 1, upperAlpha);
  ShineVertex(dx + 12, y1, right, t1, 1, shineUpper);
  ShineVertex(dx - 12, y1, left, t1, 0, shineUpper);
  glEnd();
  EndShine();
}

}  // namespace

float ArrowKick(float angle, int side) {
  const bool reacts = side == 0 ? angle < 0.0f : angle > 0.0f;
  if (!reacts) return 0.0f;
  return std::sin(2.0f * kPi * std::fabs(angle) / 180.0f);
}

float UpdateArrowLift(bool hovered, int widgetId) {
  if (widgetId < 0 || widgetId >= kWidgetCount) return 1.0f;
  float& lift = g_widgetLift[widgetId];
  const float t = g_timeScale;
  if (hovered) {
    lift += 0.01f * t;
    if (lift > 1.08f) lift = 1.08f;
  } else {
    lift -= 0.003f * t;
    if (lift < 1.0f) lift = 1.0f;
  }
  return lift;
}

void UpdateArrowAvailability(float* alpha, int side, int selection, int count) {
  const float t = g_timeScale;
  const bool atEnd = side == 0 ? selection == 0 : selection == count - 1;
  const bool canStep = side == 0 ? selection > 0 : selection < count - 1;
  if (atEnd && *alpha > 0.2f) {
    *alpha -= 0.015f * t;
    if (*alpha < 0.0f) *alpha = 0.0f;
  } else if (canStep && *alpha < 1.0f) {
    *alpha += 0.015f * t;
    if (*alpha > 1.0f) *alpha = 1.0f;
  }
}

namespace {

// One arrow of either kind: the kick follows `angle`, the availability the carousel's `selection`
// of `count` in *alpha; the glint layer is drawn at glintAlpha.
void DrawArrow(bool hovered, int widgetId, int side, int count, float angle, int selection, float* alpha,
               float glintAlpha) {
  const float scale = UpdateArrowLift(hovered, widgetId);
  glPushMatrix();
  glScalef(scale, scale, 1);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);

  const float fadeIn = 1.0f - g_fadeFirstHalfRemaining;
  const float q = ArrowKick(angle, side);
  const float dx = (side == 0 ? -15.0f : 15.0f) * q;
  float& a = *alpha;
  UpdateArrowAvailability(&a, side, selection, count);
  const float w = side == 0 ? 0.5f * std::sin(2.5f * g_clock - 3.0f * kPi / 4.0f)
                            : 0.5f * std::sin(2.5f * g_clock - kPi / 4.0f);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[12].name);
  const float glow = q * a * fadeIn, arrow = a * fadeIn;
  LayerQuad(dx, -12, 12, 0.5f, 1, 0.5f, 1, side, glow, glow);
  LayerQuad(dx, -12, 12, 0, 0.5f, 0.5f, 1, side, arrow, arrow);
  GlintQuad(dx, -12, 12, 0, 0.5f, side, glintAlpha, glintAlpha, -w, 0.125f - w);

  // The reflection: the upper halves again, 20 lower, fading out downward.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[12].name);
  LayerQuad(dx, -20, -8, 0.5f, 1, 0.75f, 1, side, 0, 0.5f * glow);
  LayerQuad(dx, -20, -8, 0, 0.5f, 0.75f, 1, side, 0, 0.5f * arrow);
  GlintQuad(dx, -20, -8, 0.25f, 0.5f, side, 0, 0.5f * arrow, 0.125f - w, -w);

  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

}  // namespace

void DrawCarouselArrow(bool hovered, int widgetId, int side, int count) {
  if (side != 0 && side != 1) return;
  DrawArrow(hovered, widgetId, side, count, g_carouselAngle, g_listSelection, &g_carouselArrowAlpha[side],
            1.0f - g_fadeFirstHalfRemaining);
}

void DrawEpisodeArrow(bool hovered, int widgetId, int side, int count) {
  if (side != 0 && side != 1) return;
  // The episode arrows' glint does not fade with the screen.
  DrawArrow(hovered, widgetId, side, count, g_episodeCarouselAngle, g_browsedEpisode, &g_episodeArrowAlpha[side],
            1.0f);
}

void DrawCarouselArrowPair(int count) {
  glPushMatrix();
  glTranslatef(100, 120, 0);
  DrawCarouselArrow(g_widgetHover[4] != 0, 4, 0, count);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(700, 120, 0);
  DrawCarouselArrow(g_widgetHover[5] != 0, 5, 1, count);
  glPopMatrix();
}
