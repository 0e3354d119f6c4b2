// The race frame on the main thread.
//
// [SECTION] Snapshot copies
// [SECTION] The frame's passes
#include "game/race_frame.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "core/gl_entry_points.h"
#include "core/hand_over.h"
#include "core/save_files.h"
#include "race/race_camera.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "render/flat_quads.h"
#include "render/lighting.h"
#include "render/post_processing.h"
#include "render/race_hud.h"
#include "render/race_scene.h"
#include "render/reflection_map.h"
#include "render/renderer_startup.h"
#include "render/street_light_glows.h"
#include "render/viewport.h"
#include "render/visible_cells.h"

// [SECTION] Snapshot copies

namespace {

void CopyList(const VisibleList& from, VisibleList& to) {
  const int count = std::clamp<int>(from.count, 0, kQuadCellCount);
  to.count = count;
  std::copy(from.cells, from.cells + count, to.cells);
}

}  // namespace

void TakeRaceSnapshot() {
  CopyList(g_visibleMainSnap, g_visibleMainDraw);
  CopyList(g_visibleSecondSnap, g_visibleSecondDraw);
  g_camUpDraw = g_camUpSnap;
  g_camEyeDraw = g_camEyeSnap;
  g_camTargetDraw = g_camTargetSnap;
  g_camDirDraw = g_camDirSnap;
  std::copy(std::begin(g_carMatrixSim), std::end(g_carMatrixSim), g_carMatrixDraw);
  std::copy(std::begin(g_trafficMatrixSim), std::end(g_trafficMatrixSim), g_trafficMatrixDraw);
  for (int slot = 0; slot < kRaceCarCount; ++slot) g_cars[slot].TakeFrameCopy();
  TakeCityCarFrameCopies();
  TakeStreetObjectDrawCopy();
  g_timeScaleDraw = g_timeScaleSnap;

  // The headlight sits ahead along the car's forward axis; only its beam dips.
  const Matrix4& car = g_carMatrixDraw[0];
  g_headlightDir = V3Normalized(neV3::Make(car[0], car[1], car[2]));
  g_headlightPos = neV3::Make(car[12], car[13], car[14]) + 2.5f * g_headlightDir;
  g_headlightDir = V3Normalized(g_headlightDir + neV3::Make(0, -0.1f, 0));
}

void ReleaseRaceStep() { g_renderToggle = g_renderToggle.Load() ? 0 : 1; }

// [SECTION] The frame's passes

namespace {

// The scene picture, with the motion-blur layer over it, into the main-pass texture.
void CompositeMainPass(int width, int height) {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                g_mainPassTex, 0);
  fbo.glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                   g_sceneDepthRb);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glColor4f(1, 1, 1, 0);
  DrawLayoutRectangleTexture(g_frameOutputTex, static_cast<float>(width), static_cast<float>(height));
  if (g_settings.motionBlur == 1) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, g_cars[0].speedFactorDraw);
    DrawLayoutRectangleTexture(g_postTexB, static_cast<float>(g_blurTexWidth), static_cast<float>(g_blurTexHeight));
    glDisable(GL_BLEND);
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

}  // namespace

void RenderRaceFrame() {
  TakeRaceSnapshot();
  ReleaseRaceStep();

  // An index outside the table leaves the viewport and projection as they were; the passes then
  // draw at the size of the start-up's render targets.
  const int index = g_settings.resolutionIndex;
  const bool known = index >= 0 && index < kResolutionCount;
  const int width = known ? kResolutions[index].width : g_settings.width;
  const int height = known ? kResolutions[index].height : g_settings.height;
  if (known) ResizeViewport(width, height);

  RenderReflectionMap(true);

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  UpdateRaceCamera(0, 1);
  SelectNearestStreetLights();
  RenderRaceScene();

  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  if (g_settings.motionBlur == 1) {
    PostProcessPass(ShaderId::RadialBlur, g_frameOutputTex, g_postTexA, PostPassMode::FullSizeSource);
    PostProcessPass(ShaderId::RadialBlur, g_postTexA, g_postTexB, PostPassMode::Vertical);
  }

  CompositeMainPass(width, height);

  RunBloomChain(g_mainPassTex, g_postTexC);

  DrawRaceHud();
}
