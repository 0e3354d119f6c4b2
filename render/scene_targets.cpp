/*
 * Directs the scene's drawing into a render-size texture, either straight through g_resolveFbo or
 * by way of the multisample buffers on g_sceneFbo. On the second route the texture receives its
 * picture only when a resolve blits it there. Both end with g_resolveFbo bound and g_sceneDepthRb
 * attached.
 */
#include "render/scene_targets.h"

#include <GL/glext.h>

#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "render/renderer_startup.h"

namespace {
const FboEntryPoints& Fbo() { return g_fboEntryPoints; }
}  // namespace

RenderSize SceneSize() {
  const int index = g_settings.resolutionIndex;
  // An index outside the table falls back to the size in g_settings, which the render targets were
  // created with.
  if (index < 0 || index >= kResolutionCount) return {g_settings.width, g_settings.height};
  return {kResolutions[index].width, kResolutions[index].height};
}

void AttachSceneTexture(GLuint texture) {
  Fbo().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  Fbo().glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
  Fbo().glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_sceneDepthRb);
}

void BindPassTarget(bool multisample, GLuint texture) {
  if (!multisample) {
    AttachSceneTexture(texture);
    return;
  }
  Fbo().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_sceneFbo);
  Fbo().glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, g_msColorRb);
  Fbo().glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_msDepthRb);
}

void ResolveInto(GLuint texture, RenderSize size) { ResolveRectInto(texture, 0, 0, size.width, size.height); }

void ResolveRectInto(GLuint texture, int x, int y, int width, int height) {
  Fbo().glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, g_sceneFbo);
  Fbo().glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, g_resolveFbo);
  Fbo().glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture,
                                  0);
  Fbo().glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     g_sceneDepthRb);
  // Source and destination rectangles are equal because a multisample blit cannot scale.
  // GL_NEAREST is required as soon as depth is copied along.
  Fbo().glBlitFramebufferEXT(x, y, x + width, y + height, x, y, x + width, y + height,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  // Joins the separate read and draw bindings again, so later drawing continues on the resolved
  // picture and its depth.
  Fbo().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
}
