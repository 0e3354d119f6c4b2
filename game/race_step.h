// One step of a running race on the worker thread. The step's copies it leaves for the frame are
// in race/race_snapshot.h and render/visible_cells.h.
#pragma once

#include "core/vector_math.h"
#include "physics/ne_math.h"
#include "race/race_snapshot.h"
#include "render/visible_cells.h"

// Rises with every race step of the run from -1.5; clamped to 0..1 it is the checkpoint sound's
// gain, so the first race after the start keeps that sound quiet for a few seconds.
extern float g_pointSoundRamp;

// Advances the race by one step, in the fixed order of the machine's network role.
void SimulateRaceStep();
// The race timer's limit (offline and host): negative seconds borrow a minute; negative minutes
// end the race by time.
void HoldRaceTimeLimit();
// The body transform as a column-major matrix.
Matrix4 MatrixFromTransform(const neT3& t);
