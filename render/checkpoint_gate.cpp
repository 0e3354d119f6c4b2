#include "render/checkpoint_gate.h"

#include <GL/gl.h>

#include "core/data_files.h"
#include "core/textures.h"
#include "core/vector_math.h"
#include "race/car.h"
#include "race/race_rules.h"
#include "race/race_snapshot.h"
#include "render/particles.h"

std::int32_t g_gateCheckpoint = 0;
float g_gateFade = 1.0f;

namespace {

constexpr int kGateTexture = 5;
constexpr float kFadePerStep = 0.01f;
constexpr float kFadedOut = -3.0f;  // three seconds of frames after the particles went dark
constexpr float kHalfWidth = 11.0f;  // each fountain's distance from the race path
constexpr float kBelowPath = 1.15f;  // the path runs that high above the road

struct GateColours {
  float smoke[3], fire[3];
};
constexpr GateColours kLeftColours{{0.125f, 0.25f, 0.05f}, {0.5f, 1.0f, 0.2f}};   // green
constexpr GateColours kRightColours{{0.05f, 0.125f, 0.25f}, {0.2f, 0.5f, 1.0f}};  // blue

void SetColour(Emitter& emitter, const float (&rgb)[3]) {
  for (int c = 0; c < 3; ++c) emitter.colour[c] = rgb[c];
}

void DrawFountain(const neV3& at, const GateColours& colours, const neV3& eye) {
  const std::uint32_t texture = g_tgaTextures[kGateTexture].name;
  SetColour(g_gateSmoke, colours.smoke);
  g_gateSmoke.Draw(at[0], at[1], at[2], eye[0], eye[1], eye[2], texture, 1.0f);
  SetColour(g_gateFire, colours.fire);
  g_gateFire.Draw(at[0], at[1], at[2], eye[0], eye[1], eye[2], texture, 5.0f);
}

// The horizontal unit vector to the left of the path at a checkpoint.
neV3 GateSideVector(std::int32_t checkpoint) {
  const neV3 at = PathPointAt(checkpoint).position;
  // The path is a loop: after its last point comes point 0.
  neV3 along = PathPointAt(checkpoint + 1).position - at;
  along[1] = 0.0f;
  if (V3Length(along) == 0.0f) {  // two points on one spot: the way the path came instead
    along = at - PathPointAt(checkpoint - 1).position;
    along[1] = 0.0f;
  }
  return V3Normalized(neV3::Make(0, 1, 0).Cross(V3Normalized(along)));
}

// Fades the gate out once the player is past it and puts it up at the next checkpoint after
// four seconds of frames.
void MoveCheckpointGate(std::int32_t nextCheckpoint, float factor) {
  if (nextCheckpoint == g_gateCheckpoint) return;
  g_gateFade -= kFadePerStep * factor;
  if (g_gateFade <= kFadedOut) {
    g_gateFade = 1.0f;
    g_gateCheckpoint = nextCheckpoint;
  }
}

}  // namespace

void DrawCheckpointGate() {
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);

  const float factor = g_timeScaleDraw;
  MoveCheckpointGate(g_cars[0].nextCheckpoint, factor);
  for (Emitter* emitter : {&g_gateFire, &g_gateSmoke}) {
    emitter->initialLife = g_gateFade;
    emitter->respawn = 1;
  }
  g_gateFire.Update(factor, 0.0f, 600.0f, 0.0f);
  g_gateSmoke.Update(factor, 0.0f, 100.0f, 0.0f);

  const neV3 side = GateSideVector(g_gateCheckpoint);
  neV3 left = PathPointAt(g_gateCheckpoint).position + side * kHalfWidth;
  neV3 right = PathPointAt(g_gateCheckpoint).position - side * kHalfWidth;
  left[1] -= kBelowPath;
  right[1] -= kBelowPath;
  const neV3 eye = g_camEyeDraw;
  DrawFountain(left, kLeftColours, eye);
  DrawFountain(right, kRightColours, eye);

  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}
