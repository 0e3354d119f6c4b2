// The body of one drawn frame and the frame timing that scales all motion.
#pragma once

#include "core/shared.h"

extern Shared<float> g_frameSeconds;  // seconds since the previous measurement
extern Shared<float> g_timeScale;     // frame factor: frame seconds x 100, 0 for a frame above 0.1 s
extern Shared<float> g_stepSeconds;   // physics step time: frame seconds, 0 for a frame above 0.1 s
extern Shared<float> g_clock;         // running clock in seconds, never reset

// Seconds since the previous call (0 on the first call ever); safe across a wrap of the
// millisecond timer and between the two threads.
float GetFrameSeconds();
// Notes the start of the high-resolution clock (renderer start-up); nothing reads it back yet.
void InitPrecisionTimer();
// The timing rule: frame seconds, frame factor, step seconds and the clock.
void ApplyTimingRule();
// Repaints the car a paint request names (the intro and the menus' frame serve it).
void ServePaintRequest();
// Draws one frame on the main thread: the intro, a race frame or the menus. Always 1.
int RenderFrame();

// Forgets the previous measurement, so that the next GetFrameSeconds is a first call.
void ResetFrameTimerForTest();
