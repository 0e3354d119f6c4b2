// The race camera.
//
// [SECTION] The camera
// [SECTION] Listener and race sounds
// [SECTION] Street-object impacts
#include "race/race_camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/object_placement.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "race/vector_rotations.h"

Shared<std::int32_t> g_cameraMode{0};
CameraHeading g_camTargetHeading;
CameraHeading g_camHeading;
neV3 g_camEye = neV3::Make(0, 0, 0);
neV3 g_camTarget = neV3::Make(0, 0, -1);
neV3 g_camDir = neV3::Make(0, 0, -1);
neV3 g_camUp = neV3::Make(0, 1, 0);
neV3 g_camUpRaw = neV3::Make(0, 1, 0);
float g_camSwayPhase = 0.0f;

namespace {

constexpr float kPi = 3.14159265f;

neV3 Translation(const Matrix4& m) { return neV3::Make(m[12], m[13], m[14]); }
neV3 FirstColumn(const Matrix4& m) { return neV3::Make(m[0], m[1], m[2]); }

// Moves value toward target by the difference times rate, once it is more than `dead` away.
void Approach(float& value, float target, float rate, float dead) {
  const float difference = target - value;
  if (difference > dead)
    value += std::fabs(difference) * rate;
  else if (-difference > dead)
    value -= std::fabs(difference) * rate;
}

// The gearbox backfire pushes the chase camera back, only at low speed.
float BackfireKick(const Car& player, float speedFactor) {
  const float m = std::max(V3Length(player.velocity), 15.0f);
  const float k = std::max((30.0f - m) * 0.06666f, 0.0f);
  const float a = 0.2f * k * (0.5f * speedFactor + 1.0f);
  const float b = player.backfire;
  if (b > 1.5f && b < 2.0f) return std::sin(kPi * b) * a;
  if (b > 0.5f && b < 1.5f) return std::sin((b - 0.5f) * -1.5707964f) * a;
  return 0.0f;
}

void PlaceSound(SoundSource& sound, const neV3& at, const neV3& velocity) {
  sound.SetPositionVelocity(at[0], at[1], at[2], velocity[0], velocity[1], velocity[2]);
}

// An impact sound follows its body, louder the faster the body moves.
float ImpactGain(const neV3& velocity) {
  float g = 0.075f * V3Length(velocity) + 0.15f;
  if (g < 0.225f) g = 0.0f;
  if (g > 1.0f) g = 1.0f;
  return g;
}

// [SECTION] The camera

void ComputeCamera() {
  const Car& player = g_cars[0];
  neV3 p = Translation(g_carMatrixSim[0]);
  neV3 forward = FirstColumn(g_carMatrixSim[0]);
  forward[1] = 0.0f;
  forward = V3Normalized(forward);
  const float sf = player.speedFactorDraw;
  const bool over = g_raceOver != 0;

  if (player.recoveryFlashDraw > 0.95f) {
    g_camTargetHeading = CameraHeading{forward[0], forward[2]};
    g_camHeading = CameraHeading{3.0f * forward[0], 3.0f * forward[2]};
  }
  g_camSwayPhase += 0.01f * g_timeScaleDraw;

  // After the finish the camera looks back at the car from ahead and to one side.
  neV3 wanted = forward;
  if (over) {
    p[1] -= 0.2f;
    wanted = -forward;
    RotateAboutY(wanted, 0.7853982f);
  }
  g_camTargetHeading = CameraHeading{wanted[0], wanted[2]};

  const float ts = g_timeScale;
  if (!IsGapFrame(ts)) {
    Approach(g_camHeading.x, g_camTargetHeading.x, 0.017f * ts, 0.01f);
    Approach(g_camHeading.z, g_camTargetHeading.z, 0.017f * ts, 0.01f);
  }

  const float kick = BackfireKick(player, sf);
  if (g_cameraMode == 1) {
    const neV3 d = V3Normalized(FirstColumn(g_carMatrixDraw[0]));
    const float e = 0.18f * sf * (2.0f * player.nitroFlameDraw + 1.0f) + 0.9f;
    g_camEye = p + e * d + neV3::Make(0, 1.25f, 0);
    g_camTarget = p + 4.5f * d + neV3::Make(0, 1.05f, 0);
  } else {
    const CameraHeading h = g_camHeading;
    const float d = 8.5f - sf + kick;
    g_camEye = neV3::Make(p[0] - d * h.x, p[1] + 1.6f, p[2] - d * h.z);
    g_camTarget = neV3::Make(p[0] + 8.0f * h.x, p[1], p[2] + 8.0f * h.z);
  }
  g_camDir = V3Normalized(g_camTarget - g_camEye);

  // A slow sway, not normalised again: its turns keep the length.
  const float phase = g_camSwayPhase;
  const float amplitude = over ? 0.025f : 0.015f;
  RotateAboutY(g_camDir, std::sin(kPi * std::sin(0.28f * phase)) * amplitude);
  RotateAboutX(g_camDir, std::sin(kPi * std::sin(0.8f * phase)) * amplitude);
  RotateAboutZ(g_camDir, std::sin(kPi * std::sin(0.55f * phase)) * amplitude);

  // Roll into the turn, only above speed 10 and with the steering past 0.1 either way.
  g_camUpRaw = neV3::Make(0, 1, 0);
  const float s = std::clamp(V3Length(player.velocity), 10.0f, 30.0f);
  const float rollScale = (s - 10.0f) * 0.05f;
  const float sign = player.steer > 0.1f ? 1.0f : (player.steer < -0.1f ? -1.0f : 0.0f);
  const float r = 0.125f * rollScale * sign;
  RotateAboutX(g_camUpRaw, r * g_camDirDraw[0]);
  RotateAboutZ(g_camUpRaw, r * g_camDirDraw[2]);
  g_camUpRaw = V3Normalized(g_camUpRaw);
  for (int i = 0; i < 3; ++i) Approach(g_camUp[i], g_camUpRaw[i], 0.01f * ts, 0.0f);
}

// [SECTION] Listener and race sounds

void PlaceListenerAndSounds(int car) {
  const int listenerCar = std::clamp(car, 0, kCarCount - 1);
  const neV3 v = g_cars[listenerCar].velocity;
  const float position[3] = {g_camEyeDraw[0], g_camEyeDraw[1], g_camEyeDraw[2]};
  const float velocity[3] = {v[0], v[1], v[2]};
  const float at[3] = {g_camDirDraw[0], g_camDirDraw[1], g_camDirDraw[2]};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  PlaceListener(position, velocity, at, up);

  for (int i = 0; i < kRaceCarCount; ++i) {
    const neV3 carAt = Translation(g_carMatrixDraw[i]);
    const neV3 carVelocity = g_cars[i].velocity;
    if (i == 0) {
      for (SoundSource& layer : g_sndEngine) PlaceSound(layer, carAt, carVelocity);
      for (SoundSource* s : {&g_sndGear, &g_sndNitro, &g_sndWind, &g_sndFriction, &g_sndCr[0], &g_sndCr[1]})
        PlaceSound(*s, carAt, carVelocity);
      if (g_netState.cars[0].checkpointEvent != 0) {
        PlaceSound(g_sndPoint, carAt, carVelocity);
        if (g_settings.soundOn) g_sndPoint.Play();
      }
    } else {
      PlaceSound(g_sndRivalEngine[i - 1], carAt, carVelocity);
    }
    PlaceSound(g_sndSt[i], carAt, carVelocity);
  }
}

// [SECTION] Street-object impacts

// Offline and on a host: each impact sound follows the body that made it until it ends, and the
// state packet's table says which are playing.
void FollowImpactsAndPublish() {
  for (int r = 0; r < kCrashBankRows; ++r)
    for (int c = 0; c < kCrashBankColumns; ++c) {
      ImpactSound& impact = g_impactSounds[r][c];
      SoundSource& sound = g_sndCrashBank[r][c];
      if (impact.active) {
        if (!impact.body) {
          impact.active = 0;
        } else if (sound.IsPlaying()) {
          const neV3 velocity = impact.body->GetVelocity();
          PlaceSound(sound, impact.body->GetPos(), velocity);
          sound.SetGain(ImpactGain(velocity));
        } else {
          impact.active = 0;
        }
      }
      NetCrashSound& entry = g_netState.crashSounds[r][c];
      entry.playing = sound.IsPlaying() ? 1 : 0;
      entry.objectIndex = impact.objectNumber;
      entry.bodyIndex = impact.bodyIndex;
    }
}

// The body a received crash-sound entry names, or null when the numbers name none here.
neRigidBody* BodyOfEntry(const NetCrashSound& entry) {
  const int objects = std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity);
  if (entry.objectIndex < 0 || entry.objectIndex >= objects) return nullptr;
  if (entry.bodyIndex < 0 || entry.bodyIndex >= kStreetObjectBodies) return nullptr;
  return g_streetObjects[entry.objectIndex].bodies[entry.bodyIndex];
}

// On a client: the host's table starts the impact sounds, which then follow their bodies here.
void PlayReceivedImpacts() {
  for (int r = 0; r < kCrashBankRows; ++r)
    for (int c = 0; c < kCrashBankColumns; ++c) {
      const NetCrashSound& entry = g_netState.crashSounds[r][c];
      SoundSource& sound = g_sndCrashBank[r][c];
      if (entry.playing && !sound.IsPlaying() && g_settings.soundOn) sound.Play();
      if (!sound.IsPlaying()) continue;
      if (neRigidBody* body = BodyOfEntry(entry)) {
        const neV3 velocity = body->GetVelocity();
        PlaceSound(sound, body->GetPos(), velocity);
        sound.SetGain(ImpactGain(velocity));
      }
    }
}

}  // namespace

void UpdateRaceCamera(int car, int apply) {
  if (apply != 0) {
    const neV3 eye = g_camEyeDraw;
    const neV3 centre = g_camEyeDraw + g_camDirDraw;
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], g_camUpDraw[0], g_camUpDraw[1], g_camUpDraw[2]);
    return;
  }
  ComputeCamera();
  PlaceListenerAndSounds(car);
  if (g_netRole == NetRole::Client)
    PlayReceivedImpacts();
  else
    FollowImpactsAndPublish();
}
