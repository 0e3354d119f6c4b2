// The garage's orbit camera.
#pragma once

#include <cstdint>

struct OrbitDragAnchor {
  std::int32_t x = 0, y = 0;          // menu-space mouse position where the drag is anchored
  std::int32_t prevX = 0, prevY = 0;  // and where it was last seen
};

struct OrbitCamera {
  float zoom = 4.0f;  // 0..4.5
};

extern OrbitDragAnchor g_orbitDragAnchor;
extern OrbitCamera g_orbitCamera;
// Cleared by a hovered menu widget, so that the orbit camera ignores the mouse in that frame.
extern std::uint8_t g_orbitMouseFree;
