#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/effect_file.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"

// Whatever the bytes, the reader refuses the file, or it was exactly 96 bytes asking for 1 to
// kMaxParticles particles and writes back to the same bytes; the file reader agrees with the
// byte reader.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratch scratch;
  EffectFile effect;
  effect.count = -77;
  const bool read = DecodeEffectFile({data, size}, &effect);
  EffectFile fromFile;
  FUZZ_CHECK(ReadEffectFile(scratch.Put("input.eff", {data, size}).c_str(), &fromFile) == read);
  if (!read) {
    FUZZ_CHECK(effect.count == -77);
    return 0;
  }
  FUZZ_CHECK(size == static_cast<std::size_t>(kEffectFileBytes));
  FUZZ_CHECK(effect.count >= 1 && effect.count <= kMaxParticles);
  const std::vector<std::uint8_t> bytes = EncodeEffectFile(effect);
  FUZZ_CHECK(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data));
  FUZZ_CHECK(EncodeEffectFile(fromFile) == bytes);
  return 0;
}
