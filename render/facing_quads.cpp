/*
 * Works out the corners of a camera-facing quad in double precision and sends them to OpenGL with
 * their texture coordinates. FacingQuadCornersOf holds all the geometry. The two Draw functions
 * open and close a batch of their own, while EmitFacingQuadVertices needs one already open,
 * because glBegin cannot be nested.
 */
#include "render/facing_quads.h"

#include <GL/gl.h>

#include "core/vector_math.h"

namespace {

constexpr double kCornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void Emit(const FacingQuadCorners& q) {
  for (int c = 0; c < 4; ++c) {
    glTexCoord2d(kCornerTexCoords[c][0], kCornerTexCoords[c][1]);
    glVertex3d(q.position[c][0], q.position[c][1], q.position[c][2]);
  }
}

}  // namespace

FacingQuadCorners FacingQuadCornersOf(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float halfX,
                                      float halfY, float halfZ) {
  const Vec3d m{x, y, z};
  const Vec3d d = Vec3dNormalize(Vec3dSubtract(Vec3d{eyeX, eyeY, eyeZ}, m));
  const Vec3d r = Vec3dCross(d, Vec3d{0, 1, 0});
  const Vec3d s = Vec3dCross(d, r);
  const double h[3] = {halfX, halfY, halfZ};
  const double rv[3] = {r.x, r.y, r.z}, sv[3] = {s.x, s.y, s.z}, mv[3] = {m.x, m.y, m.z};
  FacingQuadCorners q{};
  for (int a = 0; a < 3; ++a) {
    // With the eye on +z and the centre at the origin, d is (0, 0, 1), r is (-1, 0, 0) and s is
    // (0, -1, 0). For a half-size of 2 the corners are then (-2, 0, 0), (0, 2, 0), (2, 0, 0) and
    // (0, -2, 0): left, top, right, bottom.
    q.position[0][a] = mv[a] + h[a] * rv[a];
    q.position[1][a] = mv[a] - h[a] * sv[a];
    q.position[2][a] = mv[a] - h[a] * rv[a];
    q.position[3][a] = mv[a] + h[a] * sv[a];
  }
  return q;
}

void DrawEyeFacingQuad(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float halfX, float halfY,
                       float halfZ) {
  glBegin(GL_QUADS);
  Emit(FacingQuadCornersOf(eyeX, eyeY, eyeZ, x, y, z, halfX, halfY, halfZ));
  glEnd();
}

void DrawFacingQuad(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float size) {
  glBegin(GL_QUADS);
  Emit(FacingQuadCornersOf(eyeX, eyeY, eyeZ, x, y, z, size, size, size));
  glEnd();
}

void EmitFacingQuadVertices(float eyeX, float eyeY, float eyeZ, float x, float y, float z, float size) {
  Emit(FacingQuadCornersOf(eyeX, eyeY, eyeZ, x, y, z, size, size, size));
}
