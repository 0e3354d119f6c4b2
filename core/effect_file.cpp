/*
 * Converts particle effect files to and from EffectFile. A single field visitor defines the
 * layout, and the decoder and encoder differ only in the callbacks they hand it, one for integers
 * and one for floats. The path functions add file access around these two.
 */
#include "core/effect_file.h"

#include <utility>

#include "platform/file_bytes.h"

namespace {

// Visits the 24 fields in file order, so reading and writing cannot drift apart.
template <class Effect, class IntField, class FloatField>
void VisitFields(Effect& e, IntField onInt, FloatField onFloat) {
  // The order of these calls is the file format: moving one changes the meaning of existing files,
  // and adding one also changes the 96 bytes that kEffectFileBytes states.
  onInt(e.count);
  onInt(e.firstBlendMode);
  onFloat(e.maxSize);
  for (auto& v : e.gravity) onFloat(v);
  for (auto& v : e.velocityScale) onFloat(v);
  onFloat(e.fadeScale);
  for (auto& v : e.velocityRange) onInt(v);
  for (auto& v : e.velocityOffset) onFloat(v);
  onInt(e.fadeRange);
  onFloat(e.fadeDivisor);
  onFloat(e.fadeBase);
  onFloat(e.sizeGrowth);
  onFloat(e.initialSize);
  onFloat(e.motionDecay);
  onFloat(e.initialLife);
  onInt(e.blendMode);
}

}  // namespace

bool DecodeEffectFile(std::span<const std::uint8_t> file, EffectFile* effect) {
  if (file.size() != kEffectFileBytes) return false;
  ByteReader reader(file);
  // Decoded into a local first, so a count outside the limits is refused before the caller's
  // effect changes.
  EffectFile e;
  VisitFields(e, [&](std::int32_t& v) { v = reader.I32(); }, [&](float& v) { v = reader.F32(); });
  if (!reader.Ok() || e.count < 1 || e.count > kMaxParticles) return false;
  *effect = e;
  return true;
}

std::vector<std::uint8_t> EncodeEffectFile(const EffectFile& effect) {
  ByteWriter writer;
  VisitFields(effect, [&](const std::int32_t& v) { writer.I32(v); }, [&](const float& v) { writer.F32(v); });
  return std::move(writer.Result());
}

bool ReadEffectFile(const char* path, EffectFile* effect) {
  std::vector<std::uint8_t> bytes;
  if (!path || !ReadFileBytes(path, kEffectFileBytes, &bytes)) return false;
  return DecodeEffectFile(bytes, effect);
}

bool WriteEffectFile(const char* path, const EffectFile& effect) {
  return path && WriteFileBytes(path, EncodeEffectFile(effect));
}
