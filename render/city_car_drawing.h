// City-car drawing: the bodies, lamps and wheels of the city traffic in the race scene's main
// pass and their glass in its near pass. Main thread, inside the race frame.
#pragma once

#include "render/scene_pass.h"

// Draws every city car that took part in the last race step, from the frame's copies only:
// g_trafficMatrixDraw[i] for the place and CityCar::lookDraw for the kind, variant, wheels,
// steering and lamp levels (cars whose lookDraw.exists is 0 are left out).
//   Main:    bodies, lamps and wheels with the Light program.
//   Near:    the glass with the Light program (blending is the caller's).
//   Overlay: nothing; the GL state is left untouched.
// Expects the race camera's view as the modelview, inside the caller's framebuffer pass. After
// Main and Near no program is bound, texture units 1 and 2 are off, and unit 0 is active with
// 2D texturing on.
void DrawCityCars(ScenePass pass);
