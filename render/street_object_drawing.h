// The breakable street objects in the race scene's main pass: every body with its own part
// model, at rest where it stands or flying where its physics body has taken it. Main thread.
#pragma once

#include "core/world_quadtree.h"
#include "race/street_objects.h"

// Called by the race scene's main pass after the city and before the cars, with the race
// camera's view as the model-view matrix and the Map program current with T0 400 and T1 420.
// Draws, from the frame's copies (g_visibleMainDraw, g_streetObjectsDraw, g_timeScaleDraw):
// first the sleeping objects that a visible cell lists and that stand within 150 of the nearest
// car, then every awake object wherever it is, advancing its impact-sound timer by
// 0.01 x the frame factor. Leaves the Map program current, BMP texture 1 on unit 2 and TGA slot
// 47 on unit 0, with unit 0 active.
void DrawPhysicsProps();

// DrawPhysicsProps over the given visible cells, poses and frame factor.
void DrawStreetObjects(const VisibleList& visible, const StreetObjectPoses& poses, float timeScale);
