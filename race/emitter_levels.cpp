/*
 * Gives the shared emitter levels of the car slots their storage.
 */
#include "race/emitter_levels.h"

EmitterLevels g_exhaustFireLevels[kEmitterCarSlots];
EmitterLevels g_exhaustSmokeLevels[kEmitterCarSlots];
EmitterLevels g_wheelDustLevels[2 * kEmitterCarSlots];
