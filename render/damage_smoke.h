// The smoke that trails from the player's car where it scraped something: a pool of particles
// thrown backwards on straight-line paths, drawn as quads stretched along their flight and turned
// toward the eye, thicker and longer-lived the more the car has scraped.
#pragma once

#include <cstdint>
#include <memory>

#include "physics/ne_math.h"

inline constexpr int kDamageSmokeParticles = 150;

class DamageSmoke {
 public:
  // Allocates the particles, all alive with life 0 (invisible; the first ageing step frees
  // them). The path is not read.
  void Init(const char* path);
  // Ages every particle by 2 to 6 sub-steps of the frame factor and, while enabled, emits up to
  // count / 20 free particles per sub-step at origin (jittered), thrown against direction (unit
  // length or zero).
  void Update(float factor, neV3 origin, neV3 direction);
  // Draws the live particles with the texture, alpha blended, facing the eye point.
  void Draw(unsigned texture, neV3 eye) const;

  std::int32_t count = 0;
  std::uint8_t enabled = 0;  // new particles only while set
  float lifeScale = 0.0f;    // scales the life (and so the opacity) of new particles: 0..1
  std::unique_ptr<neV3[]> startPosition;
  std::unique_ptr<neV3[]> position;
  std::unique_ptr<neV3[]> velocity;
  std::unique_ptr<neV3[]> acceleration;
  std::unique_ptr<std::uint8_t[]> active;
  std::unique_ptr<float[]> life;
  std::unique_ptr<float[]> age;
  std::unique_ptr<float[]> alpha;  // the life as of the last ageing step: the drawn alpha
  std::unique_ptr<float[]> size;   // half the side of the drawn quad

 private:
  void Emit(int j, neV3 origin, neV3 back, neV3 lift, neV3 side);
};

// v divided by s, component by component (v times 1 / s).
neV3 ScaleVectorByInverse(neV3 v, float s);

extern DamageSmoke g_damageSmoke;
