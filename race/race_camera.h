// The race camera, the sound listener and the positional race sounds.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/ne_math.h"

extern Shared<std::int32_t> g_cameraMode;  // 0 chase camera, 1 bumper camera; C switches it

// A horizontal direction of the chase camera, x and z.
struct CameraHeading {
  float x = 0.0f;
  float z = 0.0f;
};
extern CameraHeading g_camTargetHeading;  // where the chase camera wants to look from
extern CameraHeading g_camHeading;        // where it looks from: lags behind the target

// The camera the race step computes (worker thread); the frame draws from their copies.
extern neV3 g_camEye;
extern neV3 g_camTarget;
extern neV3 g_camDir;    // unit view direction, then swayed
extern neV3 g_camUp;     // follows g_camUpRaw smoothly
extern neV3 g_camUpRaw;  // the up vector rolled by speed and steering
extern float g_camSwayPhase;

// apply 0, on the worker in the race step: the camera for the player's car, the listener (with
// the velocity of car `car`) and the positional race sounds. apply != 0, on the main thread: the
// view from the frame's camera copies onto the modelview matrix; `car` is not used.
void UpdateRaceCamera(int car, int apply);
