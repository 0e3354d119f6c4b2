#include "render/garage_camera.h"

OrbitDragAnchor g_orbitDragAnchor;
OrbitCamera g_orbitCamera;
std::uint8_t g_orbitMouseFree = 1;
