// Clip planes of a test camera, made the way the race's culling cameras make theirs: the rows of
// projection x view combined into right, left, far, near, bottom and top, each normalised.
#pragma once

#include <cmath>

#include "core/vector_math.h"
#include "core/world_quadtree.h"

namespace frustum_test {

inline void PlanesFor(const Vector3& eye, const Vector3& centre, float fovy, float aspect, float zNear, float zFar,
                      FrustumPlanes& planes) {
  Matrix4 p, v;
  p.Perspective(fovy, aspect, zNear, zFar);
  v.LookAt(eye, centre, Vector3(0, 1, 0));
  float m[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      m[c * 4 + r] = 0;
      for (int k = 0; k < 4; ++k) m[c * 4 + r] += p[k * 4 + r] * v[c * 4 + k];
    }
  auto row = [&](int i, int column) { return m[column * 4 + i]; };
  const int rows[6] = {0, 0, 2, 2, 1, 1};
  const float signs[6] = {-1, 1, -1, 1, 1, -1};
  for (int plane = 0; plane < 6; ++plane) {
    for (int column = 0; column < 4; ++column)
      planes[plane][column] = row(3, column) + signs[plane] * row(rows[plane], column);
    const double length = std::sqrt(static_cast<double>(planes[plane][0]) * planes[plane][0] +
                                    static_cast<double>(planes[plane][1]) * planes[plane][1] +
                                    static_cast<double>(planes[plane][2]) * planes[plane][2]);
    for (float& value : planes[plane]) value = static_cast<float>(value / length);
  }
}

}  // namespace frustum_test
