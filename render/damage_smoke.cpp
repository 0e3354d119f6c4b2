#include "render/damage_smoke.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "core/vector_math.h"

DamageSmoke g_damageSmoke;

namespace {

constexpr float kLifePerStep = 0.01f;   // life lost and age gained per frame-factor unit
constexpr float kGrowthPerStep = 0.005f;
constexpr float kEmittedSize = 0.35f;
constexpr int kMostSubSteps = 5;  // k: the loop runs k + 1 times

// rand() mod range, as a float.
float RandomBelow(int range) { return static_cast<float>(std::rand() % range); }

// k = 0.4 x factor + 1 truncated toward zero, within 1..5 (a negative or NaN factor gives 1, so
// the step below is never a division by zero).
int SubStepDivisor(float factor) {
  const float k = 0.4f * factor + 1.0f;
  if (!(k >= 1.0f)) return 1;
  if (k >= static_cast<float>(kMostSubSteps)) return kMostSubSteps;
  return static_cast<int>(k);
}

void Vertex(neV3 p, float s, float t) {
  glTexCoord2f(s, t);
  glVertex3f(p[0], p[1], p[2]);
}

}  // namespace

neV3 ScaleVectorByInverse(neV3 v, float s) { return v * (1.0f / s); }

void DamageSmoke::Init(const char*) {
  count = kDamageSmokeParticles;
  const std::size_t n = static_cast<std::size_t>(count);
  startPosition = std::make_unique<neV3[]>(n);
  position = std::make_unique<neV3[]>(n);
  velocity = std::make_unique<neV3[]>(n);
  acceleration = std::make_unique<neV3[]>(n);
  active = std::make_unique<std::uint8_t[]>(n);
  life = std::make_unique<float[]>(n);
  age = std::make_unique<float[]>(n);
  alpha = std::make_unique<float[]>(n);
  size = std::make_unique<float[]>(n);
  for (std::size_t j = 0; j < n; ++j) {
    active[j] = 1;
    life[j] = 0.0f;
    alpha[j] = 0.0f;
    age[j] = 0.0f;
    size[j] = 0.1f;
    startPosition[j] = position[j] = velocity[j] = acceleration[j] = neV3::Make(0, 0, 0);
  }
}

void DamageSmoke::Emit(int j, neV3 origin, neV3 back, neV3 lift, neV3 side) {
  active[j] = 1;
  // One rand() per statement: the order of the draws is part of the pattern.
  life[j] = 0.01f * RandomBelow(100) * lifeScale;
  age[j] = 0.0f;
  size[j] = kEmittedSize;
  neV3 start = origin;
  for (int axis = 0; axis < 3; ++axis) start[axis] += 0.01f * (RandomBelow(100) - 50.0f);
  startPosition[j] = start;
  position[j] = neV3::Make(0, 0, 0);  // until its first ageing step
  const float speed = 6.0f + 0.05f * RandomBelow(50);
  const float up = 0.0075f * (RandomBelow(100) - 50.0f);
  const float across = 0.0075f * (RandomBelow(100) - 50.0f);
  velocity[j] = back * speed + lift * up + side * across;
  acceleration[j] = neV3::Make(0, 0, 0);
}

void DamageSmoke::Update(float factor, neV3 origin, neV3 direction) {
  if (!active) return;  // before Init
  const neV3 back = -direction;
  const neV3 side = V3Normalized(back.Cross(neV3::Make(0, 1, 0)));
  const neV3 lift = back.Cross(side);
  const int k = SubStepDivisor(factor);
  const float step = factor / static_cast<float>(k);
  const int emissionLimit = count / 20;
  for (int subStep = 0; subStep <= k; ++subStep) {
    int emitted = 0;
    for (int j = 0; j < count; ++j) {
      if (active[j]) {
        life[j] -= kLifePerStep * step;
        if (life[j] < 0.0f) active[j] = 0;
        alpha[j] = life[j];
        age[j] += kLifePerStep * step;
        size[j] += kGrowthPerStep * step;
        const float t = age[j];
        position[j] = startPosition[j] + velocity[j] * t + ScaleVectorByInverse(acceleration[j] * (t * t), 2.0f);
      }
      if (!active[j] && emitted < emissionLimit && enabled) {
        Emit(j, origin, back, lift, side);
        ++emitted;
      }
    }
  }
}

void DamageSmoke::Draw(unsigned texture, neV3 eye) const {
  if (!active) return;
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (int j = 0; j < count; ++j) {
    // A particle without life draws nothing, and neither does one without flight (its quad
    // collapses to a point): both are left out.
    if (!active[j] || !(alpha[j] > 0.0f)) continue;
    const neV3 p = position[j];
    const neV3 v = V3Normalized(velocity[j]);
    const neV3 w = V3Normalized(v.Cross(eye - p));
    if (V3Length(v) == 0.0f || V3Length(w) == 0.0f) continue;
    const float s = size[j];
    glColor4f(1.0f, 1.0f, 1.0f, alpha[j]);
    Vertex(p - (v + w) * s, 0.0f, 0.0f);
    Vertex(p + (v - w) * s, 1.0f, 0.0f);
    Vertex(p + (v + w) * s, 1.0f, 1.0f);
    Vertex(p - (v - w) * s, 0.0f, 1.0f);
  }
  glEnd();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
