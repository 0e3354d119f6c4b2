// One frame of a running race on the main thread, and the snapshot copies it draws from.
#pragma once

#include "physics/ne_math.h"

// The frame's copies of the race camera, taken from the step's snapshot.
extern neV3 g_camUpDraw;

void RenderRaceFrame();
