#include "render/racer_cars.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/data_files.h"
#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/checkpoint_gate.h"
#include "render/exhaust_effects.h"
#include "render/garage_scene.h"
#include "render/lamp_sprites.h"
#include "render/lighting.h"
#include "render/race_scene.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/view_frustum.h"

namespace {

// [SECTION] Part transforms, built as the GL matrix calls would build them.

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = sum;
    }
  return r;
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

// A rotation by degrees about one axis (0 x, 1 y, 2 z), as glRotatef makes it.
Matrix4 Rotation(float degrees, int axis) {
  const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane the rotation turns
  Matrix4 m;
  m.m[a * 4 + a] = c;
  m.m[b * 4 + b] = c;
  m.m[a * 4 + b] = s;   // column a, row b
  m.m[b * 4 + a] = -s;  // column b, row a
  return m;
}

void ActiveUnit(int unit) {
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

const ShaderEntryPoints& Sh() { return g_shaderEntryPoints; }

// The wheel base of a car's model; a model number outside the catalogue takes the last record's.
void WheelBase(int slot, float* front, float* rear) {
  const int row = std::clamp<int>(g_cars[slot].model, 0, kCatalogueSize - 1);
  *front = g_carWheelBase[row][0];
  *rear = g_carWheelBase[row][1];
}

// Lights the part in its own frame (car matrix times part transform), then leaves the same frame
// over the race camera current with the Light uniforms uploaded. The caller pops the matrix.
void BeginPart(const Matrix4& car, const Matrix4& part) {
  const Matrix4 model = Multiply(car, part);
  g_captureMatrix = model;
  UpdateEyeSpaceLights();
  glPushMatrix();
  glMultMatrixf(model.m);
  SetLightingUniforms(ShaderId::Light);
}

// Units 2 and 1 hold the flat normal map and the reflection; unit 0 is left active.
void BindCarUnits() {
  ActiveUnit(2);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[1]);
  ActiveUnit(1);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_reflectionTex);
  ActiveUnit(0);
  glEnable(GL_TEXTURE_2D);
}

void ReleaseCarUnits() {
  ActiveUnit(2);
  glDisable(GL_TEXTURE_2D);
  ActiveUnit(1);
  glDisable(GL_TEXTURE_2D);
  ActiveUnit(0);
  glEnable(GL_TEXTURE_2D);
}

// [SECTION] Culling

// A distance from the car's origin that holds everything the car draws: the body, lamps and glass
// lifted on it, and each wheel with its support and brake disc at its mount, however far down.
float CarReach(int slot) {
  float front = 0.0f, rear = 0.0f;
  WheelBase(slot, &front, &rear);
  float drop = 0.0f;
  for (int w = 0; w < kWheelCount; ++w) drop = std::max(drop, std::fabs(g_cars[slot].wheelDropDraw[w]));
  const float x = std::max(std::fabs(front), std::fabs(rear)) * kWheelBaseFactor;
  const float y = kWheelMountHeight + kWheelLift + drop;
  const float mount = std::sqrt(x * x + y * y + kWheelTrack * kWheelTrack);
  const float part = std::max({ModelReach(g_carWheelModels[slot]) * kWheelScale, ModelReach(g_modelWheelSupport), 0.6f});
  const float body = std::max({ModelReach(g_carModels[slot]), ModelReach(g_carOptikaModels[slot]),
                               ModelReach(g_carGlassModels[slot])}) +
                     kBodyLift;
  return std::max(body, mount + part);
}

// The racing cars of slots first to end - 1 to draw in this pass: all of them without the frame's
// savings; the other slots are false.
void FindCarsInView(bool inView[kRaceCarCount], int first = 0, int end = kRaceCarCount) {
  FrustumPlanes planes;
  CurrentViewPlanes(planes);
  for (int slot = 0; slot < kRaceCarCount; ++slot)
    inView[slot] = slot >= first && slot < end &&
                   (!g_raceFrameSavings || ReachInView(planes, g_carMatrixDraw[slot], CarReach(slot)));
}

// [SECTION] The passes

void DrawCarMain(int slot) {
  const Car& car = g_cars[slot];
  const Matrix4& matrix = g_carMatrixDraw[slot];
  float front = 0.0f, rear = 0.0f;
  WheelBase(slot, &front, &rear);
  const float steer = car.steerSmoothed;
  // The body first: the wheels' hidden parts in the arches are then turned away by the depth
  // test before they are shaded.
  const auto drawBody = [&] {
    BeginPart(matrix, Translation(0.0f, kBodyLift, 0.0f));
    if (g_carModels[slot]) g_carModels[slot]->DrawBumpedOverride(kModelOwnTexture);
    if (g_carOptikaModels[slot]) g_carOptikaModels[slot]->DrawCarBody(car.headlight, car.braking, car.reversing);
    glPopMatrix();
  };
  if (g_raceFrameSavings) drawBody();
  static constexpr int kWheelOrder[kWheelCount] = {2, 3, 0, 1};
  for (int w : kWheelOrder) {
    const float drop = car.wheelDropDraw[w];
    if (const SbmModel* wheel = g_carWheelModels[slot]) {
      BeginPart(matrix, WheelPartTransform(w, front, rear, drop, steer, car.wheelSpinDraw[w], true));
      glScalef(kWheelScale, kWheelScale, kWheelScale);  // after the capture: the lights stay unscaled
      wheel->DrawBumpedOverride(kModelOwnTexture);
      glScalef(1.0f / kWheelScale, 1.0f / kWheelScale, 1.0f / kWheelScale);
      DrawBrakeDisc(slot);
      glPopMatrix();
    }
    if (g_modelWheelSupport) {
      BeginPart(matrix, WheelPartTransform(w, front, rear, drop, steer, 0.0f, false));
      g_modelWheelSupport->DrawBumpedOverride(kModelOwnTexture);
      glPopMatrix();
    }
  }
  if (!g_raceFrameSavings) drawBody();
}

void DrawMainPass(int first, int end) {
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  Sh().glUseProgramObjectARB(g_lightProgram);
  Sh().glUniform1fARB(g_lightUniforms.GlassNow, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.GlassAlpha, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.LightNow, 0.0f);
  BindCarUnits();
  bool inView[kRaceCarCount];
  FindCarsInView(inView, first, end);
  for (int slot = 0; slot < kRaceCarCount; ++slot)
    if (inView[slot]) DrawCarMain(slot);
  ReleaseCarUnits();
  Sh().glUseProgramObjectARB(0);
}

void DrawNearPass() {
  const ShaderUniforms& u = g_lightUniforms;
  Sh().glUseProgramObjectARB(g_lightProgram);
  BindCarUnits();
  bool inView[kRaceCarCount];
  FindCarsInView(inView);
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const SbmModel* glass = g_carGlassModels[slot];
    if (!glass || !inView[slot]) continue;
    BeginPart(g_carMatrixDraw[slot], Translation(0.0f, kBodyLift, 0.0f));
    Sh().glUniform1fARB(u.LightNow, 0.0f);
    Sh().glUniform1fARB(u.RefInt, 0.5f);
    Sh().glUniform1fARB(u.GlassNow, 1.0f);
    Sh().glUniform1fARB(u.GlassAlpha, 1.0f);
    glass->DrawBumpedOverride(kModelOwnTexture);
    Sh().glUniform1fARB(u.GlassNow, 0.0f);
    Sh().glUniform1fARB(u.GlassAlpha, 0.0f);
    Sh().glUniform1fARB(u.RefInt, 0.0f);
    glPopMatrix();
  }
  Sh().glUseProgramObjectARB(0);
  ReleaseCarUnits();
}

// The forward axis of a draw matrix, unit length; a zero axis stays zero.
neV3 ForwardAxis(const Matrix4& m) {
  const float length = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2]);
  const float k = length > 0.0f ? 1.0f / length : 0.0f;
  return neV3::Make(m.m[0] * k, m.m[1] * k, m.m[2] * k);
}

// How far from its car's origin a lamp sprite can reach: the farthest of its lamp points, plus the
// step toward the eye, the sprite's corners and the police light bar, all well within 5.
template <std::size_t N>
float LampReach(const float (&points)[N][3]) {
  float farthest = 0.0f;
  for (const float* p : points) farthest = std::max(farthest, p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  return std::sqrt(farthest) + 5.0f;
}

void DrawOverlayPass() {
  DrawExhaustEffects();
  DrawCheckpointGate();
  // With the frame's savings a car wholly outside the view sends none of its lamp sprites. A
  // police car is always drawn: its light bar's blink advances as it draws.
  FrustumPlanes planes;
  if (g_raceFrameSavings) CurrentViewPlanes(planes);
  const auto inView = [&](const Matrix4& m, float reach) {
    return !g_raceFrameSavings || ReachInView(planes, m, reach);
  };
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    g_lampCarMatrix = g_carMatrixDraw[slot];
    const int row = LampRowOfModel(g_cars[slot].model);
    if (row >= 0 && row < kOpticaRows && !IsPoliceModel(g_cars[slot].model) &&
        !inView(g_lampCarMatrix, LampReach(g_optica[row])))
      continue;
    DrawCarLightFlares(ForwardAxis(g_lampCarMatrix), slot, true);
  }
  if (g_settings.cityTraffic > 0) {
    const int count = std::clamp<int>(g_extraVehicleCount, 0, kCityCarCount);
    for (int k = 0; k < count; ++k) {
      g_lampCarMatrix = g_trafficMatrixDraw[k];
      const int row = g_cityCars[k].kind;
      if (row >= 0 && row < kCityCarLampRows && !inView(g_lampCarMatrix, LampReach(g_cityCarLampOffsets[row])))
        continue;
      DrawCarLightFlares(ForwardAxis(g_lampCarMatrix), k, false);
    }
  }
}

}  // namespace

Matrix4 WheelPartTransform(int wheel, float frontBase, float rearBase, float drop, float steer, float spinDegrees,
                           bool withSpin) {
  const bool frontWheel = wheel < 2;
  const bool rightWheel = wheel % 2 == 0;
  const float x = frontWheel ? frontBase * kWheelBaseFactor : -rearBase * kWheelBaseFactor;
  Matrix4 m = Translation(x, kWheelMountHeight - drop + kWheelLift, rightWheel ? kWheelTrack : -kWheelTrack);
  m = Multiply(m, Rotation(rightWheel ? -kWheelCamber : kWheelCamber, 0));
  if (frontWheel) m = Multiply(m, Rotation(steer * kSteerDegreesPerRadian, 1));
  if (withSpin) m = Multiply(m, Rotation(spinDegrees, 2));
  if (!rightWheel) m = Multiply(m, Rotation(-180.0f, 0));
  return m;
}

void DrawRacerCarsMain(int first, int end) { DrawMainPass(first, end); }

void DrawRacerCars(ScenePass pass) {
  switch (pass) {
    case ScenePass::Main:
      DrawMainPass(0, kRaceCarCount);
      break;
    case ScenePass::Near:
      DrawNearPass();
      break;
    case ScenePass::Overlay:
      DrawOverlayPass();
      break;
  }
}
