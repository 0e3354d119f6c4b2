// The quick-race screen's parts that the race and the tests use.
#pragma once

// Puts the rolled car on show once the screen has settled and no load or swap runs.
void ServeSingleRaceCarSwap();
// The screen's panel, 1024 x 256 centred on the modelview origin; the integer is not used.
void DrawSingleRacePanel(int unused, float alpha);
