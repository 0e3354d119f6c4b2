// The radar at the top centre of the race HUD.
#pragma once

// Draws the radar at the HUD's alpha, in the HUD's 800 x 600 layout.
void DrawMinimap(float alpha);
