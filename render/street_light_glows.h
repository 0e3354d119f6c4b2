// The street lights near the camera: the four point lights they lend the lighting, and the glow
// sprite of every street light. Main thread only; both read the frame's camera copies.
#pragma once

// Lights farther than this (ground distance, squared) are not candidates.
inline constexpr float kStreetLightRangeSq = 40000.0f;       // 200 units
// A candidate more than this off the view direction (radians) is taken only when very near.
inline constexpr float kStreetLightMaxAngle = 1.7f;
inline constexpr float kStreetLightNearSq = 1600.0f;         // 40 units
// A dynamic-light slot with no street light is parked this far down, below the city.
inline constexpr float kParkedLightY = -10000.0f;

// Once per frame before the scene, from g_camEyeDraw and g_camDirDraw: writes the ground distance
// (squared) and the angle to the view of every street light within 200 units, sorts those lights
// by distance inside g_streetLights (moving the records), makes the first four that are ahead
// (angle <= 1.7) or within 40 units lights 1 to 4 of the lighting in ascending distance, parks
// the slots left over at y = -10000, puts light 6 at (100000, 30000, 100000) and sets the light
// levels to 0.4 (global) and 1.25 (local).
void SelectNearestStreetLights();

// An additive glow (BMP entry 28) of half-size `size` at every street light, moved 0.75 toward
// g_camEyeDraw and facing it, in colour (1, 1, 1, alpha). Depth-tested, without depth writes or
// face culling; afterwards blending is off, depth writes and face culling on and the colour
// (1, 1, 1, 1). The race scene passes size 10 and alpha 0.3, the reflection map 10 and 1.0.
void DrawStreetLightGlows(float size, float alpha);
