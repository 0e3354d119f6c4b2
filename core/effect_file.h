// The effect files of the particle emitters (base/effects/*.eff): 24 little-endian four-byte
// values, no header. A file the emitters cannot use counts as a missing one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The 24 values of an effect file, in file order: 96 bytes, little-endian, no header.
struct EffectFile {
  std::int32_t count = 0;
  std::int32_t firstBlendMode = 0;  // read, then replaced by blendMode
  float maxSize = 0.0f;
  float gravity[3] = {};
  float velocityScale[3] = {};
  float fadeScale = 0.0f;
  std::int32_t velocityRange[3] = {};
  float velocityOffset[3] = {};
  std::int32_t fadeRange = 0;
  float fadeDivisor = 0.0f;
  float fadeBase = 0.0f;
  float sizeGrowth = 0.0f;
  float initialSize = 0.0f;
  float motionDecay = 0.0f;
  float initialLife = 0.0f;
  std::int32_t blendMode = 0;  // the blend mode in effect: 1 additive, anything else alpha
};
inline constexpr int kEffectFileBytes = 96;
// The most particles one emitter may hold; a file asking for more is refused.
inline constexpr int kMaxParticles = 10000;

// Reads an effect file. False when it cannot be opened, is not exactly 96 bytes long or asks for
// fewer than 1 or more than kMaxParticles particles.
bool ReadEffectFile(const char* path, EffectFile* effect);
// The same rules over the file's bytes; the effect is untouched on false.
bool DecodeEffectFile(std::span<const std::uint8_t> file, EffectFile* effect);
// The 96 bytes of an effect.
std::vector<std::uint8_t> EncodeEffectFile(const EffectFile& effect);
// Writes an effect file (tests and tools). False when it cannot be written.
bool WriteEffectFile(const char* path, const EffectFile& effect);
