// The body of one drawn frame, and the timing rule that sets the frame factor.
#pragma once

// The timing rule: the frame seconds, and from the seconds they count for (core/frame_timing.h)
// the frame factor, the step seconds and the clock.
void ApplyTimingRule();
// Draws one frame on the main thread: the intro, a race frame or the menus. Always 1.
int RenderFrame();
