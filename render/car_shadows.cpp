/*
 * Lays flat textured quads under the vehicles, blended over the ground already drawn.
 * DrawCarShadows walks the racers and then the city cars; for each one drawn it pushes the
 * vehicle's matrix, draws with corner heights taken from the four wheel drops, and pops. A racer's
 * shadow goes down first and its underglow, coloured by UnderglowColour, is blended on top. The
 * helpers change colour, blend factors and texture without restoring them, so the end of
 * DrawCarShadows resets colour and blending for later drawing.
 */
#include "render/car_shadows.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/race_snapshot.h"

namespace {

constexpr int kShadowSlot = 44;     // opaque: it multiplies the ground
constexpr int kUnderglowSlot = 11;
constexpr float kShadowLift = 0.03f;
// Higher than the shadow by 0.01, so the two layers do not fight for the same depth.
constexpr float kUnderglowLift = 0.04f;

struct Pulse {
  float r, g, b;
  float base, swing, rate;  // alpha = base + swing sin(rate t)
};
// Indexed by car model. Entries 10 to 12 swing past full: 0.7 + 0.5 gives 1.2, which is clamped,
// so they hold at alpha 1 for part of the cycle and dip to 0.2.
constexpr Pulse kUnderglow[15] = {
    {1, 0, 0, 0.5f, 0.5f, 8},       {0.3f, 0.3f, 1, 0.5f, 0.5f, 8}, {0, 1, 1, 0.5f, 0.5f, 8},
    {1, 0, 0, 0.5f, 0.5f, 8},       {1, 0.5f, 0, 0.5f, 0.5f, 5},    {0, 0, 1, 0.5f, 0.5f, 5},
    {0, 1, 1, 0.5f, 0.5f, 5},       {1, 1, 0, 0.75f, 0.25f, 12},    {1, 0.75f, 0, 0.75f, 0.25f, 12},
    {0.5f, 1, 0.5f, 0.75f, 0.25f, 12}, {0, 0, 1, 0.7f, 0.5f, 7},    {0.1f, 0.9f, 0.1f, 0.7f, 0.5f, 7},
    {1, 0.75f, 0, 0.7f, 0.5f, 7},   {0, 0, 1, 0.5f, 0.5f, 10},      {1, 1, 0, 0.5f, 0.5f, 10},
};

// Shadow footprints in the vehicle frame: rear and front x, half the width.
struct Footprint {
  float rear, front, halfWidth;
};
constexpr Footprint kRacerShadow = {-4.25f, 4.25f, 1.65f};
// Reaches 0.1 past the shadow at either end and 0.2 at either side, leaving a rim of glow around
// it.
constexpr Footprint kRacerUnderglow = {-4.35f, 4.35f, 1.85f};
constexpr Footprint kCityShadow[2] = {{-5.1f, 4.9f, 2.2f}, {-6.3f, 5.7f, 2.25f}};

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

// One strip: rear +z, front +z, rear -z, front -z, each corner lowered by its wheel's drop
// (wheels 0 front +z, 1 front -z, 2 rear +z, 3 rear -z).
void ShadowStrip(const Footprint& f, const float drop[4]) {
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 0);
  // With a drop of 0.02 this corner sits at 0.03 - 0.02 = 0.01, or 0.06 once EnterVehicleFrame's
  // 0.05 is added.
  glVertex3f(f.rear, kShadowLift - drop[2], f.halfWidth);
  glTexCoord2f(1, 0);
  glVertex3f(f.front, kShadowLift - drop[0], f.halfWidth);
  glTexCoord2f(0, 1);
  glVertex3f(f.rear, kShadowLift - drop[3], -f.halfWidth);
  glTexCoord2f(1, 1);
  glVertex3f(f.front, kShadowLift - drop[1], -f.halfWidth);
  glEnd();
}

void UnderglowQuad(const float drop[4]) {
  const Footprint& f = kRacerUnderglow;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(f.rear, kUnderglowLift - drop[2], f.halfWidth);
  glTexCoord2f(1, 0);
  glVertex3f(f.front, kUnderglowLift - drop[0], f.halfWidth);
  glTexCoord2f(1, 1);
  glVertex3f(f.front, kUnderglowLift - drop[1], -f.halfWidth);
  glTexCoord2f(0, 1);
  glVertex3f(f.rear, kUnderglowLift - drop[3], -f.halfWidth);
  glEnd();
}

// Leaves a matrix pushed and the modelview mode current; the caller must call glPopMatrix after
// drawing.
void EnterVehicleFrame(const Matrix4& m) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glMultMatrixf(m.m);
  glTranslatef(0, 0.05f, 0);
}

void DrawShadowOf(const Footprint& f, const float drop[4]) {
  glColor4f(1, 1, 1, 1);
  // Source times destination: white texels leave the ground unchanged and darker ones darken it.
  BlendColourKeepAlpha(GL_DST_COLOR, GL_ZERO);
  BindSlot(kShadowSlot);
  ShadowStrip(f, drop);
}

}  // namespace

bool UnderglowColour(int model, float clock, float rgba[4]) {
  if (model < 0 || model >= 15) return false;
  const Pulse& p = kUnderglow[model];
  rgba[0] = p.r;
  rgba[1] = p.g;
  rgba[2] = p.b;
  rgba[3] = std::clamp(p.base + p.swing * std::sin(p.rate * clock), 0.0f, 1.0f);
  return true;
}

void DrawCarShadows() {
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  const float clock = g_clock;
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Car& car = g_cars[slot];
    EnterVehicleFrame(g_carMatrixDraw[slot]);
    DrawShadowOf(kRacerShadow, car.wheelDropDraw);
    float glow[4];
    if (UnderglowColour(car.model, clock, glow)) {
      glColor4fv(glow);
      BlendColourKeepAlpha(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      BindSlot(kUnderglowSlot);
      UnderglowQuad(car.wheelDropDraw);
    }
    glPopMatrix();
  }

  const int cityCars = std::clamp<int>(g_extraVehicleCount, 0, kCityCarCount);
  for (int k = 0; k < cityCars; ++k) {
    const CityCar& city = g_cityCars[k];
    const int kind = city.kind;
    // The kind indexes the two-entry kCityShadow; skipping here, before the push, also keeps the
    // matrix stack balanced.
    if (kind != 0 && kind != 1) continue;
    float drop[4];
    for (int w = 0; w < 4; ++w) drop[w] = city.wheelCompression[w];
    EnterVehicleFrame(g_trafficMatrixDraw[k]);
    DrawShadowOf(kCityShadow[kind], drop);
    glPopMatrix();
  }

  glColor4f(1, 1, 1, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // alpha factors back to the plain ones
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}
