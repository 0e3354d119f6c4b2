// The garage's orbit camera: each screen's preset and the glide that reaches it (the short way
// round, all three values arriving together, also when the yaw is already there), and the mouse
// control with its gates, inertia and limits.

#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "render/garage_camera.h"

namespace {

class GarageCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    g_orbitCamera = OrbitCamera{};
    g_orbitDragAnchor = OrbitDragAnchor{};
    g_orbitMouseFree = 1;
    g_mouseLeftDown = g_mouseRightDown = 0;
    g_menuMouseX = g_menuMouseY = 0;
    g_timeScale = 1.0f;
    g_screenFade = 1.0f;
    g_requestedScreen = ScreenId::MainMenu;
    g_shownScreen = ScreenId::MainMenu;
  }
  void TearDown() override {
    g_mouseLeftDown = g_mouseRightDown = 0;
    g_orbitCamera = OrbitCamera{};
  }

  // Glides toward the screen's preset until the camera stops moving; the number of frames.
  static int Glide(ScreenId screen, int limit = 5000) {
    for (int frame = 1; frame <= limit; ++frame) {
      const OrbitCamera before = g_orbitCamera;
      ApplyGarageCameraPreset(screen);
      const OrbitCamera& c = g_orbitCamera;
      EXPECT_TRUE(c.pitch >= kOrbitPitchMin && c.pitch <= kOrbitPitchMax) << "pitch " << c.pitch;
      EXPECT_TRUE(c.zoom >= 0.0f && c.zoom <= kOrbitZoomMax) << "zoom " << c.zoom;
      if (c.yaw == before.yaw && c.pitch == before.pitch && c.zoom == before.zoom) return frame;
    }
    return limit;
  }

  static void ExpectOnPreset(ScreenId screen) {
    const GarageCameraPreset& p = FindGarageCameraPreset(screen);
    EXPECT_FLOAT_EQ(g_orbitCamera.yaw, p.yaw);
    EXPECT_FLOAT_EQ(g_orbitCamera.pitch, std::fmax(p.pitch, kOrbitPitchMin));
    EXPECT_FLOAT_EQ(g_orbitCamera.zoom, p.zoom);
    EXPECT_EQ(g_orbitCamera.viewYaw, g_orbitCamera.yaw);
    EXPECT_EQ(g_orbitCamera.viewPitch, g_orbitCamera.pitch);
  }
};

TEST_F(GarageCamera, ScreensWithoutARowTakeTheDefault) {
  const struct {
    ScreenId screen;
    float pitch, yaw, zoom;
  } cases[] = {
      {ScreenId::MainMenu, 7, 297, 1.04f},   {ScreenId::CarMarket, 13, 212, 4.5f},
      {ScreenId::SingleRace, 5, 320, 0},     {ScreenId::GraphicsOptions, 23, 41, 4.5f},
      {ScreenId::NameEntry, 2, 320, 2},      {ScreenId::Pause, 2, 320, 2},
      {static_cast<ScreenId>(12345), 2, 320, 2},
  };
  for (const auto& c : cases) {
    const GarageCameraPreset& p = FindGarageCameraPreset(c.screen);
    EXPECT_EQ(p.pitch, c.pitch) << static_cast<int>(c.screen);
    EXPECT_EQ(p.yaw, c.yaw) << static_cast<int>(c.screen);
    EXPECT_EQ(p.zoom, c.zoom) << static_cast<int>(c.screen);
  }
}

// From the start of the run and from either side of each target, the glide ends exactly on the
// preset (a pitch below 5 at 5) within a few seconds of frames.
TEST_F(GarageCamera, TheGlideEndsOnThePresetFromEitherSide) {
  const struct {
    float yaw, pitch, zoom;
    ScreenId screen;
  } cases[] = {
      {315, 12, 4, ScreenId::MainMenu},        // the start of the run, from above
      {250, 20, 0, ScreenId::MainMenu},        // from below
      {297, 7, 1.04f, ScreenId::SingleRace},   // main menu to single race
      {320, 5, 0, ScreenId::NameEntry},        // the same yaw, another pitch and zoom
      {100, 23, 4.5f, ScreenId::Options},      // a pitch target below the limit
      {30, 5, 0, ScreenId::CarMarket},         // more than half a turn away
      {719, 10, 2, ScreenId::MainMenu},        // a yaw the mouse left far out of range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from yaw " << c.yaw << " to screen " << static_cast<int>(c.screen));
    g_orbitCamera.yaw = c.yaw;
    g_orbitCamera.pitch = c.pitch;
    g_orbitCamera.zoom = c.zoom;
    EXPECT_LT(Glide(c.screen), 600);
    ExpectOnPreset(c.screen);
  }
}

// Single race and the default row share the yaw 320: with nothing left to turn, pitch and zoom
// still glide there rather than jump.
TEST_F(GarageCamera, WithTheYawAlreadyThereZoomGlidesToo) {
  g_orbitCamera.yaw = 320.0f;
  g_orbitCamera.pitch = 5.0f;
  g_orbitCamera.zoom = 0.0f;
  ApplyGarageCameraPreset(ScreenId::NameEntry);
  EXPECT_GT(g_orbitCamera.zoom, 0.0f);
  EXPECT_LT(g_orbitCamera.zoom, 0.5f);
  EXPECT_GT(Glide(ScreenId::NameEntry), 20);
  ExpectOnPreset(ScreenId::NameEntry);
}

TEST_F(GarageCamera, TheGlideTurnsTheShortWayAcrossNorth) {
  const struct {
    float from;
    ScreenId screen;  // the target yaw, across 0/360 from `from`
  } cases[] = {{10, ScreenId::CareerHub /* 324 */}, {350, ScreenId::Controls /* 18 */}};
  for (const auto& c : cases) {
    const float target = FindGarageCameraPreset(c.screen).yaw;
    g_orbitCamera = OrbitCamera{};
    g_orbitCamera.yaw = c.from;
    for (int frame = 0; frame < 600; ++frame) {
      ApplyGarageCameraPreset(c.screen);
      const float yaw = g_orbitCamera.yaw;
      // Never through the half turn on the far side of the circle.
      const bool shortWay = yaw <= 60.0f || yaw >= 300.0f;
      ASSERT_TRUE(shortWay) << "from " << c.from << ": yaw " << yaw << " at frame " << frame;
    }
    EXPECT_FLOAT_EQ(g_orbitCamera.yaw, target);
  }
}

TEST_F(GarageCamera, TheGlideScalesWithTheFrameFactorAndStopsWithIt) {
  g_orbitCamera.yaw = 200.0f;
  g_timeScale = 0.0f;
  ApplyGarageCameraPreset(ScreenId::MainMenu);
  EXPECT_EQ(g_orbitCamera.yaw, 200.0f);
  g_timeScale = 1.0f;
  ApplyGarageCameraPreset(ScreenId::MainMenu);
  EXPECT_NEAR(g_orbitCamera.yaw, 200.0f + 0.06f * 97.0f, 1e-3f) << "6 % of the remaining angle";
  g_orbitCamera.yaw = 296.99f;
  ApplyGarageCameraPreset(ScreenId::MainMenu);
  EXPECT_EQ(g_orbitCamera.yaw, 297.0f) << "the smallest step still lands";
}

// The left button zooms in only when no widget is under the mouse and the screen is settled; the
// right button zooms out whenever the screen is settled; a drag with either turns the camera in
// every case.
TEST_F(GarageCamera, ButtonsZoomOnlyOnASettledScreenWhileDragsAlwaysTurn) {
  const struct {
    bool left, right, mouseFree;
    float fade;
    bool pending;
    float zoomChange;
    const char* what;
  } cases[] = {
      {true, false, true, 1.0f, false, -0.025f, "left zooms in"},
      {false, true, true, 1.0f, false, 0.025f, "right zooms out"},
      {true, false, false, 1.0f, false, 0.0f, "left over a widget"},
      {false, true, false, 1.0f, false, 0.025f, "right over a widget"},
      {true, false, true, 0.9f, false, 0.0f, "left during a fade"},
      {false, true, true, 0.9f, false, 0.0f, "right during a fade"},
      {true, false, true, 1.0f, true, 0.0f, "left with a change pending"},
  };
  for (const auto& c : cases) {
    SetUp();
    g_orbitCamera.zoom = 2.0f;
    g_mouseLeftDown = c.left;
    g_mouseRightDown = c.right;
    g_orbitMouseFree = c.mouseFree;
    g_screenFade = c.fade;
    g_requestedScreen = c.pending ? ScreenId::Options : ScreenId::MainMenu;
    g_menuMouseX = 20;  // dragged 20 to the right since the anchor
    UpdateOrbitCameraInput();
    EXPECT_NEAR(g_orbitCamera.zoom, 2.0f + c.zoomChange, 1e-6f) << c.what;
    EXPECT_LT(g_orbitCamera.yaw, 315.0f) << c.what << ": the drag turns the camera";
    EXPECT_EQ(g_orbitDragAnchor.prevX, 20) << c.what;
    EXPECT_EQ(g_orbitMouseFree, 1) << c.what;
  }
}

TEST_F(GarageCamera, DragDirectionsAndTheirSpeedLimits) {
  g_mouseLeftDown = 1;
  g_orbitMouseFree = 0;  // no zoom: only the turn
  g_menuMouseX = 30;     // right: toward lower yaw
  g_menuMouseY = 40;     // down: the eye rises
  UpdateOrbitCameraInput();
  EXPECT_LT(g_orbitCamera.yawSpeed, 0.0f);
  EXPECT_GT(g_orbitCamera.pitchSpeed, 0.0f);
  EXPECT_LT(g_orbitCamera.yaw, 315.0f);
  EXPECT_GT(g_orbitCamera.pitch, 12.0f);
  g_menuMouseX = -5000;  // a long way left: the speed stops at 1
  g_menuMouseY = -5000;
  UpdateOrbitCameraInput();
  EXPECT_LE(g_orbitCamera.yawSpeed, 1.0f);
  EXPECT_GT(g_orbitCamera.yawSpeed, 0.9f);
  EXPECT_GE(g_orbitCamera.pitchSpeed, -1.0f);
  for (int i = 0; i < 200; ++i) UpdateOrbitCameraInput();
  EXPECT_EQ(g_orbitCamera.pitch, kOrbitPitchMin) << "pitch stays in 5..23";
}

TEST_F(GarageCamera, AReleasedSpinCoastsOutAndStops) {
  g_orbitCamera.yawSpeed = 1.0f;
  UpdateOrbitCameraInput();
  EXPECT_NEAR(g_orbitCamera.yawSpeed, 0.97f, 1e-6f) << "3 % a frame factor";
  EXPECT_NEAR(g_orbitCamera.yaw, 315.0f + 0.65f * 0.97f, 1e-4f);
  int frames = 1;
  while (g_orbitCamera.yawSpeed != 0.0f && frames < 1000) {
    UpdateOrbitCameraInput();
    ++frames;
  }
  EXPECT_EQ(g_orbitCamera.yawSpeed, 0.0f);
  EXPECT_GT(frames, 100) << "it coasts, not stops";
  EXPECT_LT(frames, 200);
  const float stoppedAt = g_orbitCamera.yaw;
  UpdateOrbitCameraInput();
  EXPECT_EQ(g_orbitCamera.yaw, stoppedAt);
  EXPECT_EQ(g_orbitCamera.viewYaw, stoppedAt);
}

TEST_F(GarageCamera, ZoomStaysInItsRangeWhicheverButtonIsHeld) {
  g_mouseLeftDown = 1;
  for (int i = 0; i < 400; ++i) UpdateOrbitCameraInput();
  EXPECT_EQ(g_orbitCamera.zoom, 0.0f);
  g_mouseLeftDown = 0;
  g_mouseRightDown = 1;
  for (int i = 0; i < 400; ++i) UpdateOrbitCameraInput();
  EXPECT_EQ(g_orbitCamera.zoom, kOrbitZoomMax);
}

}  // namespace
