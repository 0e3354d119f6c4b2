// The race HUD.
//
// [SECTION] Dial maths
// [SECTION] Drawing helpers
// [SECTION] Rev counter
// [SECTION] Nitro gauge
// [SECTION] The frame
#include "render/race_hud.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "core/vector_math.h"
#include "race/car.h"
#include "race/career.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "render/flat_quads.h"
#include "render/frame_profile.h"
#include "render/loading_spinner.h"
#include "render/minimap.h"
#include "render/race_panels.h"
#include "render/race_scene.h"
#include "render/renderer_startup.h"

float g_rpmDialAngle = 0.0f;

namespace {

constexpr float kPi = 3.1415926535f;
constexpr float kAmberHeat = 66.6f;

// Texture slots of the two dials.
constexpr int kRevDialSlot = 34;
constexpr int kRevArcSlot = 36;
constexpr int kRevArcPairSlot = 39;
constexpr int kNeedleSlot = 38;
constexpr int kNitroDialSlot = 37;
constexpr int kNitroArcSlot = 45;
constexpr int kNitroArcPairSlot = 43;
constexpr int kNitroLampSlot = 40;

}  // namespace

// [SECTION] Dial maths

float RevTargetAngle(float rpm) { return std::clamp((rpm - 1000.0f) * 0.038f, 0.0f, 240.0f); }

float HeldDialAngle(float held, float target, float frameFactor) {
  if (held < target) return target;
  if (held > target) return held - std::fabs(held - target) * 0.012f * frameFactor;
  return held;
}

float HudAlpha(bool raceOver, float raceFlowClock) {
  if (!raceOver) return 1.0f;
  return std::max(1.0f - raceFlowClock, 0.0f);
}

std::int32_t ShownSpeed(const neV3& velocity) {
  const float v = V3Length(velocity);
  return static_cast<std::int32_t>(6.0f * v + 0.065f * v * v);
}

void FormatGear(std::int32_t gear, char* out) {
  if (gear == 0)
    std::snprintf(out, 8, " N");
  else if (gear == -1)
    std::snprintf(out, 8, " R");
  else
    std::snprintf(out, 8, "%2i", static_cast<int>(std::clamp<std::int32_t>(gear, -9, 99)));
}

void NitroLampColour(float heat, bool exhausted, float clock, float rgb[3]) {
  if (exhausted) {
    rgb[0] = 0.5f + 0.5f * std::sin(10.0f * clock);
    rgb[1] = rgb[2] = 0.0f;
  } else if (heat >= kAmberHeat) {
    rgb[0] = 1.0f;
    rgb[1] = 0.8f;
    rgb[2] = 0.0f;
  } else {
    rgb[0] = rgb[1] = rgb[2] = 0.4f;
  }
}

float RecoveryMessageAlpha(float recoveryFlash, float hudAlpha) {
  return std::sin(kPi * recoveryFlash) * hudAlpha;
}

// [SECTION] Drawing helpers

namespace {

const MultitextureEntryPoints& Mt() { return g_multitextureEntryPoints; }

GLenum Unit(int unit) { return static_cast<GLenum>(GL_TEXTURE0_ARB + unit); }

void BindSlot(int slot) { glBindTexture(GL_TEXTURE_2D, g_tgaTextures[slot].name); }

// The active unit's texture matrix: a turn by `degrees` about the texture's centre.
void SetTurnAboutCentre(float degrees) {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(0.5f, 0.5f, 0);
  glRotatef(degrees, 0, 0, 1);
  glTranslatef(-0.5f, -0.5f, 0);
  glMatrixMode(GL_MODELVIEW);
}

void ResetTextureMatrix() {
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

// A square of half-size h about the origin on unit 0, with s from s0 to s1 and t from 0 to 1.
void UnitZeroSquare(float h, float s0, float s1) {
  glBegin(GL_QUADS);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0, 0);
  glVertex2f(-h, -h);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s1, 0);
  glVertex2f(h, -h);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s1, 1);
  glVertex2f(h, h);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s0, 1);
  glVertex2f(-h, h);
  glEnd();
}

// One dial at the current origin: the left half of the dial sheet on unit 0 with three arc
// layers turned by `turns` on units 1 to 3, then the face overlay (the sheet's right half).
// Blending must be on.
void DrawDial(float halfSize, int dialSlot, int arcSlot, int arcPairSlot, const float turns[3]) {
  const int arcSlots[3] = {arcSlot, arcPairSlot, arcPairSlot};
  for (int unit = 1; unit <= 3; ++unit) {
    Mt().glActiveTextureARB(Unit(unit));
    glEnable(GL_TEXTURE_2D);
    BindSlot(arcSlots[unit - 1]);
    SetTextureCombineAdd();
    SetTurnAboutCentre(turns[unit - 1]);
  }
  Mt().glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  BindSlot(dialSlot);
  SetTextureModulate();
  ResetTextureMatrix();

  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float full[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const float half[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, half[k][0], half[k][1]);
    for (int unit = 1; unit <= 3; ++unit) Mt().glMultiTexCoord2fARB(Unit(unit), full[k][0], full[k][1]);
    glVertex2f(halfSize * corners[k][0], halfSize * corners[k][1]);
  }
  glEnd();

  for (int unit = 3; unit >= 1; --unit) {
    Mt().glActiveTextureARB(Unit(unit));
    glDisable(GL_TEXTURE_2D);
    SetTextureModulate();
    ResetTextureMatrix();
  }
  Mt().glActiveTextureARB(GL_TEXTURE0_ARB);
  BindSlot(dialSlot);
  SetTextureModulate();
  UnitZeroSquare(halfSize, 0.5f, 1.0f);
}

// A needle of half-width w and half-length l, turned by `degrees` about (cx, cy) and pushed out
// by `offset` along its own axis.
void DrawNeedle(float cx, float cy, float degrees, float offset, float w, float l, float alpha) {
  glPushMatrix();
  glTranslatef(cx, cy, 0);
  glRotatef(degrees, 0, 0, 1);
  glTranslatef(0, offset, 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  BindSlot(kNeedleSlot);
  glBegin(GL_QUADS);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0, 0);
  glVertex2f(-w, -l);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1, 0);
  glVertex2f(w, -l);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1, 1);
  glVertex2f(w, l);
  Mt().glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0, 1);
  glVertex2f(-w, l);
  glEnd();
  glPopMatrix();
}

bool English() { return g_language == static_cast<std::int32_t>(Language::English); }

// [SECTION] Rev counter

void DrawRevCounter(const Car& player, float alpha) {
  const float target = RevTargetAngle(player.rpmShown);
  g_rpmDialAngle = HeldDialAngle(g_rpmDialAngle, target, g_timeScaleDraw);
  const float p = g_rpmDialAngle;

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  const float turns[3] = {p - 238.0f, std::min(p, 170.0f) - 237.0f, std::min(p, 65.0f) - 237.0f};
  glPushMatrix();
  glTranslatef(680, 110, 0);
  DrawDial(99, kRevDialSlot, kRevArcSlot, kRevArcPairSlot, turns);
  glPopMatrix();

  char gear[8];
  FormatGear(player.gear, gear);
  PrintText(674, 145, 1, alpha, 2, 0.95f, true, 1, "%s", gear);
  PrintText(680, 108, 1, alpha, 2, 0.3f, true, 1, "rpm x 1000");
  PrintText(709, 69, 1, alpha, 2, 0.65f, true, 0, "%2i", static_cast<int>(ShownSpeed(player.velocityDraw)));
  PrintText(709, 51, 1, alpha, 2, 0.65f, true, 0, "km/h");

  // The needle follows the engine itself, not the held arc.
  DrawNeedle(680, 110, 150.0f - target, 32, 22.5f, 45, alpha);
}

// [SECTION] Nitro gauge

void DrawNitroGauge(const Car& player, float alpha) {
  const float heat = player.nitro;
  const bool exhausted = player.nitroExhausted != 0;
  const float n = 2.1f * heat;

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  const float turns[3] = {57.0f - n, 55.0f - std::min(n, 145.0f), 55.0f - std::min(n, 115.0f)};
  glPushMatrix();
  glTranslatef(90, 90, 0);
  DrawDial(88, kNitroDialSlot, kNitroArcSlot, kNitroArcPairSlot, turns);
  glPopMatrix();

  DrawNeedle(90, 90, n - 150.0f, 22, 17.5f, 35, alpha);

  float lamp[3];
  NitroLampColour(heat, exhausted, g_clock, lamp);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(lamp[0], lamp[1], lamp[2], alpha);
  BindSlot(kNitroLampSlot);
  glPushMatrix();
  glTranslatef(90, 90, 0);
  UnitZeroSquare(16, 0, 1);
  glPopMatrix();

  const int colour = exhausted ? 3 : 2;
  if (English()) {
    PrintText(33, 57, colour, alpha, 1, 0.85f, true, 0, "NITRO");
    PrintText(33, 44, colour, alpha, 2, 0.6f, true, 0, "boost");
  } else {
    PrintText(33, 50, colour, alpha, 2, 0.55f, true, 0, "\xCD\xC8\xD2\xD0\xCE");
  }
}

void DrawRecoveryMessage(const Car& player, float alpha) {
  const float r = player.recoveryFlashDraw;
  if (!(r > 0)) return;
  const char* text = English() ? "Recovery on track"
                               : "\xC2\xEE\xE7\xE2\xF0\xE0\xF9\xE5\xED\xE8\xE5 \xED\xE0 \xF2\xF0\xE0\xF1\xF1\xF3";
  PrintText(400, 390, 3, RecoveryMessageAlpha(r, alpha), 2, 0.85f, true, 1, "%s", text);
}

// The scene (texel for pixel) with the bloom (stretched from the post size) added on unit 1 in one
// pass: the sum a second, additive quad over the scene gives, clamped alike, without laying the
// screen twice.
void DrawSceneWithBloom(GLuint picture, float sceneS, float sceneT, float bloomS, float bloomT) {
  const MultitextureEntryPoints& mt = Mt();
  mt.glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexA);
  SetTextureCombineAdd();
  mt.glActiveTextureARB(GL_TEXTURE0_ARB);
  SetRectangleFilter(picture, GL_NEAREST);
  const float corner[4][2] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
  const float unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    mt.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, unit[k][0] * sceneS, unit[k][1] * sceneT);
    mt.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, unit[k][0] * bloomS, unit[k][1] * bloomT);
    glVertex2f(corner[k][0], corner[k][1]);
  }
  glEnd();
  SetRectangleFilter(picture, GL_LINEAR);
  mt.glActiveTextureARB(GL_TEXTURE1_ARB);
  SetTextureModulate();
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  mt.glActiveTextureARB(GL_TEXTURE0_ARB);
}

}  // namespace

// [SECTION] The frame

void DrawRaceHud(unsigned picture) {
  const Car& player = g_cars[0];

  PushLayoutProjection();
  glDisable(GL_DEPTH_TEST);

  // The finished scene, then the bloom added at full strength. An index outside the table keeps
  // the size the render targets were made at.
  const int index = g_settings.resolutionIndex;
  const bool known = index >= 0 && index < kResolutionCount;
  const auto w = static_cast<float>(known ? kResolutions[index].width : g_settings.width);
  const auto h = static_cast<float>(known ? kResolutions[index].height : g_settings.height);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glDisable(GL_BLEND);
  const float bloomS = static_cast<float>(g_blurTexWidth), bloomT = static_cast<float>(g_blurTexHeight);
  if (g_raceFrameSavings) {
    DrawSceneWithBloom(picture, w, h, bloomS, bloomT);
  } else {
    DrawLayoutRectangleTexture(picture, w, h);
    glColor4f(1, 1, 1, 0.15f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawLayoutRectangleTexture(g_postTexA, bloomS, bloomT);
    glDisable(GL_BLEND);
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  MarkFrameSection(FrameSection::HudScene);

  const bool over = g_raceOver != 0;
  const float alpha = HudAlpha(over, g_raceFlowClock);
  DrawRevCounter(player, alpha);
  DrawNitroGauge(player, alpha);
  DrawRecoveryMessage(player, alpha);
  DrawRacePanel(alpha);
  glDisable(GL_DEPTH_TEST);
  DrawMinimap(alpha);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);

  PopLayoutProjection();

  // The worker may end the race meanwhile: one reading decides which overlay this frame runs.
  const float clock = g_raceFlowClock;
  if (CountdownRunning(over, g_raceHeld, clock)) ShowCountdown();
  if (over) ShowRaceResults();
  MarkFrameSection(FrameSection::HudPanels);
}
