// The garage showroom behind the menus, and the brake disc it shares with the race's cars.
#pragma once

// Renders the showroom into g_frameOutputTex and its bloom into g_postTexA.
void RenderGarageScene();

// The brake disc of one wheel, drawn in the current modelview (the wheel's frame after its spin):
// a square of 0.64 x 0.64 at z = 0.05 facing +z, seen from both sides. slot -1 is the car on show
// in the garage; 0..3 a racing car, whose disc glows at twice its brake-light level. Leaves the
// Light program current, unit 0 active with 2D texturing on and face culling on.
void DrawBrakeDisc(int slot);
