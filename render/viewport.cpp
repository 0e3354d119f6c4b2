/*
 * Picks the perspective from the game's state and loads it into GL; ChooseProjection only
 * computes, so ResizeViewport must run again for a changed state to show.
 */
#include "render/viewport.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "core/screen_words.h"
#include "race/car.h"
#include "race/race_flow.h"
#include "render/garage_camera.h"

float g_raceFarPlane = kSkyFarPlane;

ViewProjection ChooseProjection(int width, int height) {
  if (height == 0) height = 1;
  const double aspect = static_cast<double>(width) / static_cast<double>(height);
  if (g_requestedScreen.Load() != ScreenId::Race)
    return {25.0, aspect, 0.9 * static_cast<double>(g_orbitCamera.zoom) + 1.0, kSkyFarPlane};
  if (g_raceOver) {
    // Narrows from 50 to 25 degrees while the clock runs from 0 to 5, fastest at first: at 1.25, t
    // is 0.25 and the angle 37.5. The inner max keeps a negative clock out of the square root.
    const double t = std::min(0.2 * static_cast<double>(g_raceFlowClock.Get()), 1.0);
    return {50.0 - 25.0 * std::sqrt(std::max(t, 0.0)), aspect, 0.1, g_raceFarPlane};
  }
  const Car& player = g_cars[0];
  const double widen = 10.0 * player.speedFactorDraw * (1.0 + 2.0 * player.nitroFlameDraw);
  return {50.0 + widen, aspect, 0.1, g_raceFarPlane};
}

void ResizeViewport(int width, int height) {
  if (height == 0) height = 1;
  const ViewProjection p = ChooseProjection(width, height);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(p.fovy, p.aspect, p.zNear, p.zFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
