// One step of a running race on the worker thread, and the step's copies (the snapshot) that
// the race frame takes while the worker waits.
#pragma once

#include "core/vector_math.h"
#include "core/world_quadtree.h"
#include "physics/ne_math.h"
#include "race/car.h"
#include "race/city_traffic.h"

extern float g_timeScaleSnap;
// Each racing car's transform (slots 0..3 written) and each city car's, from their bodies:
// columns 0..2 the body axes, column 3 the position.
extern Matrix4 g_carMatrixSim[kCarCount];
extern Matrix4 g_trafficMatrixSim[kCityCarCount];
extern neV3 g_camUpSnap;
extern neV3 g_camEyeSnap;
extern neV3 g_camTargetSnap;
extern neV3 g_camDirSnap;
// The cells the main camera and the short-range camera at the player's car see, and their copies.
extern VisibleList g_visibleMainWork;
extern VisibleList g_visibleSecondWork;
extern VisibleList g_visibleMainSnap;
extern VisibleList g_visibleSecondSnap;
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
