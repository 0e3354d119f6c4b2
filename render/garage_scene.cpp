#include "render/garage_scene.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "render/renderer_startup.h"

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
