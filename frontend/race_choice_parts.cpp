#include "frontend/race_choice_parts.h"

#include <GL/gl.h>

#include <algorithm>

#include "core/frame_timing.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "render/flat_quads.h"
#include "render/renderer_startup.h"
#include "render/route_map.h"

void DrawOrderLine(const char* order, float alpha) {
  PrintText(150, 515, 1, alpha, 2, 0.75f, true, 0, "%s", order);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[30].name);
  DrawTexturedRect(107, 497, 143, 533, 0, 0, 1, 1);
  glDisable(GL_BLEND);
  g_textReflection = 0;
  PrintText(125, 514, 0, alpha, 1, 1.6f, false, 1, "!");
  g_textReflection = 1;
}

void DrawMenuRouteMap(float x, float y, float scale, float alpha) {
  // A path of one point has radius 0; the map is then drawn at the scale of a one-texel route.
  const float radius = std::max(g_routeMapRadius, 1.0f);
  const float k = 512.0f / radius;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_routeMapTex);
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(scale, scale, 1);
  glRotatef(5.0f * g_clock, 0, 0, 1);
  glTranslatef(k * g_routeMapCentre[0], k * g_routeMapCentre[1], 0);
  const float h = 135.0f * k;
  DrawTexturedRect(-h, -h, h, h, 0, 0, 1, 1);
  glPopMatrix();
  glDisable(GL_BLEND);
}
