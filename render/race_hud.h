// The race HUD: the finished frame on the screen, the gauges, the panel of the race type, the
// minimap, the countdown and the results.
#pragma once

// The last drawing step of a race frame, with the window's framebuffer bound.
void DrawRaceHud();
