#include "render/minimap.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "render/flat_quads.h"
#include "render/renderer_startup.h"

namespace {

constexpr int kMaskSlot = 46;        // radar outline and frame, on unit 1 over the route map
constexpr int kCheckpointSlot = 20;  // next-checkpoint marker
constexpr int kMarkerSlot = 6;       // marker atlas: top half the bases, bottom half the strip layers
constexpr int kStripSlot = 42;       // scrolling strip, on unit 1 over a strip layer
constexpr float kMarkerScale = 0.3515625f;  // layout units per world unit
constexpr float kPi = 3.14159265f;

const MultitextureEntryPoints& Mt() { return g_multitextureEntryPoints; }

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

// Unit 1 off with modulate, unit 0 active with 2D texturing and modulate.
void ReleaseUnit1() {
  SelectTextureUnit(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  SetTextureModulate();
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  SetTextureModulate();
}

// A car marker of half-size h from the atlas quarter starting at s0, then its strip layer with
// the strip on unit 1 scrolled by w.
void DrawCarMarker(float h, float s0, float w) {
  const float s1 = s0 + 0.5f;
  BindSlot(kMarkerSlot);
  DrawTexturedRect(-h, -h, h, h, s0, 0.5f, s1, 1.0f);

  EnableTextureOn(GL_TEXTURE1_ARB, g_tgaTextures[kStripSlot].name);
  SetTextureCombineAdd();
  SelectTextureUnit(GL_TEXTURE0_ARB);
  BindSlot(kMarkerSlot);
  SetTextureModulate();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const float corner[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  const float strip[4][2] = {{0, -w}, {1, -w}, {1, 0.125f - w}, {0, 0.125f - w}};
  const float layer[4][2] = {{s0, 0}, {s1, 0}, {s1, 0.5f}, {s0, 0.5f}};
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    Mt().glMultiTexCoord2fARB(GL_TEXTURE1_ARB, strip[k][0], strip[k][1]);
    Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, layer[k][0], layer[k][1]);
    glVertex2f(corner[k][0], corner[k][1]);
  }
  glEnd();
  ReleaseUnit1();
}

// The strip's scroll for marker index i (-1 the player, 1..3 the rivals): one clock, a quarter of
// pi apart.
float StripScroll(int i) { return 0.5f * std::sin(2.5f * g_clock - 2.356194f + 0.25f * kPi * static_cast<float>(i)); }

void DrawRadar(float alpha, const neV3& p, float heading) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);

  EnableTextureOn(GL_TEXTURE1_ARB, g_tgaTextures[kMaskSlot].name);
  SetTextureCombineAdd();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();

  EnableTextureOn(GL_TEXTURE0_ARB, g_routeMapTex);
  SetTextureModulate();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glLoadIdentity();
  glTranslatef(0.546f + 0.00045f * p[0], 0.324f - 0.00045f * p[2], 0);
  glRotatef(-(heading + 90.0f), 0, 0, 1);
  glTranslatef(-0.125f, -0.125f, 0);
  glScalef(0.25f, 0.25f, 1);
  glMatrixMode(GL_MODELVIEW);

  const float corner[4][2] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
  const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, tex[k][0], tex[k][1]);
    Mt().glMultiTexCoord2fARB(GL_TEXTURE1_ARB, tex[k][0], tex[k][1]);
    glVertex2f(corner[k][0], corner[k][1]);
  }
  glEnd();

  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  ReleaseUnit1();
}

// Moves the modelview from the radar centre to where a world offset (dx, dz) from the player
// lies on the turned map.
void MoveToMarker(float heading, float dx, float dz) {
  glRotatef(heading + 90.0f, 0, 0, 1);
  glTranslatef(0.546f + kMarkerScale * dx, 0.324f - kMarkerScale * dz, 0);
}

void DrawCheckpointMarker(float alpha, const neV3& p, float heading) {
  const std::int32_t index = g_cars[0].nextCheckpoint;
  // The index comes from the race step (or a LAN peer's car record): only points of the path count.
  if (index < 0 || index > g_racePathLast || index >= kRacePathCapacity) return;
  const neV3 d = g_racePath[index].position - p;
  const float a = MinimapMarkerAlpha(alpha, V3Length(d));
  if (a <= 0.0f) return;
  glPushMatrix();
  MoveToMarker(heading, d[0], d[2]);
  glRotatef(-(heading + 135.0f), 0, 0, 1);
  glColor4f(1, 1, 1, a);
  BindSlot(kCheckpointSlot);
  DrawTexturedRect(-8, -8, 8, 8, 1, 1, 0, 0);  // the image turned half a turn
  glPopMatrix();
}

}  // namespace

float MinimapHeading(const Matrix4& carMatrix) {
  const neV3 forward = V3Normalized(neV3::Make(carMatrix[0], carMatrix[1], carMatrix[2]));
  return -57.3f * HeadingDeltaNormalized(neV3::Make(1, 0, 0), forward);
}

float MinimapMarkerAlpha(float alpha, float distance) {
  if (distance > 240.0f) return alpha * (1.0f - 0.05f * (distance - 240.0f));
  return alpha;
}

void DrawMinimap(float alpha) {
  const Matrix4& player = g_carMatrixDraw[0];
  const neV3 p = neV3::Make(player[12], player[13], player[14]);
  const float heading = MinimapHeading(player);

  glPushMatrix();
  glTranslatef(400, 500, 0);
  glEnable(GL_BLEND);
  DrawRadar(alpha, p, heading);
  DrawCheckpointMarker(alpha, p, heading);

  for (int i = 1; i < kRaceCarCount; ++i) {
    const Matrix4& m = g_carMatrixDraw[i];
    const neV3 d = neV3::Make(m[12], m[13], m[14]) - p;
    const float a = MinimapMarkerAlpha(alpha, V3Length(d));
    if (a <= 0.0f) continue;
    glPushMatrix();
    MoveToMarker(heading, d[0], d[2]);
    glColor4f(1, 1, 1, a);
    DrawCarMarker(6, 0.5f, StripScroll(i));
    glPopMatrix();
  }

  glColor4f(1, 1, 1, alpha);
  DrawCarMarker(9, 0.0f, StripScroll(-1));

  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glPopMatrix();
}
