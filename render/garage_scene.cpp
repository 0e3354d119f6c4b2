// The showroom behind the menus.
//
// Index: [SECTION] helpers · [SECTION] camera · [SECTION] first layer · [SECTION] second layer ·
//        [SECTION] composite · then RenderGarageScene and DrawBrakeDisc

#include "render/garage_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/input_state.h"
#include "core/model_loaders.h"
#include "core/sbm_model.h"
#include "core/screen_words.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "race/car.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "race/vector_rotations.h"
#include "render/car_shadows.h"
#include "render/flat_quads.h"
#include "render/garage_camera.h"
#include "render/lighting.h"
#include "render/post_processing.h"
#include "render/racer_cars.h"
#include "render/reflection_map.h"
#include "render/renderer_startup.h"
#include "render/scene_targets.h"
#include "render/shader_programs.h"
#include "render/street_light_glows.h"
#include "render/viewport.h"

float g_carSwapCurtain = 0.0f;
float g_garageSwayClock = 0.0f;
float g_garageGlowPulse = 0.0f;
bool g_garageSceneSavingsOff = false;

namespace {

// [SECTION] helpers

constexpr int kFloorNormalSlot = 2;     // TGA: the floor's normal map where its material has none
constexpr int kBrakeDiscTexture = 8;     // TGA slot
constexpr float kDiscHalf = 0.32f;
constexpr float kDiscOffset = 0.05f;  // out of the wheel's plane, toward its face
constexpr int kSoftQuadSlot = 11;       // wide shadow and underglow
constexpr int kGlassRoomSlot = 31;
constexpr int kContactShadowSlot = 44;
constexpr float kWheelCentreY = -0.46f;
constexpr float kShadowY = -0.933f;
constexpr float kUnderglowY = -0.925f;
constexpr float kDegreesPerRadian = 57.2957f;

const ShaderEntryPoints& Sh() { return g_shaderEntryPoints; }

GLuint Slot(int slot) {
  const std::uint32_t name = g_tgaTextures[slot].name;
  return name == kNoTexture ? 0 : name;
}

void UnitTexture(int unit, bool on, GLuint texture = 0) {
  SelectTextureUnit(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
  if (on) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
}

// The car units: the flat normal map on 2, the reflection on 1, unit 0 active.
void BindCarUnits(GLuint unit2) {
  UnitTexture(2, true, unit2);
  UnitTexture(1, true, g_reflectionTex);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
}

void UnitZeroOnly() {
  UnitTexture(2, false);
  UnitTexture(1, false);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
}

// One step of a part transform, as the GL matrix call makes it (angles in degrees).
struct Step {
  enum Kind { Translate, RotateX, RotateY, Scale } kind;
  float x, y, z;
};
Step T(float x, float y, float z) { return {Step::Translate, x, y, z}; }
Step Rx(float degrees) { return {Step::RotateX, degrees, 0, 0}; }
Step Ry(float degrees) { return {Step::RotateY, degrees, 0, 0}; }
Step S(float x, float y, float z) { return {Step::Scale, x, y, z}; }
const Step kMirrorScale = S(-1, -1, -1);

void Apply(std::initializer_list<Step> steps) {
  for (const Step& s : steps) switch (s.kind) {
      case Step::Translate: glTranslatef(s.x, s.y, s.z); break;
      case Step::RotateX: glRotatef(s.x, 1, 0, 0); break;
      case Step::RotateY: glRotatef(s.x, 0, 1, 0); break;
      case Step::Scale: glScalef(s.x, s.y, s.z); break;
    }
}

// The lights and the camera in the frame the steps make.
void LightFrame(std::initializer_list<Step> steps) {
  glPushMatrix();
  glLoadIdentity();
  Apply(steps);
  glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m);
  UpdateEyeSpaceLights();
  glPopMatrix();
}

// The orbit camera over the current modelview: from the eye toward the direction taken as a
// point, which lies within a unit of the car's centre.
void LookAt() {
  const neV3& e = g_camEyeDraw;
  const neV3& d = g_camDirDraw;
  gluLookAt(e[0], e[1], e[2], d[0], d[1], d[2], 0, 1, 0);
}

// [SECTION] camera

void ChooseCameraDriver() {
  if (g_mouseClicked) {
    UpdateOrbitCameraInput();
  } else if (g_requestedScreen.Load() == g_shownScreen.Load() && g_carSwapCurtain < 1.0f) {
    ApplyGarageCameraPreset(g_shownScreen.Load());
  }
}

// Eye and view direction from the orbit camera, the direction swaying slowly about x and z.
void PlaceCamera() {
  neV3 eye = neV3::Make(0.0f, -0.85f, -11.5f - g_orbitCamera.zoom);
  RotateAboutX(eye, g_orbitCamera.viewPitch / kDegreesPerRadian);
  RotateAboutY(eye, g_orbitCamera.viewYaw / kDegreesPerRadian);
  neV3 dir = neV3::Make(-eye[0], -eye[1] - 6.5f, -eye[2]);
  const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (length > 0.0f) dir *= 1.0f / length;
  g_garageSwayClock += 0.01f * g_timeScale;
  const float t = g_garageSwayClock;
  constexpr float kPi = 3.14159265f;
  RotateAboutX(dir, 0.085f * std::sin(kPi * std::sin(0.8f * t)));
  RotateAboutZ(dir, 0.085f * std::sin(kPi * std::sin(0.55f * t)));
  g_camEyeDraw = eye;
  g_camDirDraw = dir;
}

// [SECTION] first layer

struct WheelPlacement {
  std::initializer_list<Step> frame;   // the wheel's frame in the car
  std::initializer_list<Step> mirror;  // on from that frame to its image in the floor
};

// The mirror turns every triangle's winding over: with clockwise front faces its image is culled
// as the car itself is, which draws the same picture for half the shading.
void BeginMirrorImage() { glFrontFace(GL_CW); }
void EndMirrorImage() { glFrontFace(GL_CCW); }

// One wheel with its hub and disc, then the same upside down below the floor.
void DrawGarageWheel(const WheelPlacement& w) {
  const SbmModel* wheel = g_carWheelModels[0];
  const SbmModel* hub = g_modelWheelSupport;
  LightFrame(w.frame);
  glPushMatrix();
  LookAt();
  Apply(w.frame);
  SetLightingUniforms(ShaderId::Light);
  glScalef(kWheelScale, kWheelScale, kWheelScale);
  if (wheel) wheel->DrawBumpedOverride(kModelOwnTexture);
  glScalef(1.0f / kWheelScale, 1.0f / kWheelScale, 1.0f / kWheelScale);
  if (hub) hub->DrawBumpedOverride(kModelOwnTexture);
  DrawBrakeDisc(-1);
  Apply(w.mirror);
  BeginMirrorImage();
  if (wheel) wheel->DrawBumpedOverride(kModelOwnTexture);
  if (hub) hub->DrawBumpedOverride(kModelOwnTexture);
  DrawBrakeDisc(-1);
  EndMirrorImage();
  glPopMatrix();
}

void DrawWheels() {
  const int model = std::clamp<int>(g_slotLoadedModel[0].Get(), 0, kCatalogueSize - 1);
  const float front = g_carWheelBase[model][0] * kWheelBaseFactor;
  const float rear = g_carWheelBase[model][1] * kWheelBaseFactor;
  // The mirror steps undo the 2-degree tilt of the rear wheels; the front wheels' camber and
  // steering stay in their images, which are close enough at the floor's polish.
  const auto plusMirror = {Rx(2), T(0, -1, 0), Ry(180), Rx(-2), kMirrorScale};
  const auto minusMirror = {Rx(-2), T(0, 1, 0), Ry(180), Rx(2), kMirrorScale};
  DrawGarageWheel({{T(-rear, kWheelCentreY, kWheelTrack), Rx(-2)}, plusMirror});
  DrawGarageWheel({{T(-rear, kWheelCentreY, -kWheelTrack), Rx(-180), Rx(2)}, minusMirror});
  DrawGarageWheel({{T(front, kWheelCentreY, kWheelTrack), Rx(-5), Ry(-25)}, plusMirror});
  DrawGarageWheel({{T(front, kWheelCentreY, -kWheelTrack), Rx(5), Ry(-25), Rx(-180)}, minusMirror});
}

void DrawBodyAndLamps() {
  if (g_carModels[0]) g_carModels[0]->DrawBumpedOverride(kModelOwnTexture);
  if (g_carOptikaModels[0]) g_carOptikaModels[0]->DrawCarBody(0.0f, 0.0f, 0.0f);
}

// The fitting, the body and its lamps, then body and lamps mirrored in the floor (y = -0.96).
void DrawCarBody() {
  const ShaderUniforms& u = g_lightUniforms;
  LightFrame({});
  glPushMatrix();
  LookAt();
  Sh().glUseProgramObjectARB(g_lightProgram);
  SetLightingUniforms(ShaderId::Light);
  Sh().glUniform1fARB(u.matAmbient, 0.25f);
  Sh().glUniform1fARB(u.matDiffuse, 0.75f);
  Sh().glUniform1fARB(u.matSpecular, 0.35f);
  if (g_modelSpecial) g_modelSpecial->DrawBumpedOverride(kModelOwnTexture);
  SetLightingUniforms(ShaderId::Light);
  DrawBodyAndLamps();
  Apply({T(0, -1.92f, 0), Ry(180), kMirrorScale});
  BeginMirrorImage();
  DrawBodyAndLamps();
  EndMirrorImage();
  glPopMatrix();
}

// The trees beyond the glass, lit at a tenth of the lamps' strength.
void DrawTrees() {
  Sh().glUseProgramObjectARB(0);
  glDisable(GL_CULL_FACE);
  Sh().glUseProgramObjectARB(g_treesProgram);
  LightFrame({});
  SetLightingUniforms(ShaderId::Trees);
  Sh().glUniform1fARB(g_treesUniforms.lightColorLocal, 0.1f * g_lightLevels.local);
  glPushMatrix();
  LookAt();
  if (g_modelTrees) g_modelTrees->Draw();
  glPopMatrix();
  Sh().glUseProgramObjectARB(0);
  glEnable(GL_CULL_FACE);
}

void DrawRoomAndSky() {
  glPushMatrix();
  glLoadIdentity();
  LookAt();
  Sh().glUseProgramObjectARB(g_mapProgram);
  SetLightingUniforms(ShaderId::Map);
  Sh().glUniform1fARB(g_mapUniforms.matAmbient, 0.25f);
  Sh().glUniform1fARB(g_mapUniforms.matDiffuse, 0.75f);
  if (g_modelGarage) g_modelGarage->Draw();
  Sh().glUseProgramObjectARB(0);
  UnitZeroOnly();
  glColor4f(1, 1, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  DrawSkyBox(0, 0, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  BindCarUnits(g_bmpTextures[1]);
  glPopMatrix();
}

void FirstLayer(bool multisample, RenderSize size) {
  BindPassTarget(multisample, g_mainPassTex);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Sh().glUseProgramObjectARB(g_lightProgram);
  SelectNearestStreetLights();
  Sh().glUniform1fARB(g_lightUniforms.LightNow, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.GlassNow, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.GlassAlpha, 0.0f);
  BindCarUnits(g_bmpTextures[1]);
  if (g_garageSceneSavingsOff) {
    DrawWheels();
    DrawCarBody();
  } else {
    // The body before the wheels: the parts of them it hides are never shaded.
    DrawCarBody();
    BindCarUnits(g_bmpTextures[1]);
    DrawWheels();
  }
  DrawTrees();
  DrawRoomAndSky();
  if (multisample) ResolveInto(g_mainPassTex, size);
}

// [SECTION] second layer

void DrawGlassAndFloor() {
  const ShaderUniforms& u = g_lightUniforms;
  Sh().glUseProgramObjectARB(g_lightProgram);
  LightFrame({});
  glPushMatrix();
  LookAt();
  SetLightingUniforms(ShaderId::Light);
  Sh().glUniform1fARB(u.LightNow, 0.0f);
  Sh().glUniform1fARB(u.RefInt, 0.5f);
  Sh().glUniform1fARB(u.GlassNow, 1.0f);
  Sh().glUniform1fARB(u.GlassAlpha, 1.0f);
  if (g_carGlassModels[0]) g_carGlassModels[0]->DrawBumpedOverride(kModelOwnTexture);
  UnitTexture(2, true, g_bmpTextures[0]);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  Sh().glUniform1fARB(u.RefInt, 0.1f);
  Sh().glUniform1fARB(u.GlassNow, 1.0f);
  Sh().glUniform1fARB(u.GlassAlpha, 0.75f);
  if (g_modelGlassGarage) g_modelGlassGarage->DrawWithTexture(Slot(kGlassRoomSlot));
  Sh().glUseProgramObjectARB(0);

  UnitTexture(1, true, Slot(kFloorNormalSlot));
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  Sh().glUseProgramObjectARB(g_roadBumpProgram);
  SetLightingUniforms(ShaderId::RoadBump);
  Sh().glUniform1fARB(g_roadBumpUniforms.matAmbient, 0.25f);
  Sh().glUniform1fARB(g_roadBumpUniforms.matSpecular, 0.0f);
  if (g_modelGround) g_modelGround->DrawBumped();
  Sh().glUseProgramObjectARB(0);
  UnitZeroOnly();
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

// A flat quad on the floor from (-x, -z) to (x, z), facing up.
void FloorQuad(float x, float z, float y) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-x, y, z);
  glTexCoord2f(1, 0);
  glVertex3f(x, y, z);
  glTexCoord2f(1, 1);
  glVertex3f(x, y, -z);
  glTexCoord2f(0, 1);
  glVertex3f(-x, y, -z);
  glEnd();
}

void DrawShadowsAndUnderglow() {
  glPushMatrix();
  LookAt();
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);

  // A faint wide shade in the layer's coverage only.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glColor4f(0, 0, 0, 0.02f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, Slot(kSoftQuadSlot));
  FloorQuad(10.0f, 8.0f, kShadowY);

  // The contact shadow multiplies the floor, as the race's car shadows multiply the road: the
  // texture is white round a dark centre and opaque, so the coverage stays the floor's.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glColor4f(1, 1, 1, 1);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glBindTexture(GL_TEXTURE_2D, Slot(kContactShadowSlot));
  FloorQuad(4.05f, 1.85f, kShadowY);

  float glow[4] = {};
  g_garageGlowPulse = 0.0f;
  if (UnderglowColour(g_currentCar.model, g_clock, glow)) {
    g_garageGlowPulse = glow[3];
    glColor4fv(glow);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, Slot(kSoftQuadSlot));
    FloorQuad(4.25f, 2.05f, kUnderglowY);
  }

  glDisable(GL_BLEND);
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
}

void SecondLayer(bool multisample, RenderSize size) {
  BindPassTarget(multisample, g_nearPassTex);
  glClear(GL_COLOR_BUFFER_BIT);  // the first layer's depth stays in force
  DrawGlassAndFloor();
  DrawShadowsAndUnderglow();
  if (multisample) ResolveInto(g_nearPassTex, size);
}

// [SECTION] composite

// The menus' 800 x 600 layout covered once, unit 0's rectangle texture read from (0, 0) to
// (s0, t0) and unit 1's from (0, 0) to (s1, t1).
void DrawLayoutTwoTextures(float s0, float t0, float s1, float t1) {
  const auto unitCoord = g_multitextureEntryPoints.glMultiTexCoord2fARB;
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (const auto& c : corners) {
    unitCoord(GL_TEXTURE0_ARB, c[0] * s0, c[1] * t0);
    unitCoord(GL_TEXTURE1_ARB, c[0] * s1, c[1] * t1);
    glVertex2f(800.0f * c[0], 600.0f * c[1]);
  }
  glEnd();
}

// Unit 1 combines its rectangle texture with unit 0's result by `mode` (GL_INTERPOLATE_EXT: by
// its own alpha, as blending by the source alpha would; GL_ADD: added, as additive blending).
// The menus' widgets set only part of a unit's combiner and count on the rest, so EndSecondUnit
// puts every unit's texture state back as it was.
void BeginSecondUnit(GLuint texture, GLint mode) {
  glPushAttrib(GL_TEXTURE_BIT);
  SelectTextureUnit(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, mode);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, mode);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_EXT, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA_EXT, GL_SRC_ALPHA);
  SelectTextureUnit(GL_TEXTURE0_ARB);
}

void EndSecondUnit() { glPopAttrib(); }

// The first layer as it is, the second over it by its alpha, into g_frameOutputTex.
void Composite(RenderSize size) {
  AttachSceneTexture(g_frameOutputTex);
  glDepthMask(GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  if (g_garageSceneSavingsOff) glClear(GL_COLOR_BUFFER_BIT);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, 800.0, 0.0, 600.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glColor4f(1, 1, 1, 1);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  if (g_garageSceneSavingsOff) {
    DrawLayoutRectangleTexture(g_mainPassTex, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawLayoutRectangleTexture(g_nearPassTex, w, h);
    glDisable(GL_BLEND);
  } else {
    // One pass over every pixel, so no clear first.
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_mainPassTex);
    BeginSecondUnit(g_nearPassTex, GL_INTERPOLATE_EXT);
    DrawLayoutTwoTextures(w, h, w, h);
    EndSecondUnit();
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace

void RenderGarageScene() {
  const RenderSize size = SceneSize();
  const bool multisample = EffectiveSamples() > 0;

  ChooseCameraDriver();
  PlaceCamera();
  RenderReflectionMap(false);

  FirstLayer(multisample, size);
  SecondLayer(multisample, size);
  Composite(size);
  RunBloomChain(g_frameOutputTex, g_postTexA);

  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  ResizeViewport(size.width, size.height);
  glClear(GL_COLOR_BUFFER_BIT);
}

void DrawGaragePicture(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float bloomW = 256.0f, bloomH = 192.0f;
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  if (g_garageSceneSavingsOff) {
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex);
    DrawTexturedRect(0, 0, 800, 600, 0, 0, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexA);
    DrawTexturedRect(0, 0, 800, 600, 0, 0, bloomW, bloomH);
    glDisable(GL_BLEND);
  } else {
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex);
    BeginSecondUnit(g_postTexA, GL_ADD);
    DrawLayoutTwoTextures(w, h, bloomW, bloomH);
    EndSecondUnit();
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
}

void DrawBrakeDisc(int slot) {
  const ShaderEntryPoints& sh = g_shaderEntryPoints;
  glDisable(GL_CULL_FACE);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[kBrakeDiscTexture].name);

  sh.glUseProgramObjectARB(g_treesProgram);
  SetLightingUniforms(ShaderId::Trees);
  sh.glUniform1fARB(g_treesUniforms.matAmbient, 0.2f);
  sh.glUniform1fARB(g_treesUniforms.matDiffuse, 0.55f);
  // The garage car's discs never glow; a slot outside the race cars counts as the garage car.
  if (slot >= 0 && slot < kRaceCarCount) sh.glUniform1fARB(g_treesUniforms.emissive, 2.0f * g_cars[slot].brakeLight.Get());

  glBegin(GL_QUADS);
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-kDiscHalf, -kDiscHalf, kDiscOffset);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(kDiscHalf, -kDiscHalf, kDiscOffset);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(kDiscHalf, kDiscHalf, kDiscOffset);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-kDiscHalf, kDiscHalf, kDiscOffset);
  glEnd();

  sh.glUseProgramObjectARB(g_lightProgram);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
}
