// The race camera, the sound listener and the positional race sounds.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/ne_math.h"

extern Shared<std::int32_t> g_cameraMode;  // 0 chase camera, 1 bumper camera

// A horizontal direction of the chase camera, x and z.
struct CameraHeading {
  float x = 0.0f;
  float z = 0.0f;
};
extern CameraHeading g_camTargetHeading;  // where the chase camera wants to look from
extern CameraHeading g_camHeading;        // where it looks from: lags behind the target
extern neV3 g_camUpRaw;  // the up vector rolled by speed and steering
