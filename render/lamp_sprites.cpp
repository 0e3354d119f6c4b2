/*
 * Turns lamp levels of racing and city cars into additive quads that face the camera.
 * DrawCarLightFlares checks the index and table row, sets the blend state and walks the four lamp
 * points of that row. BothSides places each point and its mirror image in g_lampPoint, which
 * DrawLampSprite then reads together with the lamp's level and the angle to the eye. The caller
 * must write g_lampCarMatrix first, because the lamp positions come from it, while the light bar
 * reads g_carMatrixDraw instead.
 */
#include "render/lamp_sprites.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/data_files.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/facing_quads.h"
#include "render/race_scene.h"

Matrix4 g_lampCarMatrix;
Vector3 g_lampPoint;
float g_lightBarPhase = 0.0f;

namespace {

constexpr int kGlowEntry = 28;      // every lamp but the tail lights
constexpr int kTailGlowEntry = 30;  // the tail lights
// Seventeen models share five lamp rows: models 1, 5 and 12 all read row 1, and the police models
// 15 and 16 read rows 3 and 4.
constexpr int kRowOfModel[17] = {0, 1, 2, 3, 4, 1, 0, 2, 4, 3, 0, 2, 1, 3, 4, 3, 4};

// How one lamp glows: colour, the alpha factor, its glow texture and size.
struct LampLook {
  float r, g, b, factor;
  int entry;
  float size;
};
constexpr LampLook kRacerLamps[4] = {
    {1, 1, 0.75f, 1.0f, kGlowEntry, 1.65f},      // headlight
    {1, 0, 0, 0.75f, kTailGlowEntry, 0.85f},     // tail light
    {1, 0, 0, 1.0f, kGlowEntry, 1.0f},           // brake light
    {0.4f, 0.4f, 0.4f, 1.0f, kGlowEntry, 0.85f}, // reverse light
};
constexpr LampLook kCityLamps[4] = {
    {1, 1, 0.75f, 1.0f, kGlowEntry, 1.65f},   // headlight
    {1, 0, 0, 0.75f, kTailGlowEntry, 1.0f},   // tail light
    {1, 0.25f, 0, 1.0f, kGlowEntry, 1.25f},   // front indicator
    {1, 0.25f, 0, 1.0f, kGlowEntry, 1.25f},   // rear indicator
};

neV3 Eye() { return g_camEyeDraw; }

// Dropping y before normalising leaves the heading alone, so the height of the camera above a lamp
// does not dim its glow.
neV3 Flat(neV3 v) { return V3Normalized(neV3::Make(v[0], 0, v[2])); }

// The lamp's own level: a field of the racing car or city car.
float LampLevel(int index, int kind, bool isRacer) {
  if (isRacer) {
    const Car& car = g_cars[index];
    switch (kind) {
      case 0:
      case 1: return car.headlight;
      case 2: return car.braking;
      default: return car.reversing;
    }
  }
  const CityCar& city = g_cityCars[index];
  // The remainder folds the mirrored side onto the same lamp, and the full kind then picks the
  // indicator: kind 2 reads the right level, kind 6 the left. City tail lights, kinds 1 and 5, are
  // constantly at full level.
  switch (kind % 4) {
    case 0: return city.headlightLevel;
    case 1: return 1.0f;
    default: return kind < 4 ? city.rightIndicatorLevel : city.leftIndicatorLevel;
  }
}

void DrawLightBar(int index) {
  const Matrix4& m = g_carMatrixDraw[index];
  const neV3 p = neV3::Make(m[12], m[13], m[14]);
  // Normalising the axes removes any scale in the matrix, so the offsets below are distances in
  // world units.
  const neV3 x = V3Normalized(neV3::Make(m[0], m[1], m[2]));
  const neV3 y = V3Normalized(neV3::Make(m[4], m[5], m[6]));
  const neV3 z = V3Normalized(neV3::Make(m[8], m[9], m[10]));
  // The phase is shared and advances per call, so two police cars in one frame advance it twice.
  // At a frame factor of 1 a call adds 0.12 radians to the blink, about 52 calls for a full cycle.
  g_lightBarPhase += 0.01f * g_timeScaleDraw;
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[kGlowEntry]);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  const neV3 eye = Eye();
  const float phase = 12.0f * g_lightBarPhase;
  struct Lamp {
    // Clamping at 0 keeps each lamp dark for half the cycle. Red peaks at 0.5 and blue at 1, a
    // quarter cycle apart: phase 0 gives red 0 and blue 1, a quarter turn later red 0.5 and blue
    // 0.
    float r, g, b, a, side;
  } const lamps[2] = {{1, 0, 0, std::max(0.5f * std::sin(phase), 0.0f), -0.5f},
                      {0, 0, 1, std::clamp(std::cos(phase), 0.0f, 1.0f), 0.5f}};
  for (const Lamp& lamp : lamps) {
    glColor4f(lamp.r, lamp.g, lamp.b, lamp.a);
    const neV3 q = p + y * 1.2f - x * 0.5f + z * lamp.side;
    // The quad moves 1.25 towards the eye so that the car's own roof does not hide it in the depth
    // test.
    const neV3 c = q + V3Normalized(eye - q) * 1.25f;
    DrawFacingQuad(eye[0], eye[1], eye[2], c[0], c[1], c[2], 1.0f);
  }
  glColor4f(1, 1, 1, 1);
}

// Side A at the table's point, side B with its z negated.
template <class Draw>
void BothSides(const float point[3], Draw draw) {
  g_lampPoint = g_lampCarMatrix.TransformPoint(point[0], point[1], point[2]);
  draw(false);
  g_lampPoint = g_lampCarMatrix.TransformPoint(point[0], point[1], -point[2]);
  draw(true);
}

}  // namespace

float LampAngleFade(float angle) {
  const float k = std::clamp(std::fabs(angle) * 0.6366f + 0.075f, 0.5f, 1.0f);
  const float ramp = 2.0f * (1.0f - k);
  return ramp * ramp;
}

bool IsPoliceModel(int model) { return model == 15 || model == 16; }

int LampRowOfModel(int model) { return model >= 0 && model < 17 ? kRowOfModel[model] : -1; }

void DrawLampSprite(neV3 direction, int index, int kind, bool isRacer) {
  // Both limits are tested before any array is indexed, since LampLevel and the look tables do no
  // checks of their own.
  if (isRacer ? (index < 0 || index >= kCarCount || kind < 0 || kind > 3)
              : (index < 0 || index >= kCityCarCount || kind < 0 || kind > 7))
    return;
  const LampLook& look = isRacer ? kRacerLamps[kind] : kCityLamps[kind % 4];
  const neV3 eye = Eye();
  const neV3 lamp = neV3::Make(g_lampPoint.x, g_lampPoint.y, g_lampPoint.z);
  const float angle = HeadingDeltaNormalized(Flat(eye - lamp), Flat(direction));
  const float alpha = look.factor * LampAngleFade(angle) * LampLevel(index, kind, isRacer);
  // Added by its alpha, a lamp that is off or turned away adds nothing: no draw at all.
  if (g_raceFrameSavings && !(alpha > 0.0f)) return;
  const neV3 p = lamp + V3Normalized(eye - lamp) * 0.75f;  // in front of the body surface

  glColor4f(look.r, look.g, look.b, alpha);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[look.entry]);
  const float half = 0.5f * look.size;
  DrawEyeFacingQuad(eye[0], eye[1], eye[2], p[0], p[1], p[2], half, half, half);
}

void DrawCarLightFlares(neV3 direction, int index, bool isRacer) {
  if (index < 0 || index >= (isRacer ? kRaceCarCount : kCityCarCount)) return;
  const int model = isRacer ? static_cast<int>(g_cars[index].model) : 0;
  // A city car's kind is its row directly, whereas a racing model goes through the row table,
  // whose -1 is rejected on the next line.
  const int row = isRacer ? LampRowOfModel(model) : static_cast<int>(g_cityCars[index].kind);
  if (row < 0 || row >= (isRacer ? kOpticaRows : kCityCarKindCount)) return;

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  // With depth writes off, overlapping glows add up instead of cutting each other out, while the
  // depth test still lets nearer geometry hide them.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[kGlowEntry]);

  if (isRacer) {
    for (int i = 0; i < 4; ++i) {
      // Only the headlight shines forwards; the tail, brake and reverse lights face the other way.
      const neV3 facing = i == 0 ? direction : -direction;
      BothSides(g_optica[row][i], [&](bool) { DrawLampSprite(facing, index, i, true); });
    }
    // The light bar relies on the blend and depth state set above.
    if (IsPoliceModel(model)) DrawLightBar(index);
  } else {
    for (int i = 0; i < 4; ++i) {
      const neV3 facing = i == 0 || i == 2 ? direction : -direction;
      // Adding 4 on the mirrored side selects the left indicator's level: i = 2 there becomes kind
      // 6.
      BothSides(g_cityCarLampOffsets[row][i],
                [&](bool sideB) { DrawLampSprite(facing, index, sideB ? i + 4 : i, false); });
    }
  }

  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glColor4f(1, 1, 1, 1);
}
