#include "race/race_camera.h"

Shared<std::int32_t> g_cameraMode{0};
CameraHeading g_camTargetHeading;
CameraHeading g_camHeading;
neV3 g_camUpRaw = neV3::Make(0, 1, 0);
