/*
 * Blows flame and smoke backwards from each racing car and draws both at its two tailpipes. Every
 * slot has its own pair of emitters, stepped once per call and then drawn twice, so both pipes
 * show the same particles. The car matrices and the eye come from the draw globals. Slot 0 also
 * trails damage smoke, which is drawn before its exhaust.
 */
#include "render/exhaust_effects.h"

#include <algorithm>

#include "core/frame_timing.h"
#include "core/textures.h"
#include "core/vector_math.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "render/damage_smoke.h"
#include "render/exhaust_pipes.h"
#include "render/particles.h"

namespace {

constexpr int kSmokeTexture = 2;
constexpr int kFlameTexture = 5;
constexpr int kDamageSmokeTexture = 48;
constexpr float kExhaustSpeed = 120.0f;  // times the drive multiplier, at most twice
constexpr float kMostExhaustBoost = 2.0f;

neV3 Point(const Vector3& v) { return neV3::Make(v.x, v.y, v.z); }

// The player's car trails its damage smoke from where it last touched something.
void DrawDamageSmoke(const Matrix4& m, const neV3& eye) {
  const Car& player = g_cars[0];
  const neV3 contact = player.contactPoint;
  // The contact point is in the car's own frame, so the car's matrix has to carry it into the
  // world.
  const neV3 origin = Point(m.TransformPoint(contact[0], contact[1], contact[2]));
  g_damageSmoke.enabled = 1;
  g_damageSmoke.lifeScale = player.scrape;
  g_damageSmoke.Update(g_timeScaleDraw, origin, V3Normalized(player.velocityDraw));
  g_damageSmoke.Draw(g_tgaTextures[kDamageSmokeTexture].name, eye);
}

}  // namespace

void DrawExhaustEffects() {
  const neV3 eye = g_camEyeDraw;
  const float factor = g_timeScale;
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Matrix4& m = g_carMatrixDraw[slot];
    const neV3 forward = V3Normalized(neV3::Make(m[0], m[1], m[2]));
    if (slot == 0) DrawDamageSmoke(m, eye);

    const Car& car = g_cars[slot];
    const float scale = car.forceMultiplier;
    // A multiplier of 1.5 gives a backward speed of 180, and one of 3 is held at 240. Only the
    // speed is capped: the Draw calls below get the multiplier as it is.
    const neV3 base = forward * (-kExhaustSpeed * std::min(scale, kMostExhaustBoost));
    Emitter& flame = g_exhaustFire[static_cast<std::size_t>(slot)];
    Emitter& smoke = g_exhaustSmoke[static_cast<std::size_t>(slot)];
    flame.Update(factor, base[0], base[1], base[2]);
    smoke.Update(factor, base[0], base[1], base[2]);

    // A model number outside the table takes its first or last row, which keeps the lookup in
    // bounds.
    const float(&pipe)[3] = kExhaustPipeOffsets[std::clamp<int>(car.model, 0, kExhaustPipeModels - 1)];
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 at = m.TransformPoint(pipe[0], pipe[1], side * pipe[2]);
      smoke.Draw(at.x, at.y, at.z, eye[0], eye[1], eye[2], g_tgaTextures[kSmokeTexture].name, scale);
      flame.Draw(at.x, at.y, at.z, eye[0], eye[1], eye[2], g_tgaTextures[kFlameTexture].name, scale);
    }
  }
}
