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
#include "core/text_output.h"
#include "race/car.h"
#include "race/race_camera.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "render/flat_quads.h"
#include "render/frame_profile.h"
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

// The motion-blur layer is laid on by the car's speed: standing, it changes no pixel.
bool MotionBlurShows() {
  return g_settings.motionBlur == 1 && (!g_raceFrameSavings || g_cars[0].speedFactorDraw > 0.0f);
}

// The motion-blur layer laid over the scene picture in one pass into the main-pass texture, which
// is bound: the picture texel for pixel (nearest gives what linear gives there) on unit 0, the
// layer stretched from the post size on unit 1, mixed by the car's speed as a blended quad over a
// copy of the picture mixes them. The written alpha, which a plain copy leaves 0, plays no part in
// the picture: the bloom reads colour only and the HUD lays the texture on without blending.
void DrawSceneWithMotionBlur(int width, int height) {
  const MultitextureEntryPoints& mt = g_multitextureEntryPoints;
  mt.glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexB);
  const float mix[4] = {1, 1, 1, g_cars[0].speedFactorDraw};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, mix);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_INTERPOLATE_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_EXT, GL_CONSTANT_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_EXT, GL_SRC_ALPHA);
  mt.glActiveTextureARB(GL_TEXTURE0_ARB);
  SetRectangleFilter(g_frameOutputTex, GL_NEAREST);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float postW = static_cast<float>(g_blurTexWidth), postH = static_cast<float>(g_blurTexHeight);
  const float corner[4][2] = {{0, 0}, {800, 0}, {800, 600}, {0, 600}};
  const float unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int k = 0; k < 4; ++k) {
    mt.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, unit[k][0] * w, unit[k][1] * h);
    mt.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, unit[k][0] * postW, unit[k][1] * postH);
    glVertex2f(corner[k][0], corner[k][1]);
  }
  glEnd();
  SetRectangleFilter(g_frameOutputTex, GL_LINEAR);
  mt.glActiveTextureARB(GL_TEXTURE1_ARB);
  SetTextureModulate();
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  mt.glActiveTextureARB(GL_TEXTURE0_ARB);
}

// The scene picture, with the motion-blur layer over it, into the main-pass texture.
void CompositeMainPass(int width, int height) {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                g_mainPassTex, 0);
  fbo.glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                   g_sceneDepthRb);
  PushLayoutProjection();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  if (g_raceFrameSavings) {
    glColor4f(1, 1, 1, 1);
    DrawSceneWithMotionBlur(width, height);
  } else {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 0);
    DrawLayoutRectangleTexture(g_frameOutputTex, static_cast<float>(width), static_cast<float>(height));
  }
  if (!g_raceFrameSavings && MotionBlurShows()) {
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
  PopLayoutProjection();
}

}  // namespace

void RenderRaceFrame() {
  if (g_frameProfileOn) BeginFrameProfile();
  TakeRaceSnapshot();
  ReleaseRaceStep();
  MarkFrameSection(FrameSection::Snapshot);

  // An index outside the table leaves the viewport and projection as they were; the passes then
  // draw at the size of the start-up's render targets.
  const int index = g_settings.resolutionIndex;
  const bool known = index >= 0 && index < kResolutionCount;
  const int width = known ? kResolutions[index].width : g_settings.width;
  const int height = known ? kResolutions[index].height : g_settings.height;
  if (known) ResizeViewport(width, height);

  RenderReflectionMap(true);
  MarkFrameSection(FrameSection::ReflectionMap);

  // The screen is cleared once, just before the HUD draws on it: a clear here would be a pass of
  // its own for the software rasterizer, whose every change of target ends a batch of work.
  if (!g_raceFrameSavings) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  UpdateRaceCamera(0, 1);
  SelectNearestStreetLights();
  RenderRaceScene();

  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  if (!g_raceFrameSavings) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  if (MotionBlurShows()) {
    PostProcessPass(ShaderId::RadialBlur, g_frameOutputTex, g_postTexA, PostPassMode::FullSizeSource);
    MarkFrameSection(FrameSection::MotionBlurReduce);
    PostProcessPass(ShaderId::RadialBlur, g_postTexA, g_postTexB, PostPassMode::Vertical);
    MarkFrameSection(FrameSection::MotionBlurVertical);
  }

  // Without the motion-blur layer the scene picture is used where it is.
  const bool copied = !g_raceFrameSavings || MotionBlurShows();
  if (copied) CompositeMainPass(width, height);
  const GLuint picture = copied ? g_mainPassTex : g_frameOutputTex;
  MarkFrameSection(FrameSection::SceneCopy);

  RunBloomChain(picture, g_postTexC);

  // The HUD covers the whole screen with the scene first; only the depth its overlays may test
  // against needs clearing.
  if (g_raceFrameSavings) glClear(GL_DEPTH_BUFFER_BIT);
  DrawRaceHud(picture);
}
