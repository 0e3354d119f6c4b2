#include "render/garage_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/frame_timing.h"
#include "core/input_state.h"

OrbitDragAnchor g_orbitDragAnchor;
OrbitCamera g_orbitCamera;
std::uint8_t g_orbitMouseFree = 1;

namespace {

// The first row is the default. A target pitch below 5 ends at 5 through the pitch limit.
constexpr GarageCameraPreset kGarageCameraPresets[] = {
    {ScreenId::None, 2, 320, 2},
    {ScreenId::MainMenu, 7, 297, 1.04f},
    {ScreenId::Options, 3, 224, 0},
    {ScreenId::GraphicsOptions, 23, 41, 4.5f},
    {ScreenId::SoundOptions, 3, 105, 0},
    {ScreenId::Controls, 4, 18, 3.25f},
    {ScreenId::CareerMenu, 3, 290, 0},
    {ScreenId::NewCareerConfirm, 17, 305, 1.76f},
    {ScreenId::CareerHub, 11, 324, 3.4f},
    {ScreenId::CarMarket, 13, 212, 4.5f},
    {ScreenId::Briefing, 9, 132, 4.5f},
    {ScreenId::LoadingRace, 11, 220, 0.42f},
    {ScreenId::Results, 20, 320, 3},
    {ScreenId::QuitConfirm, 23, 127, 4.5f},
    {ScreenId::SingleRace, 5, 320, 0},
    {ScreenId::PoliceChase, 11, 142, 0},
};

constexpr float kGlideRate = 0.06f;  // share of the remaining yaw per frame factor
constexpr float kGlideStepMin = 0.25f, kGlideStepMax = 100.0f;

// A drag speed losing 3 % of itself per frame factor, stopped once below 0.01.
float Coast(float speed, float timeScale) {
  if (speed > 0.0f) speed -= std::fabs(speed) * 0.03f * timeScale;
  else if (speed < 0.0f) speed += std::fabs(speed) * 0.03f * timeScale;
  return std::fabs(speed) < 0.01f ? 0.0f : speed;
}

// value moved toward target by amount; a move from below that overshoots is taken back.
float Approach(float value, float target, float amount) {
  if (value < target) value += amount;
  if (value > target) value -= amount;
  return value;
}

// With the yaw already on its target the proportional glide has nothing to divide by: pitch and
// zoom then ease by the same share of what remains and land on the preset.
float Ease(float value, float target, float timeScale) {
  const float step = std::max(kGlideRate * std::fabs(target - value), kGlideStepMin * kGlideRate) * timeScale;
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

}  // namespace

const GarageCameraPreset& FindGarageCameraPreset(ScreenId screen) {
  for (const GarageCameraPreset& p : kGarageCameraPresets)
    if (p.screen == screen) return p;
  return kGarageCameraPresets[0];
}

void UpdateOrbitCameraInput() {
  OrbitCamera& c = g_orbitCamera;
  OrbitDragAnchor& a = g_orbitDragAnchor;
  const float ts = g_timeScale;
  const bool settled = g_screenFade >= 0.95f && g_shownScreen.Load() == g_requestedScreen.Load();
  if (g_mouseLeftDown && g_orbitMouseFree == 1 && settled) c.zoom = std::max(c.zoom - 0.025f * ts, 0.0f);
  if (g_mouseRightDown && settled) c.zoom = std::min(c.zoom + 0.025f * ts, kOrbitZoomMax);

  if (g_mouseLeftDown || g_mouseRightDown) {
    // Moving the mouse right turns the camera toward lower yaw; moving it down raises it.
    const int dx = g_menuMouseX - a.prevX;
    c.yawSpeed = std::clamp(c.yawSpeed - 0.01f * static_cast<float>(dx), -1.0f, 1.0f);
    a.prevX = g_menuMouseX;
    const int dy = g_menuMouseY - a.prevY;
    c.pitchSpeed = std::clamp(c.pitchSpeed + 0.0075f * static_cast<float>(dy), -1.0f, 1.0f);
    a.prevY = g_menuMouseY;
  }

  c.pitchSpeed = Coast(c.pitchSpeed, ts);
  c.pitch = std::clamp(c.pitch + 0.65f * c.pitchSpeed * ts, kOrbitPitchMin, kOrbitPitchMax);
  c.yawSpeed = Coast(c.yawSpeed, ts);
  c.yaw += 0.65f * c.yawSpeed * ts;

  c.viewPitch = c.pitch;
  c.viewYaw = c.yaw;
  g_orbitMouseFree = 1;
}

void ApplyGarageCameraPreset(ScreenId screen) {
  OrbitCamera& c = g_orbitCamera;
  const GarageCameraPreset& target = FindGarageCameraPreset(screen);
  const float ts = g_timeScale;
  if (c.yaw > 360.0f) c.yaw -= 360.0f;
  if (c.yaw < 0.0f) c.yaw += 360.0f;

  // The yaw distance the short way: a negative step turns away from the target numerically,
  // across 0/360, and the wrap above brings the yaw back into range the next frame.
  const float d0 = c.yaw - target.yaw;
  float distance = std::fabs(d0);
  float step = distance;
  if (distance > 180.0f) {
    distance = target.yaw < c.yaw ? std::fabs(c.yaw - 360.0f - target.yaw) : std::fabs(c.yaw + 360.0f - target.yaw);
    step = -distance;
  }

  if (distance == 0.0f) {
    c.pitch = std::clamp(Ease(c.pitch, target.pitch, ts), kOrbitPitchMin, kOrbitPitchMax);
    c.zoom = std::clamp(Ease(c.zoom, target.zoom, ts), 0.0f, kOrbitZoomMax);
  } else {
    const float pitchRatio = std::fabs(c.pitch - target.pitch) / distance;
    step = std::copysign(std::clamp(std::fabs(step), kGlideStepMin, kGlideStepMax), step);
    // Unlike pitch and zoom, a yaw that overshoots from below keeps the move: the crossing below
    // then lands it, as it does from above, instead of leaving it stalled a hair short.
    if (c.yaw < target.yaw)
      c.yaw += kGlideRate * step * ts;
    else if (c.yaw > target.yaw)
      c.yaw -= kGlideRate * step * ts;
    const float d1 = c.yaw - target.yaw;
    c.pitch = Approach(c.pitch, target.pitch, kGlideRate * std::fabs(step) * pitchRatio * ts);

    // Passed the target this frame, or landed on it: everything ends on the preset.
    const bool arrived = d0 * d1 <= 0.0f;
    if (arrived) {
      c.yaw = target.yaw;
      c.pitch = target.pitch;
      c.zoom = target.zoom;
    } else {
      const float zoomRatio = std::fabs(c.zoom - target.zoom) / std::fabs(d1);
      c.zoom = Approach(c.zoom, target.zoom, kGlideRate * zoomRatio * std::fabs(step) * ts);
    }
    c.pitch = std::clamp(c.pitch, kOrbitPitchMin, kOrbitPitchMax);
    c.zoom = std::clamp(c.zoom, 0.0f, kOrbitZoomMax);
  }

  c.viewPitch = c.pitch;
  c.viewYaw = c.yaw;
}
