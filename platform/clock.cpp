/*
 * Reads a steady clock that never runs backwards, with the millisecond count replaceable by a
 * test's function.
 */
#include <atomic>
#include <chrono>

#include "platform/platform.h"

namespace {
std::atomic<MillisecondClock> g_testClock{nullptr};
}

std::uint64_t PlatformNanoseconds() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t PlatformMilliseconds() {
  // A single load keeps the tested pointer and the called one the same if another thread swaps it.
  if (MillisecondClock clock = g_testClock.load(std::memory_order_acquire)) return clock();
  return static_cast<std::uint32_t>(PlatformNanoseconds() / 1000000u);  // wraps like a 32-bit tick count
}

void SetMillisecondClockForTest(MillisecondClock clock) { g_testClock.store(clock, std::memory_order_release); }
