// Particle emitters of the race scene (exhaust flame and smoke, checkpoint gate fire and haze,
// wheel dust) and their effect files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/effect_file.h"
#include "core/shared.h"
#include "race/emitter_levels.h"

// The four corners of a camera-facing sprite at p, in strip order, with its texture
// coordinates (1, 0), (0, 0), (1, 1), (0, 1). The sprite stands on one corner; its half
// diagonals have the length halfSize times the horizontal part of the unit view direction, so
// it shrinks to a point seen from straight above. False when the eye is at p.
bool SpriteCorners(const double p[3], const double eye[3], double halfSize, double corners[4][3]);

class Emitter {
 public:
  // An emitter with levels of its own.
  Emitter();
  // An emitter whose levels the race writes.
  explicit Emitter(EmitterLevels& levels);
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  // Reads the effect file's parameters and sets up the particles. A file that ReadEffectFile
  // refuses leaves the emitter empty: no particles, so Update and Draw do nothing.
  void LoadEffect(const char* path);
  // Allocates the particle arrays for count particles and gives each its start values.
  void Init();
  // Advances every particle by 1 to 6 fixed sub-steps, depending on the frame factor; a dead
  // particle restarts (while respawn is set) with a random velocity around the base velocity.
  void Update(float factor, float baseX, float baseY, float baseZ);
  // Draws every particle as a camera-facing sprite at origin + its position.
  void Draw(float originX, float originY, float originZ, float eyeX, float eyeY, float eyeZ, unsigned texture,
            float scale);

  // The particles, one element each.
  std::unique_ptr<std::uint8_t[]> active;
  std::unique_ptr<float[]> life;  // also the particle's alpha; below 0 = dead
  std::unique_ptr<float[]> fade;
  std::unique_ptr<float[]> x, y, z;
  std::unique_ptr<float[]> vx, vy, vz;
  std::unique_ptr<float[]> size;
  std::unique_ptr<float[]> motionFactor;

  std::int32_t count = 0;
  std::int32_t blendMode = 0;
  float maxSize = 0.0f;
  float velocityScale[3] = {};
  float fadeScale = 0.0f;
  float gravity[3] = {};
  std::int32_t velocityRange[3] = {};
  float velocityOffset[3] = {};
  std::int32_t fadeRange = 0;
  float fadeDivisor = 0.0f;
  float fadeBase = 0.0f;
  float sizeGrowth = 0.0f;
  float initialSize = 0.0f;
  float motionDecay = 0.0f;

 private:
  EmitterLevels ownLevels_;

 public:
  // The levels this emitter reads: its own, or those the race writes for it.
  Shared<float>& initialLife;
  Shared<float> (&colour)[3];
  Shared<std::uint8_t>& respawn;

 private:
  float RandomFade() const;
};

extern std::array<Emitter, kEmitterCarSlots> g_exhaustFire;   // per car slot, over g_exhaustFireLevels
extern std::array<Emitter, kEmitterCarSlots> g_exhaustSmoke;  // per car slot, over g_exhaustSmokeLevels
extern std::array<Emitter, 2 * kEmitterCarSlots> g_wheelDust; // over g_wheelDustLevels
extern Emitter g_gateFire;
extern Emitter g_gateSmoke;
