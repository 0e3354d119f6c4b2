#include "render/garage_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/gl_entry_points.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "race/car.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"

namespace {

constexpr int kBrakeDiscTexture = 8;  // TGA slot
constexpr float kDiscHalf = 0.32f;
constexpr float kDiscOffset = 0.05f;  // out of the wheel's plane, toward its face

}  // namespace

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

// Stand-in until the showroom is drawn: the two targets the menus put on screen are cleared to
// black, so the menus stand on a defined background.
void RenderGarageScene() {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  if (!fbo.glBindFramebufferEXT || !fbo.glFramebufferTexture2DEXT || !fbo.glFramebufferRenderbufferEXT ||
      g_resolveFbo == 0)
    return;
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
  glClearColor(0, 0, 0, 0);
  for (GLuint texture : {g_frameOutputTex, g_postTexA}) {
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}
