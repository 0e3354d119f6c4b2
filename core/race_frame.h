// One frame of a running race on the main thread, and the snapshot copies it draws from.
//
// Every value the race drawing takes from the race state exists three times: the live value the
// step writes, the step's copy (suffix Snap; core/race_step.h) and the frame's copy (suffix Draw,
// here). The frame takes its copies while the worker waits at the hand-over and then releases
// the worker, so everything drawn after that reads the Draw copies.
#pragma once

#include "core/vector_math.h"
#include "core/world_quadtree.h"
#include "physics/ne_math.h"
#include "race/car.h"
#include "race/city_traffic.h"

// The frame's copies. The worker reads them during its step too (camera, listener, sounds, the
// cells' distances), while this thread leaves them alone.
extern VisibleList g_visibleMainDraw;
extern VisibleList g_visibleSecondDraw;
extern neV3 g_camUpDraw;
extern neV3 g_camEyeDraw;
extern neV3 g_camTargetDraw;
extern neV3 g_camDirDraw;
extern Matrix4 g_carMatrixDraw[kCarCount];
extern Matrix4 g_trafficMatrixDraw[kCityCarCount];
extern float g_timeScaleDraw;

// The player's headlight, light 5 of the lighting: 2.5 ahead of the car, its beam dipped.
extern neV3 g_headlightDir;
extern neV3 g_headlightPos;

// Takes the step's snapshot into the Draw copies and places the headlight. Only while the
// worker waits (the hand-over flags differ).
void TakeRaceSnapshot();
// Hands the turn back to the worker, which starts the next step.
void ReleaseRaceStep();
// Draws one race frame: the snapshot, the release, then the passes over the Draw copies.
void RenderRaceFrame();
