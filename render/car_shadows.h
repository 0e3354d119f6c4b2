// The shadows under the racing cars and city cars, and the pulsing underglow under the racing
// cars (not the police models). Both are laid in each vehicle's own frame and follow the
// suspension: a corner sinks by the drop of the wheel at that corner.
#pragma once

// Expects the race camera current, texturing and the depth test on; leaves blending off and
// depth writes on.
void DrawCarShadows();

// The underglow colour and pulse (alpha, clamped to 0..1) of car model 0..14 at clock seconds;
// false for the police models and any other number.
bool UnderglowColour(int model, float clock, float rgba[4]);
