/*
 * Draws shared menu pieces as textured quads and text in immediate-mode GL, keeping no state of
 * its own. Each piece sets the blending, colour and texture it needs, so callers may mix them in
 * any order. Blending may still be on afterwards, and callers that need it off must disable it.
 */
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
  DrawWarningSign(125, 515, alpha);
}

void DrawWarningSign(float x, float y, float alpha) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[30].name);
  DrawTexturedRect(x - 18, y - 18, x + 18, y + 18, 0, 0, 1, 1);
  glDisable(GL_BLEND);
  g_textReflection = 0;
  PrintText(x, y - 1, 0, alpha, 1, 1.6f, false, 1, "!");
  g_textReflection = 1;
}

void DrawMenuRouteMap(float x, float y, float scale, float alpha) {
  // A path of one point has radius 0; the map is then drawn at the scale of a one-texel route.
  const float radius = std::max(g_routeMapRadius, 1.0f);
  // Scales the route to a constant size whatever its extent: radius 256 gives k = 2 and a half
  // side h of 270.
  const float k = 512.0f / radius;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_routeMapTex);
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(scale, scale, 1);
  glRotatef(5.0f * g_clock, 0, 0, 1);
  // GL applies the last transform first: the route's centre moves to the origin, then turns, so
  // the map spins about its own middle at (x, y).
  glTranslatef(k * g_routeMapCentre[0], k * g_routeMapCentre[1], 0);
  const float h = 135.0f * k;
  DrawTexturedRect(-h, -h, h, h, 0, 0, 1, 1);
  glPopMatrix();
  glDisable(GL_BLEND);
}

void DrawRaceTypeIcon(int raceType, float alpha) {
  // Each icon is a quarter of the texture's width: type 2 starts at s = 0.5.
  const float s0 = 0.25f * static_cast<float>(std::clamp(raceType, 0, 3));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[16].name);
  glColor4f(1, 1, 1, alpha);
  DrawTexturedRect(-62, -62, 62, 62, s0, 0, s0 + 0.25f, 1);
  // The strip is 31 high, a quarter of 124, and meets the icon's bottom edge at t = 0.
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, 0);
  glTexCoord2f(s0, 0.25f);
  glVertex2f(-62, -93);
  glTexCoord2f(s0 + 0.25f, 0.25f);
  glVertex2f(62, -93);
  glColor4f(1, 1, 1, 0.35f * alpha);
  glTexCoord2f(s0 + 0.25f, 0);
  glVertex2f(62, -62);
  glTexCoord2f(s0, 0);
  glVertex2f(-62, -62);
  glEnd();
}
