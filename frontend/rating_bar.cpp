/*
 * Draws rating bars whose shown length creeps toward a target, and computes the ratings they are
 * fed. The shown values persist between frames, and drawing a bar also advances it, so a second
 * draw in one frame would ease it twice.
 */
#include "frontend/rating_bar.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/textures.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "race/game_tables.h"

float g_statBarShown[3] = {0.5f, 0.5f, 0.5f};

float EaseStatBar(float value, int index) {
  if (index < 0 || index > 2) return 0.5f;
  float& shown = g_statBarShown[index];
  if (ScreenSettled(0.95f) && std::fabs(g_carouselSpin) < 0.1f) {
    const float t = g_timeScale;
    // The step is a share of the gap: from 0.5 toward 0.9 at time scale 1 it is 0.4 * 0.05 = 0.02.
    if (value > shown) shown += std::fabs(value - shown) * 0.05f * t;
    if (value < shown) shown -= std::fabs(value - shown) * 0.05f * t;
  }
  shown = std::clamp(shown, 0.5f, 1.0f);
  return shown;
}

void DrawStatBar(float value, int index) {
  if (index < 0 || index > 2) return;
  // Shown values of 0.5 to 1 become widths of 30 to 180, so at 1 the second quad has no width
  // left.
  const float w = (EaseStatBar(value, index) - 0.4f) * 300.0f;
  const auto quad = [](GLuint texture, float x0, float x1) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, 6);
    glTexCoord2f(0, 1);
    glVertex2f(x0, 6);
    glEnd();
  };
  quad(g_bmpTextures[33], 0, w);
  quad(g_bmpTextures[34], w, 180);
}

void RateCarOnShow() {
  const float tuning = 0.05f * static_cast<float>(g_currentCar.tuningLevel);
  g_carRatingAccel = std::min(g_currentCar.acceleration + tuning, 1.0f);
  g_carRatingSpeed = std::min(g_currentCar.speed + tuning, 1.0f);
  g_carRatingHandling = std::min(g_currentCar.handling + tuning, 1.0f);
}
