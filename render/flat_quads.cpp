/*
 * Draws textured quads in immediate mode and sets the texture state they are drawn with. Nothing
 * here enables a texture target or touches the matrices, so the caller sets up both first. The
 * layout functions take texel extents, since rectangle textures are not addressed from 0 to 1.
 */
#include "render/flat_quads.h"

#include <GL/glext.h>

#include "render/renderer_startup.h"

void DrawTexturedRect(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
  glBegin(GL_QUADS);
  glTexCoord2f(s0, t0);
  glVertex2f(x0, y0);
  glTexCoord2f(s1, t0);
  glVertex2f(x1, y0);
  glTexCoord2f(s1, t1);
  glVertex2f(x1, y1);
  glTexCoord2f(s0, t1);
  glVertex2f(x0, y1);
  glEnd();
}

void DrawLayoutRectangleTexture(GLuint texture, float s, float t) {
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
  DrawTexturedRect(0, 0, 800, 600, 0, 0, s, t);
}

void SetRectangleFilter(GLuint texture, GLint filter) {
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
  glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
}

void DrawLayoutScreenTexture(GLuint texture, float s, float t) {
  // The filter belongs to the texture object and would outlast this draw, hence the second call
  // after the quad. This call also binds the texture the quad samples.
  SetRectangleFilter(texture, GL_NEAREST);
  DrawTexturedRect(0, 0, 800, 600, 0, 0, s, t);
  SetRectangleFilter(texture, GL_LINEAR);
}

void SetTextureModulate() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); }

void SetTextureCombineAdd() {
  // Colour becomes texture plus previous, clamped at 1: 0.7 and 0.5 give 1. Alpha is their
  // product: 0.5 and 0.5 give 0.25.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_ADD);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PREVIOUS_EXT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA_EXT, GL_SRC_ALPHA);
}
