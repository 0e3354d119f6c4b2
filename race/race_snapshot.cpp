/*
 * Gives the step and frame copies their starting values: each camera stands upright at the origin
 * looking along -z, and both time scales are 0 until a copy is taken.
 */
#include "race/race_snapshot.h"

float g_timeScaleSnap = 0.0f;
Matrix4 g_carMatrixSim[kCarCount];
Matrix4 g_trafficMatrixSim[kCityCarCount];
neV3 g_camUpSnap = neV3::Make(0, 1, 0);
neV3 g_camEyeSnap = neV3::Make(0, 0, 0);
neV3 g_camTargetSnap = neV3::Make(0, 0, -1);
neV3 g_camDirSnap = neV3::Make(0, 0, -1);

neV3 g_camUpDraw = neV3::Make(0, 1, 0);
neV3 g_camEyeDraw = neV3::Make(0, 0, 0);
neV3 g_camTargetDraw = neV3::Make(0, 0, -1);
neV3 g_camDirDraw = neV3::Make(0, 0, -1);
Matrix4 g_carMatrixDraw[kCarCount];
Matrix4 g_trafficMatrixDraw[kCityCarCount];
float g_timeScaleDraw = 0.0f;
