/*
 * Turns plan rectangles and wall lines into triangles in the caller's ModelBuilder. Everything
 * ends in a floor or a wall of two triangles, wound to agree with their normal. The rectangle and
 * box shapes choose corners and texture ranges, then call those two.
 */
#include "tools/city_shapes.h"

#include <cmath>

void FloorRect(ModelBuilder& b, const Rect& r, float y, const UvAt& uv, bool down) {
  const Vec3 p[4] = {{r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}};
  Uv t[4];
  for (int k = 0; k < 4; ++k) t[k] = uv(p[k].x, p[k].z);
  const Vec3 n{0, down ? -1.0f : 1.0f, 0};
  // Facing down swaps the winding along with the normal. Both cases split on the diagonal from
  // (x0, z0) to (x1, z1), which the start grids' collision pieces depend on.
  if (!down) {
    b.AddTriangle(p[0], p[1], p[2], n, n, n, t[0], t[1], t[2]);
    b.AddTriangle(p[0], p[2], p[3], n, n, n, t[0], t[2], t[3]);
  } else {
    b.AddTriangle(p[0], p[2], p[1], n, n, n, t[0], t[2], t[1]);
    b.AddTriangle(p[0], p[3], p[2], n, n, n, t[0], t[3], t[2]);
  }
}

void Wall(ModelBuilder& b, float lx, float lz, float rx, float rz, float y0, float y1, float s0, float s1, float t0,
          float t1) {
  // The negated test drops flat and upside-down walls, and NaN heights too.
  if (!(y1 > y0)) return;
  const Vec3 n = Normalised(Vec3{-(rz - lz), 0, rx - lx});
  const Vec3 lb{lx, y0, lz}, rb{rx, y0, rz}, rt{rx, y1, rz}, lt{lx, y1, lz};
  b.AddTriangle(lb, rb, rt, n, n, n, {s0, t0}, {s1, t0}, {s1, t1});
  b.AddTriangle(lb, rt, lt, n, n, n, {s0, t0}, {s1, t1}, {s0, t1});
}

void RectWalls(ModelBuilder& b, const Rect& r, float y0, float y1, float sScale, float tBase, float tScale, bool inward) {
  struct Side {
    float lx, lz, rx, rz;
  };
  const Side sides[4] = {{r.x1, r.z0, r.x0, r.z0}, {r.x1, r.z1, r.x1, r.z0}, {r.x0, r.z1, r.x1, r.z1},
                         {r.x0, r.z0, r.x0, r.z1}};
  // A kerb from 0 to 0.15 with tBase 0 and tScale 0.15 gets t from 0 to 1.
  const float t0 = (y0 - tBase) / tScale, t1 = (y1 - tBase) / tScale;
  for (const Side& s : sides) {
    const float len = std::hypot(s.rx - s.lx, s.rz - s.lz);
    // Swapping the ends reverses the normal and keeps s starting at the left as seen from inside.
    if (inward)
      Wall(b, s.rx, s.rz, s.lx, s.lz, y0, y1, 0, len / sScale, t0, t1);
    else
      Wall(b, s.lx, s.lz, s.rx, s.rz, y0, y1, 0, len / sScale, t0, t1);
  }
}

void SolidBox(ModelBuilder& b, const Rect& r, float y0, float y1, const UvRect& uv, bool bottom) {
  const Rect& q = r;
  const float s0 = uv.s0, s1 = uv.s1, t0 = uv.t0, t1 = uv.t1;
  Wall(b, q.x1, q.z0, q.x0, q.z0, y0, y1, s0, s1, t0, t1);
  Wall(b, q.x1, q.z1, q.x1, q.z0, y0, y1, s0, s1, t0, t1);
  Wall(b, q.x0, q.z1, q.x1, q.z1, y0, y1, s0, s1, t0, t1);
  Wall(b, q.x0, q.z0, q.x0, q.z1, y0, y1, s0, s1, t0, t1);
  // Divides by width and depth, so the rectangle needs a nonzero area.
  const UvAt top = [&](float x, float z) {
    return Uv{s0 + (s1 - s0) * (x - q.x0) / q.Width(), t0 + (t1 - t0) * (z - q.z0) / q.Depth()};
  };
  FloorRect(b, q, y1, top);
  if (bottom) FloorRect(b, q, y0, top, true);
}
