/*
 * Draws textured quads with a second texture added on top through multitexturing. BeginShine sets
 * the texture state, ShineVertex feeds both coordinate sets between glBegin and glEnd, and
 * EndShine puts the state back; DrawShineQuad runs the whole sequence. Without the multitexture
 * entry points the image is drawn alone.
 */
#include "frontend/shine_sweep.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/gl_entry_points.h"
#include "core/textures.h"
#include "render/renderer_startup.h"

void BeginShine(std::uint32_t image) {
  const MultitextureEntryPoints& mt = g_multitextureEntryPoints;
  if (mt.glActiveTextureARB) {
    mt.glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[42].name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_ADD);
    // Unit 0 must be active again here, or the calls below would replace the shine's setup with
    // the image's.
    mt.glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, image);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void ShineVertex(float x, float y, float s, float t, float s1, float t1) {
  const MultitextureEntryPoints& mt = g_multitextureEntryPoints;
  if (mt.glMultiTexCoord2fARB) {
    mt.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, s, t);
    mt.glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, t1);
  } else {
    glTexCoord2f(s, t);
  }
  // glVertex2f emits the vertex with the current coordinates, so it comes last.
  glVertex2f(x, y);
}

// Blending stays on afterwards; DrawSingleRacePanel and DrawWindowFrame turn it off themselves.
void EndShine() {
  const MultitextureEntryPoints& mt = g_multitextureEntryPoints;
  if (mt.glActiveTextureARB) {
    mt.glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    mt.glActiveTextureARB(GL_TEXTURE0_ARB);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void DrawShineQuad(std::uint32_t image, float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                   float t1, float w) {
  BeginShine(image);
  glBegin(GL_QUADS);
  ShineVertex(x0, y0, s0, t0, 0, -w);
  ShineVertex(x1, y0, s1, t0, 1, -w);
  ShineVertex(x1, y1, s1, t1, 1, 0.125f - w);
  ShineVertex(x0, y1, s0, t1, 0, 0.125f - w);
  glEnd();
  EndShine();
}
