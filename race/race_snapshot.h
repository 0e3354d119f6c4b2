// The race's step and frame copies of what the drawing takes from the race state.
//
// Every value the race drawing takes from the race state exists three times: the live value the
// step writes, the step's copy (suffix Snap, or Sim for the matrices) and the frame's copy
// (suffix Draw). The program's race frame takes the Draw copies while the worker waits at the
// hand-over and then releases the worker, so everything drawn after that reads the Draw copies.
// The worker reads the Draw copies during its step too (camera, listener, sounds), while the
// main thread leaves them alone.
#pragma once

#include "core/vector_math.h"
#include "physics/ne_math.h"
#include "race/car.h"
#include "race/city_traffic.h"

// [SECTION] The step's copies
extern float g_timeScaleSnap;
// Each racing car's transform (slots 0..3 written) and each city car's, from their bodies:
// columns 0..2 the body axes, column 3 the position.
extern Matrix4 g_carMatrixSim[kCarCount];
extern Matrix4 g_trafficMatrixSim[kCityCarCount];
extern neV3 g_camUpSnap;
extern neV3 g_camEyeSnap;
extern neV3 g_camTargetSnap;
extern neV3 g_camDirSnap;

// [SECTION] The frame's copies
extern neV3 g_camUpDraw;
extern neV3 g_camEyeDraw;
extern neV3 g_camTargetDraw;
extern neV3 g_camDirDraw;
extern Matrix4 g_carMatrixDraw[kCarCount];
extern Matrix4 g_trafficMatrixDraw[kCityCarCount];
extern float g_timeScaleDraw;
