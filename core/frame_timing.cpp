#include "core/frame_timing.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/platform.h"

Shared<float> g_frameSeconds;
Shared<float> g_timeScale;
Shared<float> g_stepSeconds;
Shared<float> g_clock;

namespace {
// The millisecond time of the previous call; kNeverMeasured until the first. Both threads call
// GetFrameSeconds, and in the frame in which a race ends the calls can overlap, so each call
// exchanges the stored time for its own.
constexpr std::uint64_t kNeverMeasured = ~std::uint64_t{0};
std::atomic<std::uint64_t> g_previousMilliseconds{kNeverMeasured};
std::uint64_t g_precisionTimerStart = 0;
std::atomic<bool> g_gapMarked{false};  // set by the worker, used up by the next measurement
}  // namespace

float GetFrameSeconds() {
  const std::uint32_t now = PlatformMilliseconds();
  std::uint64_t previous = g_previousMilliseconds.exchange(now, std::memory_order_acq_rel);
  if (previous == kNeverMeasured) previous = now;
  const std::uint32_t elapsed = now - static_cast<std::uint32_t>(previous);  // unsigned: a wrap still gives the small value
  return static_cast<float>(elapsed) / 1000.0f;
}

float CountedFrameSeconds(float frameSeconds) {
  const bool marked = g_gapMarked.exchange(false, std::memory_order_acq_rel);
  if (marked || !(frameSeconds <= kGapSeconds)) return 0.0f;
  return std::min(frameSeconds, kLongestCountedFrame);
}

void MarkTimingGap() { g_gapMarked.store(true, std::memory_order_release); }

void InitPrecisionTimer() { g_precisionTimerStart = PlatformNanoseconds(); }

void ResetFrameTimerForTest() {
  g_previousMilliseconds.store(kNeverMeasured);
  g_gapMarked.store(false);
}
