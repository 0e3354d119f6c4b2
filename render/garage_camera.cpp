#include "render/garage_camera.h"

OrbitDragAnchor g_orbitDragAnchor;
OrbitCamera g_orbitCamera;
