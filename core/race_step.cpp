/*
 * Advances a race step by applying the timing rule, nothing else.
 */
#include "core/race_step.h"

#include "core/frame_loop.h"

void SimulateRaceStep() { ApplyTimingRule(); }
