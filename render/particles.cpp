/*
 * Simulates and draws particles kept in parallel arrays, one index per particle. LoadEffect copies
 * the parameters and calls Init, which sizes the arrays by count; Update then moves the particles
 * and Draw turns the living ones into sprites. Positions are relative to the emitter and get its
 * origin in Draw, so the whole cloud follows a moving origin. Starting life, colour and respawn
 * are read through references, which for the car emitters lead to records outside the emitter.
 */
#include "render/particles.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <utility>

#include "race/emitter_levels.h"

namespace {
// One emitter over each levels record of a table.
template <std::size_t N, std::size_t... I>
std::array<Emitter, N> EmittersOver(EmitterLevels (&levels)[N], std::index_sequence<I...>) {
  // Emitter can be neither copied nor moved, so each element has to be built in place by this
  // expansion.
  return {Emitter(levels[I])...};
}
}  // namespace

std::array<Emitter, kEmitterCarSlots> g_exhaustFire =
    EmittersOver(g_exhaustFireLevels, std::make_index_sequence<kEmitterCarSlots>());
std::array<Emitter, kEmitterCarSlots> g_exhaustSmoke =
    EmittersOver(g_exhaustSmokeLevels, std::make_index_sequence<kEmitterCarSlots>());
std::array<Emitter, 2 * kEmitterCarSlots> g_wheelDust =
    EmittersOver(g_wheelDustLevels, std::make_index_sequence<2 * kEmitterCarSlots>());
Emitter g_gateFire;
Emitter g_gateSmoke;

namespace {

// rand() mod range; 0 for a range below 1, where the remainder would be undefined.
int RandomBelow(std::int32_t range) { return range > 0 ? std::rand() % range : 0; }

// The number of sub-steps for a frame factor: factor x 0.4 truncated, at most 5, plus one.
int SubStepCount(float factor) {
  const float k = factor * 0.4f;
  if (!(k >= 1.0f)) return 1;  // also NaN and negative factors
  // Tested before the cast, because a float too large for int can't be converted. A factor of 6
  // gives 2.4 and so 3 sub-steps.
  if (k >= 5.0f) return 6;
  return static_cast<int>(k) + 1;
}

}  // namespace

bool SpriteCorners(const double p[3], const double eye[3], double halfSize, double corners[4][3]) {
  double d[3] = {eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (!(length > 0.0)) return false;
  for (double& c : d) c /= length;
  // r = d x (0, 1, 0) and u = d x r, neither normalised.
  const double r[3] = {-d[2], 0.0, d[0]};
  // u comes out as (dx*dy, -(dx*dx + dz*dz), dy*dz): it points down and is as long as r. For d =
  // (0.6, 0.8, 0) both are 0.6 long, and with a halfSize of 10 corner 0 lies 3.6 above p.
  const double u[3] = {d[1] * r[2] - d[2] * r[1], d[2] * r[0] - d[0] * r[2], d[0] * r[1] - d[1] * r[0]};
  for (int i = 0; i < 3; ++i) {
    const double R = r[i] * halfSize;
    const double U = u[i] * halfSize;
    corners[0][i] = p[i] - U;
    corners[1][i] = p[i] + R;
    corners[2][i] = p[i] - R;
    corners[3][i] = p[i] + U;
  }
  return true;
}

// [SECTION] the emitter

Emitter::Emitter()
    : initialLife(ownLevels_.initialLife), colour(ownLevels_.colour), respawn(ownLevels_.respawn) {}

// Keeps references into levels, which must outlive the emitter.
Emitter::Emitter(EmitterLevels& levels)
    : initialLife(levels.initialLife), colour(levels.colour), respawn(levels.respawn) {}

float Emitter::RandomFade() const {
  const int drawn = RandomBelow(fadeRange);
  // A range of 100, a divisor of 1000 and a base of 0.01 give 0.01 to 0.109; a divisor of 0 leaves
  // the base alone.
  const float part = fadeDivisor != 0.0f ? static_cast<float>(drawn) / fadeDivisor : 0.0f;
  return part + fadeBase;
}

void Emitter::LoadEffect(const char* path) {
  EffectFile e;
  if (!ReadEffectFile(path, &e)) e = EffectFile{};
  count = e.count;
  blendMode = e.blendMode;
  maxSize = e.maxSize;
  for (int i = 0; i < 3; ++i) {
    gravity[i] = e.gravity[i];
    velocityScale[i] = e.velocityScale[i];
    velocityRange[i] = e.velocityRange[i];
    velocityOffset[i] = e.velocityOffset[i];
  }
  fadeScale = e.fadeScale;
  fadeRange = e.fadeRange;
  fadeDivisor = e.fadeDivisor;
  fadeBase = e.fadeBase;
  sizeGrowth = e.sizeGrowth;
  initialSize = e.initialSize;
  motionDecay = e.motionDecay;
  // Must come before Init, which reads it back. For an emitter over outside levels this overwrites
  // the value in that record.
  initialLife = e.initialLife;
  Init();
}

void Emitter::Init() {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  active = std::make_unique<std::uint8_t[]>(n);
  life = std::make_unique<float[]>(n);
  fade = std::make_unique<float[]>(n);
  x = std::make_unique<float[]>(n);
  y = std::make_unique<float[]>(n);
  z = std::make_unique<float[]>(n);
  vx = std::make_unique<float[]>(n);
  vy = std::make_unique<float[]>(n);
  vz = std::make_unique<float[]>(n);
  size = std::make_unique<float[]>(n);
  motionFactor = std::make_unique<float[]>(n);
  const float startLife = initialLife;
  for (std::size_t i = 0; i < n; ++i) {
    active[i] = 1;
    life[i] = 0.0f;  // dead from the first sub-step on: restarts as soon as respawn is set
    fade[i] = RandomFade();
    size[i] = initialSize;
    motionFactor[i] = startLife;
  }
  for (auto& c : colour) c = 1.0f;
}

void Emitter::Update(float factor, float baseX, float baseY, float baseZ) {
  const int steps = SubStepCount(factor);
  const bool restart = respawn.Get() != 0;
  const float restartLife = initialLife;
  for (int i = 0; i < count; ++i) {
    if (!active[i]) continue;
    for (int step = 0; step < steps; ++step) {
      // Each sub-step adds the full gravity, whatever the frame factor. The velocity goes on
      // changing while motionFactor shrinks, which damps only the movement.
      vx[i] += gravity[0];
      vy[i] += gravity[1];
      vz[i] += gravity[2];
      if (motionFactor[i] > 0.0f) motionFactor[i] -= motionDecay;
      x[i] += vx[i] * velocityScale[0] * motionFactor[i];
      y[i] += vy[i] * velocityScale[1] * motionFactor[i];
      z[i] += vz[i] * velocityScale[2] * motionFactor[i];
      life[i] -= fade[i] * fadeScale;
      if (size[i] < maxSize) size[i] += sizeGrowth;
      // Without respawn the life goes on falling and the particle stays undrawn; once respawn is
      // set again, it restarts in the next sub-step.
      if (life[i] < 0.0f && restart) {
        life[i] = restartLife;
        fade[i] = RandomFade();
        x[i] = y[i] = z[i] = 0.0f;
        // A range of 200 and an offset of 100 give -100 to 99 around the base; a range below 1
        // gives the base minus the offset.
        vx[i] = static_cast<float>(RandomBelow(velocityRange[0])) - velocityOffset[0] + baseX;
        vy[i] = static_cast<float>(RandomBelow(velocityRange[1])) - velocityOffset[1] + baseY;
        vz[i] = static_cast<float>(RandomBelow(velocityRange[2])) - velocityOffset[2] + baseZ;
        size[i] = initialSize;
        motionFactor[i] = 1.0f;
      }
    }
  }
}

void Emitter::Draw(float originX, float originY, float originZ, float eyeX, float eyeY, float eyeZ,
                   unsigned texture, float scale) {
  // Sprites are tested against the scene's depth but don't write their own, so overlapping ones
  // blend instead of hiding each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, blendMode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, texture);
  const float r = colour[0], g = colour[1], b = colour[2];
  const double eye[3] = {eyeX, eyeY, eyeZ};
  // One batch of triangles, two per particle in the order of a four-vertex strip. A particle
  // without life draws nothing at all (its alpha is 0), so it is left out.
  glBegin(GL_TRIANGLES);
  for (int i = 0; i < count; ++i) {
    if (!active[i] || !(life[i] > 0.0f)) continue;
    const double p[3] = {static_cast<double>(originX) + x[i], static_cast<double>(originY) + y[i],
                         static_cast<double>(originZ) + z[i]};
    double corners[4][3];
    if (!SpriteCorners(p, eye, static_cast<double>(scale) * size[i], corners)) continue;
    glColor4f(r, g, b, life[i]);
    static constexpr int kStripOrder[6] = {0, 1, 2, 2, 1, 3};
    static constexpr float kTexCoords[4][2] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int corner : kStripOrder) {
      glTexCoord2fv(kTexCoords[corner]);
      glVertex3dv(corners[corner]);
    }
  }
  glEnd();
  // These are fixed values, not those found on entry: a caller that had culling or the depth test
  // off must switch them off again.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
