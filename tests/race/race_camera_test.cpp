// The race camera of the worker's step: the chase camera behind the player's car, the bumper
// camera that C switches to and back, and the sound listener at the frame's camera.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "game/hot_keys.h"
#include "net/lan.h"
#include "platform/virtual_keys.h"
#include "race/car.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"

namespace {

constexpr float kPi = 3.14159265f;

// The player's car at (x, y, z) heading `heading` (about +y from +x toward -z), in both the
// step's and the frame's matrix.
void PlacePlayer(float x, float y, float z, float heading) {
  Matrix4 m;
  m[0] = std::cos(heading);
  m[2] = -std::sin(heading);
  m[8] = std::sin(heading);
  m[10] = std::cos(heading);
  m[12] = x;
  m[13] = y;
  m[14] = z;
  g_carMatrixSim[0] = m;
  g_carMatrixDraw[0] = m;
}

neV3 Forward(float heading) { return neV3::Make(std::cos(heading), 0, -std::sin(heading)); }

class RaceCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    g_netRole = NetRole::Offline;
    g_settings.soundOn = 0;
    g_raceOver = 0;
    g_cameraMode = 0;
    g_timeScale = 1.0f;
    g_timeScaleDraw = 1.0f;
    g_camSwayPhase = 0.0f;
    g_camDirDraw = neV3::Make(1, 0, 0);
    Car& player = g_cars[0];
    player.velocity = neV3::Make(0, 0, 0);
    player.speedFactorDraw = 0;
    player.nitroFlameDraw = 0;
    player.recoveryFlashDraw = 0;
    player.backfire = 0;
    player.steer = 0;
  }
  void TearDown() override {
    g_cameraMode = 0;
    for (auto& key : g_keys) key = 0;
    g_inputLatch = 0;
  }
  // A steady chase: the camera's heading already is the car's.
  static void SettleBehind(float heading) {
    const neV3 f = Forward(heading);
    g_camHeading = CameraHeading{f[0], f[2]};
    g_camTargetHeading = g_camHeading;
  }
};

TEST_F(RaceCamera, ChaseCameraSitsBehindAndAboveTheCarWhateverItsHeading) {
  for (float heading : {0.0f, 0.5f * kPi, 1.2f * kPi, -0.3f}) {
    PlacePlayer(10, 2, -40, heading);
    SettleBehind(heading);
    UpdateRaceCamera(0, 0);
    const neV3 car = neV3::Make(10, 2, -40), f = Forward(heading);
    const neV3 expectedEye = car - 8.5f * f + neV3::Make(0, 1.6f, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(g_camEye[i], expectedEye[i], 1e-4f) << heading;
      EXPECT_NEAR(g_camTarget[i], (car + 8.0f * f)[i], 1e-4f) << heading;
    }
    // It looks forward and a little down at the car, swayed only slightly.
    EXPECT_NEAR(g_camDir.Dot(f), 1.0f, 0.02f) << heading;
    EXPECT_LT(g_camDir[1], 0.0f) << heading;
  }
}

TEST_F(RaceCamera, ChaseCameraSwingsRoundWhenTheCarTurns) {
  PlacePlayer(0, 0, 0, 0.0f);
  SettleBehind(0.0f);
  UpdateRaceCamera(0, 0);
  // The car turns a quarter to the left; the camera lags, then ends behind it again.
  PlacePlayer(0, 0, 0, 0.5f * kPi);
  UpdateRaceCamera(0, 0);
  EXPECT_LT(g_camEye[0], -8.0f) << "one step later the camera is still mostly behind the old heading";
  for (int step = 0; step < 600; ++step) UpdateRaceCamera(0, 0);
  EXPECT_NEAR(g_camEye[0], 0.0f, 0.2f);
  EXPECT_NEAR(g_camEye[2], 8.5f, 0.2f);  // behind a car heading along -z
  EXPECT_NEAR(g_camHeading.x, 0.0f, 0.02f);
  EXPECT_NEAR(g_camHeading.z, -1.0f, 0.02f);

  // A gap leaves the heading where it is; the longest counted frame turns it on.
  PlacePlayer(0, 0, 0, 0.0f);
  const CameraHeading before = g_camHeading;
  g_timeScale = 0.0f;
  UpdateRaceCamera(0, 0);
  EXPECT_EQ(g_camHeading.x, before.x);
  EXPECT_EQ(g_camHeading.z, before.z);
  g_timeScale = 10.0f;
  UpdateRaceCamera(0, 0);
  EXPECT_GT(g_camHeading.x, before.x);
}

TEST_F(RaceCamera, CSwitchesToTheBumperCameraAndBack) {
  g_requestedScreen = ScreenId::Race;
  g_inputLatch = 0;
  const float heading = 0.25f * kPi;
  PlacePlayer(5, 1, 5, heading);
  SettleBehind(heading);
  const neV3 car = neV3::Make(5, 1, 5), f = Forward(heading);

  auto pressC = [] {
    g_keys[VkLetter('C')] = 1;
    ProcessHotKeys();
    ProcessHotKeys();  // held: acts once
    g_keys[VkLetter('C')] = 0;
    ProcessHotKeys();  // released: the latch opens again
  };

  pressC();
  ASSERT_EQ(g_cameraMode, 1);
  UpdateRaceCamera(0, 0);
  const neV3 eye = car + 0.9f * f + neV3::Make(0, 1.25f, 0), target = car + 4.5f * f + neV3::Make(0, 1.05f, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(g_camEye[i], eye[i], 1e-4f);
    EXPECT_NEAR(g_camTarget[i], target[i], 1e-4f);
  }

  pressC();
  ASSERT_EQ(g_cameraMode, 0);
  UpdateRaceCamera(0, 0);
  EXPECT_LT((g_camEye - car).Dot(f), -8.0f) << "back behind the car";
}

TEST_F(RaceCamera, TheListenerStandsAtTheFramesCameraWithThePlayersVelocity) {
  ASSERT_TRUE(OpenSoundDevice());
  PlacePlayer(0, 0, 0, 0.0f);
  SettleBehind(0.0f);
  g_cars[0].velocity = neV3::Make(12, 0, -3);
  // Two frames: each step places the listener at the camera of the frame being drawn.
  for (int frame = 0; frame < 2; ++frame) {
    PlacePlayer(20.0f * static_cast<float>(frame), 0, 0, 0.0f);
    UpdateRaceCamera(0, 0);
    g_camEyeDraw = g_camEye;  // the frame's copy, as the race frame takes it
    g_camDirDraw = g_camDir;
    UpdateRaceCamera(0, 0);
    ALfloat position[3], velocity[3], orientation[6];
    alGetListener3f(AL_POSITION, &position[0], &position[1], &position[2]);
    alGetListener3f(AL_VELOCITY, &velocity[0], &velocity[1], &velocity[2]);
    alGetListenerfv(AL_ORIENTATION, orientation);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(position[i], g_camEyeDraw[i]) << frame;
      EXPECT_FLOAT_EQ(velocity[i], g_cars[0].velocity[i]) << frame;
      EXPECT_FLOAT_EQ(orientation[i], g_camDirDraw[i]) << frame;
    }
    EXPECT_FLOAT_EQ(orientation[4], 1.0f);
  }
  CloseSoundDevice();
}

}  // namespace
