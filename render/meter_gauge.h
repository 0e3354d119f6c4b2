// The horizontal bar gauge of an arrest meter in the race HUD.
#pragma once

// A 140 x 70 gauge centred at the current modelview origin: the frame, then the fill cut to
// `fraction` (not limited to 0..1) of the width. Expects 2D texturing on; leaves blending off.
void DrawMeterGauge(float fraction, float alpha);
