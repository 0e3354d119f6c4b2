// The radar at the top centre of the race HUD: a window onto the route map centred on the
// player's car and turned so that its forward direction points up, with markers for the next
// checkpoint, the three rivals and the player.
#pragma once

#include "core/vector_math.h"

// Draws the radar at the HUD's alpha, in the HUD's 800 x 600 layout, with the modelview at the
// identity and the depth test off. Leaves the modelview as it found it, unit 1 off with the
// modulate environment, unit 0 active with 2D texturing and modulate, unit 0's texture matrix the
// identity, blending off and the colour white.
void DrawMinimap(float alpha);

// The radar's turn in degrees for a car draw matrix: -57.3 times the heading of its forward axis,
// so 0 along +x and -90 along -z.
float MinimapHeading(const Matrix4& carMatrix);
// A marker's alpha at distance from the player: full up to 240, falling to 0 at 260.
float MinimapMarkerAlpha(float alpha, float distance);
