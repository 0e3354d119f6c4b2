#include "render/post_processing.h"

#include <GL/glext.h>

#include "core/save_files.h"
#include "render/renderer_startup.h"

// For now the passes draw nothing: only the state they promise to leave behind.
void PostProcessPass(ShaderId, GLuint, GLuint, PostPassMode) {
  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, g_settings.width, g_settings.height);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  g_shaderEntryPoints.glUseProgramObjectARB(0);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
}
