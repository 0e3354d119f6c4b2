// For now the scene is one plain pass straight into g_frameOutputTex: the road, the city and its
// see-through layer from the visible cells, and the racing cars' bodies and wheels, all lit. The
// scene's own passes (near pass, smoke, sky, composite, overlay) come later.
#include "render/race_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "core/model_loaders.h"
#include "core/race_frame.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "core/world_loader.h"
#include "core/world_quadtree.h"
#include "race/car.h"
#include "race/game_tables.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"

namespace {

const ShaderEntryPoints& Sh() { return g_shaderEntryPoints; }

void CaptureLights(const Matrix4* model) {
  glPushMatrix();
  glLoadIdentity();
  if (model) glMultMatrixf(model->m);
  glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m);
  UpdateEyeSpaceLights();
  glPopMatrix();
}

// One world layer from the visible cells: a batch per group; cells at or beyond the squared
// distance limit (0: none) are left out.
void DrawLayer(WorldLayer layer, const ModelBase* model, float limitSq, bool tangents) {
  if (!g_quadRoot || !model) return;
  const auto& mta = g_multitextureEntryPoints;
  for (std::size_t g = 0; g < model->groups.size(); ++g) {
    const std::int32_t m = model->groups[g].materialIndex;
    if (m >= 0 && static_cast<std::size_t>(m) < model->materials.size() && model->materials[m].textureName != 0) {
      if (tangents) {
        mta.glActiveTextureARB(GL_TEXTURE1_ARB);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, model->materials[m].alphamapName);
        mta.glActiveTextureARB(GL_TEXTURE0_ARB);
        glEnable(GL_TEXTURE_2D);
      }
      glBindTexture(GL_TEXTURE_2D, model->materials[m].textureName);
    }
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < g_visibleMainDraw.count; ++i) {
      const std::uint32_t leaf = g_visibleMainDraw.cells[i];
      if (leaf >= g_quadCells.size()) continue;
      const QuadCell& cell = g_quadCells[leaf];
      if (limitSq > 0.0f && !(cell.cameraDistanceSq < limitSq)) continue;
      const auto& lists = cell.lists[static_cast<int>(layer)];
      if (g >= lists.size()) continue;
      for (const CellTriangle& t : lists[g].triangles)
        for (int c = 0; c < 3; ++c) {
          if (tangents) {
            mta.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, t.tangents[c][0], t.tangents[c][1], t.tangents[c][2]);
            mta.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, t.binormals[c][0], t.binormals[c][1], t.binormals[c][2]);
          }
          glNormal3fv(t.normals[c]);
          glTexCoord2f(t.s[c], t.t[c]);
          glVertex3fv(t.positions[c]);
        }
    }
    glEnd();
  }
}

void DrawWorld() {
  CaptureLights(nullptr);
  Sh().glUseProgramObjectARB(g_roadBumpProgram);
  SetLightingUniforms(ShaderId::RoadBump);
  DrawLayer(WorldLayer::MainRoad, g_modelMainRoad, 90000.0f, true);
  Sh().glUseProgramObjectARB(g_mapProgram);
  SetLightingUniforms(ShaderId::Map);
  Sh().glUniform1fARB(g_mapUniforms.T0, 400.0f);
  Sh().glUniform1fARB(g_mapUniforms.T1, 420.0f);
  DrawLayer(WorldLayer::MainMap, g_modelMainMap, 0.0f, false);
  glDisable(GL_CULL_FACE);
  Sh().glUseProgramObjectARB(g_treesProgram);
  SetLightingUniforms(ShaderId::Trees);
  Sh().glUniform1fARB(g_treesUniforms.T0, 400.0f);
  Sh().glUniform1fARB(g_treesUniforms.T1, 420.0f);
  DrawLayer(WorldLayer::MainTransparency, g_modelMainTransparency, 0.0f, false);
  glEnable(GL_CULL_FACE);
  Sh().glUseProgramObjectARB(0);
}

// One part of a car, lit in its own frame: model matrix `car` then `part`.
void DrawCarPart(const Matrix4& car, const Matrix4& part, const ModelBase* model) {
  if (!model) return;
  Matrix4 frame;
  glPushMatrix();
  glLoadIdentity();
  glMultMatrixf(car.m);
  glMultMatrixf(part.m);
  glGetFloatv(GL_MODELVIEW_MATRIX, frame.m);
  glPopMatrix();
  CaptureLights(&frame);
  glPushMatrix();
  glMultMatrixf(frame.m);
  SetLightingUniforms(ShaderId::Light);
  model->DrawBumpedOverride(kModelOwnTexture);
  glPopMatrix();
}

Matrix4 Translation(float x, float y, float z) {
  Matrix4 m;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

void DrawCars() {
  const auto& mta = g_multitextureEntryPoints;
  Sh().glUseProgramObjectARB(g_lightProgram);
  Sh().glUniform1fARB(g_lightUniforms.GlassNow, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.GlassAlpha, 0.0f);
  Sh().glUniform1fARB(g_lightUniforms.LightNow, 0.0f);
  mta.glActiveTextureARB(GL_TEXTURE2_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_bmpTextures[1]);
  mta.glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, g_reflectionTex);
  mta.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    const Matrix4& car = g_carMatrixDraw[slot];
    const int row = std::clamp<int>(g_cars[slot].model, 0, kCatalogueSize - 1);
    const float front = g_carWheelBase[row][0] / 1.67f * 0.77f, rear = -g_carWheelBase[row][1] / 1.67f * 0.77f;
    for (int w = 0; w < kWheelCount; ++w) {
      Matrix4 wheel = Translation(w < 2 ? front : rear, 0.47f - g_cars[slot].wheelDropDraw[w] + 0.025f,
                                  w % 2 == 0 ? 1.15f : -1.15f);
      if (w % 2 == 1) wheel[5] = wheel[10] = -1.0f;  // turned over: the outer face to the left
      DrawCarPart(car, wheel, g_carWheelModels[slot]);
    }
    DrawCarPart(car, Translation(0, 0.05f, 0), g_carModels[slot]);
  }
  mta.glActiveTextureARB(GL_TEXTURE2_ARB);
  glDisable(GL_TEXTURE_2D);
  mta.glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  mta.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  Sh().glUseProgramObjectARB(0);
}

}  // namespace

void RenderRaceScene() {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                g_frameOutputTex, 0);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_sceneDepthRb);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  DrawWorld();
  DrawCars();
}
