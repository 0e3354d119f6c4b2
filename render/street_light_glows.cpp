/*
 * Picks the street lights that light the scene around the camera and draws a glow sprite at each
 * lamp. Both functions work on g_streetLights and the frame's camera eye, and both clamp the light
 * count to the table size. SelectNearestStreetLights also reorders the table, so an index into it
 * does not keep naming the same lamp from one call to the next. The glows do not depend on that
 * selection or on the table's order.
 */
#include "render/street_light_glows.h"

#include <GL/gl.h>

#include <cmath>

#include "core/model_drawing.h"
#include "core/textures.h"
#include "core/vector_math.h"
#include "race/race_snapshot.h"
#include "render/facing_quads.h"
#include "render/lighting.h"
#include "render/race_scene.h"
#include "render/view_frustum.h"

namespace {

constexpr int kStreetLightSlots = 4;  // lights 1 to 4
constexpr int kDistantLight = 5;      // light 6

}  // namespace

void SelectNearestStreetLights() {
  const float eyeX = g_camEyeDraw[0], eyeZ = g_camEyeDraw[2];
  // Height is dropped here and in toLight below, so looking up or down does not change a light's
  // view angle.
  const neV3 forward = V3Normalized(neV3::Make(g_camDirDraw[0], 0.0f, g_camDirDraw[2]));

  const int count = g_streetLightCount < 0 ? 0 : (g_streetLightCount > kMaxStreetLights ? kMaxStreetLights
                                                                                        : g_streetLightCount);
  // Static, so it takes no stack space, but calls share it. Only the first candidateCount entries
  // belong to the current call.
  static int candidates[kMaxStreetLights];
  int candidateCount = 0;
  for (int i = 0; i < count; ++i) {
    StreetLight& light = g_streetLights[i];
    const float dx = eyeX - light.x, dz = eyeZ - light.z;
    const float d2 = dx * dx + dz * dz;
    // Written as a negated less-than so that a NaN distance is rejected too.
    if (!(d2 < kStreetLightRangeSq)) continue;
    light.distanceSq = d2;
    const neV3 toLight = V3Normalized(neV3::Make(-dx, 0.0f, -dz));
    light.viewAngle = std::fabs(HeadingDeltaNormalized(forward, toLight));
    candidates[candidateCount++] = i;
  }

  // Exchange sort of the records at the candidates' table positions: only a strictly larger
  // distance exchanges. Lights out of range keep their places.
  for (int p = 0; p + 1 < candidateCount; ++p)
    for (int q = p + 1; q < candidateCount; ++q) {
      // The records move while the candidate indices stay. Candidates 2, 5 and 9 at squared
      // distances 50, 10 and 30 end with 10, 30 and 50 at those same table positions, so the loop
      // below meets the nearest first.
      StreetLight& a = g_streetLights[candidates[p]];
      StreetLight& b = g_streetLights[candidates[q]];
      if (a.distanceSq > b.distanceSq) {
        const StreetLight swap = a;
        a = b;
        b = swap;
      }
    }

  int taken = 0;
  for (int c = 0; c < candidateCount && taken < kStreetLightSlots; ++c) {
    const StreetLight& light = g_streetLights[candidates[c]];
    // A light counts when it is within the angle of the view direction, or so near that its
    // direction does not matter. A skipped light uses no slot, so a farther one can take it.
    if (!(light.viewAngle <= kStreetLightMaxAngle || light.distanceSq <= kStreetLightNearSq)) continue;
    g_lightPositions[taken][0] = light.x;
    g_lightPositions[taken][1] = light.y;
    g_lightPositions[taken][2] = light.z;
    ++taken;
  }
  // Only the height is overwritten; x and z keep their earlier values. With two lights taken,
  // slots 2 and 3 are parked.
  for (int slot = taken; slot < kStreetLightSlots; ++slot) g_lightPositions[slot][1] = kParkedLightY;

  g_lightPositions[kDistantLight][0] = 100000.0f;
  g_lightPositions[kDistantLight][1] = 30000.0f;
  g_lightPositions[kDistantLight][2] = 100000.0f;
  g_lightLevels.global = 0.4f;
  g_lightLevels.local = 1.25f;
}

void DrawStreetLightGlows(float size, float alpha) {
  glEnable(GL_BLEND);
  // Adds the glow, scaled by its alpha, to what is there. Addition gives the same sum in any
  // order, so the glows need no sorting by depth.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[28]);
  glDisable(GL_CULL_FACE);
  // Overlapping glows must not hide one another, so they leave the depth buffer unchanged.
  glDepthMask(GL_FALSE);
  glColor4f(1, 1, 1, alpha);

  const Vec3d eye{g_camEyeDraw[0], g_camEyeDraw[1], g_camEyeDraw[2]};
  const int count = g_streetLightCount < 0 ? 0 : (g_streetLightCount > kMaxStreetLights ? kMaxStreetLights
                                                                                        : g_streetLightCount);
  // With the frame's savings every glow in view goes in one batch, and a glow wholly outside the
  // view (most of the city's lights, behind the camera or off to the side) is not sent at all.
  const bool batched = g_raceFrameSavings;
  FrustumPlanes planes;
  if (batched) {
    CurrentViewPlanes(planes);
    glBegin(GL_QUADS);
  }
  for (int i = 0; i < count; ++i) {
    const StreetLight& light = g_streetLights[i];
    // Moves the sprite 0.75 units from the lamp towards the eye, ahead of the lamp's own geometry.
    // A lamp at z = 0 seen from z = 10 at the same x and y is drawn at z = 0.75.
    const Vec3d toEye = Vec3dNormalize(Vec3dSubtract(eye, Vec3d{light.x, light.y, light.z}));
    const auto x = static_cast<float>(light.x + 0.75 * toEye.x), y = static_cast<float>(light.y + 0.75 * toEye.y),
               z = static_cast<float>(light.z + 0.75 * toEye.z);
    if (!batched) {
      DrawFacingQuad(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), x, y, z, size);
      continue;
    }
    Matrix4 at;
    // Elements 12 to 14 are the translation column, which puts the tested sphere at the sprite's
    // centre.
    at.m[12] = x, at.m[13] = y, at.m[14] = z;
    // The quad's corners lie within its size of its centre.
    if (ReachInView(planes, at, 2.0f * size))
      EmitFacingQuadVertices(static_cast<float>(eye.x), static_cast<float>(eye.y), static_cast<float>(eye.z), x, y, z,
                             size);
  }
  if (batched) glEnd();

  // The blend function stays additive, so whoever enables blending next has to set its own.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glColor4f(1, 1, 1, 1);
}
