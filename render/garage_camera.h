// The garage's orbit camera: it circles the car on show, gliding to a view chosen for each menu
// screen until the player takes it with the mouse (drag to turn, hold the left button to move
// in, the right one to move out). Main thread only.
#pragma once

#include <cstdint>

#include "core/screen_words.h"

struct OrbitDragAnchor {
  std::int32_t x = 0, y = 0;          // menu-space mouse position where the drag is anchored
  std::int32_t prevX = 0, prevY = 0;  // and where it was last seen
};

// Angles in degrees.
struct OrbitCamera {
  float pitch = 12.0f;       // 5..23: elevation of the eye above the car
  float yaw = 315.0f;        // heading of the eye around the car; the glide wraps it into 0..360
  float viewPitch = 12.0f;   // the pitch and yaw the scene reads, copied at the end of each update
  float viewYaw = 315.0f;
  float zoom = 4.0f;         // 0..4.5: extra eye distance past 11.5; the menu near plane follows it
  float yawSpeed = 0.0f;     // -1..1: inertia of a mouse drag
  float pitchSpeed = 0.0f;   // -1..1
};

inline constexpr float kOrbitPitchMin = 5.0f;
inline constexpr float kOrbitPitchMax = 23.0f;
inline constexpr float kOrbitZoomMax = 4.5f;

// The view a screen's glide ends on.
struct GarageCameraPreset {
  ScreenId screen;
  float pitch, yaw, zoom;
};
// The preset of a screen; a screen without its own row takes the default row (2, 320, 2).
const GarageCameraPreset& FindGarageCameraPreset(ScreenId screen);

extern OrbitDragAnchor g_orbitDragAnchor;
extern OrbitCamera g_orbitCamera;
// Cleared by a menu widget under the mouse while it is drawn, set again by every mouse update:
// the left button zooms in only when no widget was under the mouse in the previous frame.
extern std::uint8_t g_orbitMouseFree;

// One frame of mouse control: the left button zooms in (when the mouse is free), the right one
// out, a drag with either turns the camera with inertia that coasts out after the release.
// Zooming waits for a settled screen (fade at least 0.95, no change pending); turning does not.
void UpdateOrbitCameraInput();
// One frame of the glide toward the screen's preset: the yaw covers 6 % of what remains per
// frame factor, the short way round, and pitch and zoom follow so that all three arrive together.
void ApplyGarageCameraPreset(ScreenId screen);
