// The frame clock and the frame factor that scales all per-frame motion. The program's frame
// loop applies the timing rule that sets them; every layer reads them.
#pragma once

#include "core/shared.h"

extern Shared<float> g_frameSeconds;  // seconds since the previous measurement
extern Shared<float> g_timeScale;     // frame factor: counted frame seconds x 100
extern Shared<float> g_stepSeconds;   // counted frame seconds: the physics step time
extern Shared<float> g_clock;         // running clock in seconds, never reset

// A frame longer than this counts as this long: a slow machine's game slows down, it never stops.
inline constexpr float kLongestCountedFrame = 0.1f;
// A measurement longer than this is no drawn frame but a gap (a stall of the machine): it counts
// as nothing.
inline constexpr float kGapSeconds = 0.5f;

// The seconds a measurement counts for: up to kLongestCountedFrame, or 0 for a gap (a measurement
// above kGapSeconds, or the first one after MarkTimingGap, which it uses up).
float CountedFrameSeconds(float frameSeconds);
// The next measurement is a gap: the first race step after a pause or a load.
void MarkTimingGap();
// Whether a frame factor is a gap's (or a frame of no time at all): nothing timed moves in it.
// The rules that must not act on a stall test this rather than a size of the factor.
inline bool IsGapFrame(float frameFactor) { return !(frameFactor > 0.0f); }

// Seconds since the previous call (0 on the first call ever); safe across a wrap of the
// millisecond timer and between the two threads.
float GetFrameSeconds();
// Notes the start of the high-resolution clock (renderer start-up); nothing reads it back yet.
void InitPrecisionTimer();

// Forgets the previous measurement, so that the next GetFrameSeconds is a first call.
void ResetFrameTimerForTest();
