#include "render/viewport.h"

#include <GL/gl.h>
#include <GL/glu.h>

void ResizeViewport(int width, int height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(25.0, static_cast<double>(width) / static_cast<double>(height), 4.6, 15000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
