// One frame of a running race on the main thread. It takes the step's copies into the frame's
// copies (race/race_snapshot.h, render/visible_cells.h) while the worker waits, releases the
// worker, and draws from the frame's copies.
#pragma once

#include "race/race_snapshot.h"
#include "render/visible_cells.h"

// Takes the step's snapshot into the Draw copies and places the headlight. Only while the
// worker waits (the hand-over flags differ).
void TakeRaceSnapshot();
// Hands the turn back to the worker, which starts the next step.
void ReleaseRaceStep();
// Draws one race frame: the snapshot, the release, then the passes over the Draw copies.
void RenderRaceFrame();
