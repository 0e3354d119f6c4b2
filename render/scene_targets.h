// The render targets the scenes draw their layers into: the race's passes and the garage's two
// layers use them alike. Main thread only.
#pragma once

#include <GL/gl.h>

// The size the start-up made the scene targets at: the chosen resolution's entry. The passes,
// blits and composites use it, so a resolution stepped on the Graphics screen (which sets
// g_settings.width and height for the next start) cannot make them disagree with the targets.
struct RenderSize {
  int width;
  int height;
};
RenderSize SceneSize();

// g_resolveFbo as the framebuffer with this rectangle texture and the scene depth.
void AttachSceneTexture(GLuint texture);
// The target of a scene layer: the multisample buffers with anti-aliasing (their depth carries
// from one layer into the next), else the layer's texture.
void BindPassTarget(bool multisample, GLuint texture);
// Resolves the multisample colour and depth into the texture and the scene depth; leaves
// g_resolveFbo bound as the framebuffer.
void ResolveInto(GLuint texture, RenderSize size);
// The same for a rectangle of window pixels only, from (x, y), width x height.
void ResolveRectInto(GLuint texture, int x, int y, int width, int height);
