/*
 * Draws what the cars mirror into g_reflectionTex, the texture the car passes bind on unit 1.
 * RenderReflectionMap attaches the texture and a depth buffer to g_resolveFbo, sets a square
 * projection and an identity modelview, then hands over to the race or the garage drawing. Each of
 * those multiplies its own camera onto that identity, lights and draws its solid models through
 * g_mapProgram, and adds the sky with program 0. The window's framebuffer and viewport come back
 * last.
 */
#include "render/reflection_map.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "race/race_snapshot.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/street_light_glows.h"
#include "render/viewport.h"
#include "render/visible_cells.h"

namespace {

// A texture slot that was never loaded holds kNoTexture; binding 0 gives the same untextured
// look without making up a texture object under that name.
GLuint Bindable(std::uint32_t name) { return name == kNoTexture ? 0 : name; }

// World geometry has no model transform, so the lights are computed with an identity capture
// matrix. The push and pop keep the reflection camera, already current, for the drawing that
// follows.
void CaptureWorldLights() {
  glPushMatrix();
  glLoadIdentity();
  glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m);
  UpdateEyeSpaceLights();
  glPopMatrix();
}

// The city layer of the short-range visible cells: one batch per group of g_modelMainMap.
void DrawReflectedCity() {
  const ModelBase* model = g_modelMainMap;
  if (!model) return;
  const VisibleList& visible = g_visibleSecondDraw;
  // A negative count draws nothing, and one above kQuadCellCount is cut to it.
  const int count = visible.count < 0 ? 0 : (visible.count > kQuadCellCount ? kQuadCellCount : visible.count);
  constexpr int layer = static_cast<int>(WorldLayer::MainMap);
  for (std::size_t g = 0; g < model->groups.size(); ++g) {
    const std::int32_t m = model->groups[g].materialIndex;
    // A group without a textured material keeps the texture bound before it.
    if (m >= 0 && static_cast<std::size_t>(m) < model->materials.size() && model->materials[m].textureName != 0)
      glBindTexture(GL_TEXTURE_2D, model->materials[m].textureName);
    // GL refuses a texture bind between glBegin and glEnd, so the groups form the outer loop and
    // the cells the inner one.
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < count; ++i) {
      const std::uint32_t leaf = visible.cells[i];
      if (leaf >= g_quadCells.size()) continue;
      const auto& lists = g_quadCells[leaf].lists[layer];
      // A cell may hold fewer lists than the model has groups.
      if (g >= lists.size()) continue;
      for (const CellTriangle& t : lists[g].triangles)
        for (int c = 0; c < 3; ++c) {
          glNormal3fv(t.normals[c]);
          glTexCoord2f(t.s[c], t.t[c]);
          glVertex3fv(t.positions[c]);
        }
    }
    glEnd();
  }
}

void DrawRaceReflection() {
  const Matrix4& car = g_carMatrixDraw[0];
  const float cx = car[12], cy = car[13], cz = car[14];
  // The look point is the camera target mirrored through the eye: with the eye at x 10 and the
  // target at x 4 it is 2 * 10 - 4 = 16. The view thus runs from the car toward what lies behind
  // the race camera.
  gluLookAt(cx, cy, cz, 2.0f * g_camEyeDraw[0] - g_camTargetDraw[0], 2.0f * g_camEyeDraw[1] - g_camTargetDraw[1],
            2.0f * g_camEyeDraw[2] - g_camTargetDraw[2], 0, 1, 0);
  if (g_settings.carReflection == 2) {
    CaptureWorldLights();
    g_shaderEntryPoints.glUseProgramObjectARB(g_mapProgram);
    // Uniforms go to the program in use, so this must follow the bind of g_mapProgram.
    SetLightingUniforms(ShaderId::Map);
    DrawReflectedCity();
    g_shaderEntryPoints.glUseProgramObjectARB(0);
  }
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  // Sky and glows write colour only, so alpha stays as the clear and the city left it.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  DrawSkyBox(cx, cy, cz);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  DrawStreetLightGlows(10.0f, 1.0f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void DrawGarageReflection() {
  g_shaderEntryPoints.glUseProgramObjectARB(g_mapProgram);
  // With no car position to start from, the view leaves the origin against the camera's direction.
  gluLookAt(0, 0, 0, -g_camDirDraw[0], -g_camDirDraw[1], -g_camDirDraw[2], 0, 1, 0);
  CaptureWorldLights();
  SetLightingUniforms(ShaderId::Map);
  if (g_modelGarage) g_modelGarage->Draw();
  if (g_modelGround) g_modelGround->Draw();
  g_shaderEntryPoints.glUseProgramObjectARB(0);
  glColor4f(1, 1, 1, 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  DrawSkyBox(0, 0, 0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

struct SkyCorner {
  float x, y, z, s, t;
};

// Expects glBegin(GL_QUADS) to be open, which lets the four band walls share one batch.
void Quad(const SkyCorner (&corners)[4]) {
  for (const SkyCorner& c : corners) {
    glTexCoord2f(c.s, c.t);
    glVertex3f(c.x, c.y, c.z);
  }
}

}  // namespace

void RenderReflectionMap(bool inRace) {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  // The race scene leaves its own colour and depth targets on this same framebuffer object, so
  // both are attached anew on each call.
  fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, g_reflectionTex, 0);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                   g_reflectionDepthRb);

  glViewport(0, 0, kReflectionSize, kReflectionSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The far plane must hold the sky box, whose top corners lie 7500 * sqrt(3), about 12990, from
  // the eye.
  gluPerspective(60.0, 1.0, 0.01, 15000.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_TEXTURE_2D);
  // glClear obeys the colour mask, so the drawing below must end with alpha writes on again.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  if (inRace)
    DrawRaceReflection();
  else
    DrawGarageReflection();

  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  const int index = g_settings.resolutionIndex;
  if (index >= 0 && index < kResolutionCount) ResizeViewport(kResolutions[index].width, kResolutions[index].height);
}

// The box is centred on the given eye and has no floor: its walls start at eye height.
void DrawSkyBox(float x, float y, float z) {
  const float x0 = x - 7500, x1 = x + 7500, z0 = z - 7500, z1 = z + 7500, y0 = y, y1 = y + 7500;
  glColor3f(0.33f, 0.33f, 0.33f);
  const struct {
    // Index into g_bmpTextures: 14 and 15 are the walls at low and high z, 16 the lid, 17 and 18
    // the walls at low and high x.
    int entry;
    SkyCorner corners[4];
  } faces[5] = {
      {14, {{x1, y0, z0, 1, 0}, {x1, y1, z0, 1, 1}, {x0, y1, z0, 0, 1}, {x0, y0, z0, 0, 0}}},
      {15, {{x0, y0, z1, 1, 0}, {x0, y1, z1, 1, 1}, {x1, y1, z1, 0, 1}, {x1, y0, z1, 0, 0}}},
      {16, {{x1, y1, z0, 0, 1}, {x1, y1, z1, 0, 0}, {x0, y1, z1, 1, 0}, {x0, y1, z0, 1, 1}}},
      {17, {{x0, y1, z0, 1, 1}, {x0, y1, z1, 0, 1}, {x0, y0, z1, 0, 0}, {x0, y0, z0, 1, 0}}},
      {18, {{x1, y0, z0, 0, 0}, {x1, y0, z1, 1, 0}, {x1, y1, z1, 1, 1}, {x1, y1, z0, 0, 1}}},
  };
  for (const auto& face : faces) {
    glBindTexture(GL_TEXTURE_2D, g_bmpTextures[face.entry]);
    // Each face is one whole picture: clamped, so the filter never pulls the far edge into a seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBegin(GL_QUADS);
    Quad(face.corners);
    glEnd();
  }

  // A lower band of four walls stands inside the box, blended over it and so drawn after it.
  const float u0 = x - 4000, u1 = x + 4000, w0 = z - 4000, w1 = z + 4000, h0 = y, h1 = y + 500;
  const SkyCorner band[4][4] = {
      {{u1, h0, w0, 2, 0}, {u1, h1, w0, 2, 1}, {u0, h1, w0, 0, 1}, {u0, h0, w0, 0, 0}},
      {{u0, h0, w1, 2, 0}, {u0, h1, w1, 2, 1}, {u1, h1, w1, 0, 1}, {u1, h0, w1, 0, 0}},
      {{u0, h1, w0, 2, 1}, {u0, h1, w1, 0, 1}, {u0, h0, w1, 0, 0}, {u0, h0, w0, 2, 0}},
      {{u1, h0, w0, 0, 0}, {u1, h0, w1, 2, 0}, {u1, h1, w1, 2, 1}, {u1, h1, w0, 0, 1}},
  };
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  glBindTexture(GL_TEXTURE_2D, Bindable(g_tgaTextures[1].name));
  glBegin(GL_QUADS);
  for (const auto& wall : band) Quad(wall);
  glEnd();
  glDisable(GL_BLEND);
}
