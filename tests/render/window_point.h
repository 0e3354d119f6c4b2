// Where a world point lands in the window under the current projection, model-view matrix and
// viewport, so a GL test can probe the pixel of a point it drew.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

struct WindowPoint {
  int x, y;
};

inline WindowPoint ProjectToWindow(double x, double y, double z) {
  GLdouble model[16], projection[16], wx, wy, wz;
  GLint view[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, view);
  gluProject(x, y, z, model, projection, view, &wx, &wy, &wz);
  return {static_cast<int>(wx), static_cast<int>(wy)};
}
