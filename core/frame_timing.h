// The frame clock and the frame factor that scales all per-frame motion. The program's frame
// loop applies the timing rule that sets them; every layer reads them.
#pragma once

#include "core/shared.h"

extern Shared<float> g_frameSeconds;  // seconds since the previous measurement
extern Shared<float> g_timeScale;     // frame factor: frame seconds x 100
extern Shared<float> g_stepSeconds;   // physics step time in seconds
extern Shared<float> g_clock;         // running clock in seconds, never reset

// Seconds since the previous call (0 on the first call ever); safe across a wrap of the
// millisecond timer and between the two threads.
float GetFrameSeconds();
// Notes the start of the high-resolution clock (renderer start-up); nothing reads it back yet.
void InitPrecisionTimer();

// Forgets the previous measurement, so that the next GetFrameSeconds is a first call.
void ResetFrameTimerForTest();
