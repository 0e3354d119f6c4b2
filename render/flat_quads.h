// Flat textured quads in the current orthographic space, and the texture environments the
// drawing code shares.
#pragma once

#include <GL/gl.h>

#include "core/gl_entry_points.h"  // the texture-unit helpers

// A quad from (x0, y0) to (x1, y1) with texture coordinates (s0, t0) at its lower left and
// (s1, t1) at its upper right, on the active unit.
void DrawTexturedRect(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
// A rectangle texture over the whole 800 x 600 layout, texel coordinates up to (s, t).
void DrawLayoutRectangleTexture(GLuint texture, float s, float t);

// A rectangle texture of the viewport's own size laid texel for pixel over the layout: sampled
// nearest, each pixel gets the texel that linear filtering gives it there, for less work. The
// texture is left filtering linearly, as the passes that stretch it need.
void DrawLayoutScreenTexture(GLuint texture, float s, float t);
void SetRectangleFilter(GLuint texture, GLint filter);

// The active unit's texture environment: plain modulate, or its texture's RGB added to what the
// units before it made with the alpha multiplied.
void SetTextureModulate();
void SetTextureCombineAdd();
