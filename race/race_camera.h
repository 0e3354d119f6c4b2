// The race camera, the sound listener and the positional race sounds.
#pragma once

#include <cstdint>

#include "core/shared.h"

extern Shared<std::int32_t> g_cameraMode;  // 0 chase camera, 1 bumper camera
