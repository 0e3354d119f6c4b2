#include <AL/al.h>
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/sound_source.h"
#include "core/wav_file.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"

namespace {

// The largest single allocation while a sound loads: the loader allocates what chunk headers
// claim, so this is what a lying header would make it ask for.
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largestAllocation{0};

void OnMalloc(const volatile void*, std::size_t bytes) {
  if (!g_watching.load(std::memory_order_relaxed)) return;
  std::size_t largest = g_largestAllocation.load(std::memory_order_relaxed);
  while (bytes > largest && !g_largestAllocation.compare_exchange_weak(largest, bytes)) {
  }
}
void OnFree(const volatile void*) {}

// The file buffers of the C library, and everything else a load needs whatever the file says.
constexpr std::size_t kLoadOverhead = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  return 0;
}

// Whatever the bytes, a sound object loaded from them is silent (the empty 16-bit mono sound)
// unless the chunk walk accepts the file, and then the loader behind it never takes more sample
// bytes than the file holds (twice as many for u-law, which it widens to 16 bits), nor allocates
// more than that while it reads. No OpenAL context is current: the object's OpenAL calls do
// nothing, the file reading is the game's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratch scratch;
  const std::string path = scratch.Put("input.wav", {data, size});
  const bool fits = WavChunksFitFile(path.c_str());

  SoundSource sound{};
  g_largestAllocation = 0;
  g_watching = true;
  sound.Load(path.c_str(), false);
  g_watching = false;
  FUZZ_CHECK(g_largestAllocation.load() <= 2 * size + kLoadOverhead);
  FUZZ_CHECK(sound.data == nullptr);
  if (!fits) {
    FUZZ_CHECK(sound.size == 0 && sound.format == AL_FORMAT_MONO16 && sound.frequency == 22050);
    return 0;
  }
  FUZZ_CHECK(sound.size >= 0 && static_cast<std::size_t>(sound.size) <= 2 * size);
  const bool knownFormat = sound.format == AL_FORMAT_MONO8 || sound.format == AL_FORMAT_MONO16 ||
                           sound.format == AL_FORMAT_STEREO8 || sound.format == AL_FORMAT_STEREO16;
  FUZZ_CHECK(knownFormat);
  sound.Release();
  return 0;
}
