#include "render/city_car_drawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/lighting.h"
#include "render/race_scene.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/view_frustum.h"

namespace {

constexpr float kWheelScale[kCityCarKindCount] = {1.05f, 1.5f};
constexpr float kWheelBaseScale = 0.77f / 1.67f;
constexpr float kWheelTrack = 1.37f;   // the wheel centres' distance from the middle, either side
constexpr float kWheelHeight = 0.47f;  // a wheel centre over the car's origin at no compression
constexpr float kBodyLift = 0.05f;
constexpr float kSteerDegrees = 57.324f;
constexpr float kLampScale = 0.45f;

const ShaderEntryPoints& Sh() { return g_shaderEntryPoints; }

void LightUniform(GLint location, float value) { Sh().glUniform1fARB(location, value); }

void Unit(GLenum unit) { g_multitextureEntryPoints.glActiveTextureARB(unit); }

// The Light program with the flat normal map on unit 2 and the reflection on unit 1.
void BeginLightPass() {
  Sh().glUseProgramObjectARB(g_lightProgram);
  Unit(GL_TEXTURE2_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[1]);
  Unit(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_reflectionTex);
  Unit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
}

void EndLightPass() {
  Unit(GL_TEXTURE2_ARB);
  glDisable(GL_TEXTURE_2D);
  Unit(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  Unit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  Sh().glUseProgramObjectARB(0);
}

// The model frame the drawing is about to use, handed to the lighting: the current modelview
// (the camera's view times that frame) must already hold it, multiplied onto the view.
template <class MultiplyFrame>
void LightFrame(MultiplyFrame multiply) {
  glPushMatrix();
  glLoadIdentity();
  multiply();
  glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m);
  UpdateEyeSpaceLights();
  glPopMatrix();
}

const SbmModel* BodyModel(SbmModel* const (&models)[kCityCarTypeCount], const CityCarLook& look, int kind) {
  const int variant = std::clamp(look.variant, 0, 1);
  return models[kind + 2 * variant];
}

void DrawWheels(const CityCarLook& look, int kind, const Matrix4& w) {
  const float s = kWheelScale[kind];
  const float frontX = g_cityCarWheelBase[kind][0] * kWheelBaseScale;
  const float rearX = -(g_cityCarWheelBase[kind][1] * kWheelBaseScale);
  struct Wheel {
    int index;
    bool front;
    float z;
  };
  // Rear +z, rear -z, front +z, front -z. The -z wheels are the same models turned over, so that
  // their outer face looks out on that side too.
  const Wheel wheels[4] = {{2, false, kWheelTrack}, {3, false, -kWheelTrack}, {0, true, kWheelTrack}, {1, true, -kWheelTrack}};
  for (const Wheel& wheel : wheels) {
    const SbmModel* model = g_cityWheelModels[2 * kind + (wheel.front ? 0 : 1)];
    if (!model) continue;
    const float y = kWheelHeight - look.wheelCompression[wheel.index] + (s - 1.0f) / 2.0f;
    auto frame = [&] {
      glMultMatrixf(w.m);
      glTranslatef(wheel.front ? frontX : rearX, y, wheel.z);
      if (wheel.front) glRotatef(look.steering * kSteerDegrees, 0, 1, 0);
      glRotatef(look.wheelSpin[wheel.index], 0, 0, 1);
      if (wheel.z < 0) glRotatef(-180.0f, 1, 0, 0);
    };
    LightFrame(frame);
    glPushMatrix();
    frame();
    SetLightingUniforms(ShaderId::Light);
    LightUniform(g_lightUniforms.RefInt, 0.0f);  // wheels show no reflection
    glScalef(s, s, s);
    model->DrawBumpedOverride(kModelOwnTexture);
    glScalef(1.0f / s, 1.0f / s, 1.0f / s);
    glPopMatrix();
  }
}

// A distance from the city car's origin that holds everything it draws: the body, lamps and
// glass lifted on it, and each wheel at its mount, however far its spring is compressed.
float CityCarReach(const CityCarLook& look, int kind) {
  const float s = kWheelScale[kind];
  float compression = 0.0f;
  for (float c : look.wheelCompression) compression = std::max(compression, std::fabs(c));
  const float x = std::max(std::fabs(g_cityCarWheelBase[kind][0]), std::fabs(g_cityCarWheelBase[kind][1])) * kWheelBaseScale;
  const float y = kWheelHeight + compression + std::fabs(s - 1.0f) / 2.0f;
  const float wheel = std::max(ModelReach(g_cityWheelModels[2 * kind]), ModelReach(g_cityWheelModels[2 * kind + 1])) * s;
  const float body = std::max({ModelReach(BodyModel(g_cityCarModels, look, kind)),
                               ModelReach(BodyModel(g_cityOptikaModels, look, kind)),
                               ModelReach(BodyModel(g_cityGlassModels, look, kind))}) +
                     kBodyLift;
  return std::max(body, std::sqrt(x * x + y * y + kWheelTrack * kWheelTrack) + wheel);
}

// The city cars to draw in this pass: those that exist, and with the frame's savings only those
// that can reach the view.
void FindCityCarsToDraw(bool draw[kCityCarCount]) {
  FrustumPlanes planes;
  CurrentViewPlanes(planes);
  for (int i = 0; i < kCityCarCount; ++i) {
    const CityCarLook& look = g_cityCars[i].lookDraw;
    const int kind = std::clamp(look.kind, 0, kCityCarKindCount - 1);
    draw[i] = look.exists &&
              (!g_raceFrameSavings || ReachInView(planes, g_trafficMatrixDraw[i], CityCarReach(look, kind)));
  }
}

void DrawMainPass() {
  BeginLightPass();
  bool draw[kCityCarCount];
  FindCityCarsToDraw(draw);
  LightUniform(g_lightUniforms.GlassNow, 0.0f);
  LightUniform(g_lightUniforms.GlassAlpha, 0.0f);
  LightUniform(g_lightUniforms.LightNow, 0.0f);
  for (int i = 0; i < kCityCarCount; ++i) {
    const CityCarLook& look = g_cityCars[i].lookDraw;
    if (!draw[i]) continue;
    const int kind = std::clamp(look.kind, 0, kCityCarKindCount - 1);
    const Matrix4& w = g_trafficMatrixDraw[i];
    DrawWheels(look, kind, w);

    auto frame = [&] {
      glMultMatrixf(w.m);
      glTranslatef(0, kBodyLift, 0);
    };
    LightFrame(frame);
    glPushMatrix();
    frame();
    SetLightingUniforms(ShaderId::Light);  // RefInt 1: the body reflects the city
    if (const SbmModel* body = BodyModel(g_cityCarModels, look, kind)) body->DrawBumpedOverride(kModelOwnTexture);
    if (const SbmModel* lamps = BodyModel(g_cityOptikaModels, look, kind))
      lamps->DrawCarBody(kLampScale * look.headlightLevel, kLampScale * look.leftIndicatorLevel,
                         kLampScale * look.rightIndicatorLevel);
    glPopMatrix();
  }
  EndLightPass();
}

void DrawNearPass() {
  BeginLightPass();
  bool draw[kCityCarCount];
  FindCityCarsToDraw(draw);
  const ShaderUniforms& u = g_lightUniforms;
  for (int i = 0; i < kCityCarCount; ++i) {
    const CityCarLook& look = g_cityCars[i].lookDraw;
    if (!draw[i]) continue;
    const int kind = std::clamp(look.kind, 0, kCityCarKindCount - 1);
    const Matrix4& w = g_trafficMatrixDraw[i];
    auto frame = [&] {
      glMultMatrixf(w.m);
      glTranslatef(0, kBodyLift, 0);
    };
    LightFrame(frame);
    glPushMatrix();
    frame();
    SetLightingUniforms(ShaderId::Light);
    LightUniform(u.LightNow, 0.0f);
    LightUniform(u.RefInt, 0.5f);
    LightUniform(u.GlassNow, 1.0f);
    LightUniform(u.GlassAlpha, 1.0f);
    if (const SbmModel* glass = BodyModel(g_cityGlassModels, look, kind)) glass->DrawBumpedOverride(kModelOwnTexture);
    LightUniform(u.GlassNow, 0.0f);
    LightUniform(u.GlassAlpha, 0.0f);
    LightUniform(u.RefInt, 0.0f);
    glPopMatrix();
  }
  EndLightPass();
}

}  // namespace

void DrawCityCars(ScenePass pass) {
  if (pass == ScenePass::Main)
    DrawMainPass();
  else if (pass == ScenePass::Near)
    DrawNearPass();
}
