#include "render/street_object_drawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/object_placement.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "race/race_snapshot.h"
#include "render/flat_quads.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/race_scene.h"
#include "render/view_frustum.h"
#include "render/visible_cells.h"

namespace {

constexpr float kRestingDrawDistanceSq = 22500.0f;  // sleeping objects within 150 of a car
constexpr float kSoundTimerPerFrameFactor = 0.01f;
constexpr int kSharedTextureSlot = 47;  // TGA slot of every street object
constexpr int kSharedSecondTexture = 1;  // BMP entry on unit 2

// The slot's texture, or none while nothing is loaded into it.
GLuint TgaSlot(int slot) {
  const std::uint32_t name = g_tgaTextures[slot].name;
  return name == kNoTexture ? 0 : name;
}

// One body's part model at its world transform, lit in its own frame.
void DrawBody(const ModelBase* model, const Matrix4& world) {
  if (!model) return;
  glPushMatrix();
  glLoadIdentity();
  glMultMatrixf(world.m);
  glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m);
  UpdateEyeSpaceLights();
  glPopMatrix();
  glPushMatrix();
  glMultMatrixf(world.m);
  SetLightingUniforms(ShaderId::Map);
  model->DrawTangentSpace();
  glPopMatrix();
}

// The part model of body b of a kind; null for a kind or body without one.
const ModelBase* PartModel(int kind, int body) {
  if (kind < 0 || kind >= kStreetObjectKindCount || body < 0 || body >= kObjectPartSlots) return nullptr;
  return g_objectPartModels[kind][body];
}

int DrawnBodies(const StreetObject& o) { return std::clamp<int>(o.bodyCount, 0, kStreetObjectMaxBodies); }

// The bodies wholly outside the view are left out with the frame's savings.
struct ViewCull {
  bool on = false;
  FrustumPlanes planes;
};

bool BodyInView(const ViewCull& cull, int kind, int body, const Matrix4& world) {
  const ModelBase* model = PartModel(kind, body);
  if (!cull.on || !model) return true;  // no model: nothing to cull
  return ReachInView(cull.planes, world, ModelReach(model));
}

}  // namespace

void DrawStreetObjects(const VisibleList& visible, const StreetObjectPoses& poses, float timeScale) {
  EnableTextureOn(GL_TEXTURE2_ARB, g_bmpTextures[kSharedSecondTexture]);
  EnableTextureOn(GL_TEXTURE0_ARB, TgaSlot(kSharedTextureSlot));

  ViewCull cull;
  cull.on = g_raceFrameSavings;
  if (cull.on) CurrentViewPlanes(cull.planes);

  const int placed = std::clamp<int>(poses.count, 0, kStreetObjectCapacity);
  const int visibleCells = std::clamp<int>(visible.count, 0, kQuadCellCount);
  for (int i = 0; i < visibleCells; ++i) {
    const std::uint32_t leaf = visible.cells[i];
    if (leaf >= g_quadCells.size()) continue;
    for (const std::int32_t n : g_quadCells[leaf].objectIndices) {
      if (n < 0 || n >= placed) continue;
      if (poses.active[n] || !(poses.distanceSq[n] < kRestingDrawDistanceSq)) continue;
      const StreetObject& o = g_streetObjects[n];
      for (int b = 0; b < DrawnBodies(o); ++b) {
        const Matrix4 world = RestBodyMatrix(o, b);
        if (BodyInView(cull, o.kind, b, world)) DrawBody(PartModel(o.kind, b), world);
      }
    }
  }

  const int awake = std::clamp<int>(poses.awakeCount, 0, kStreetObjectCapacity);
  for (int i = 0; i < awake; ++i) {
    const std::int32_t n = poses.awakeObjects[i];
    if (n < 0 || n >= placed) continue;
    StreetObject& o = g_streetObjects[n];
    // One indivisible add: the race step's reset of the timer at an impact is never undone.
    o.soundTimer.AtomicAdd(kSoundTimerPerFrameFactor * timeScale);
    for (int b = 0; b < DrawnBodies(o); ++b)
      if (BodyInView(cull, o.kind, b, poses.awakeBodies[i][b])) DrawBody(PartModel(o.kind, b), poses.awakeBodies[i][b]);
  }
}

void DrawPhysicsProps() { DrawStreetObjects(g_visibleMainDraw, g_streetObjectsDraw, g_timeScaleDraw); }
