/*
 * Turns simple solids and surfaces into an indexed triangle model. The shape methods work out
 * corners, normals and texture coordinates in local space and pass them, directly or through
 * AddQuad, AddFlatTriangle or AddGrid, to AddTriangle. From there Emit applies the current
 * placement, drops degenerate triangles, finds or creates the vertices and files the triangle
 * under the current group. Group and placement persist between calls, so set both before adding
 * the geometry they should affect. Vertices hold just a position; normals and texture coordinates
 * belong to triangle corners, so hard edges and texture seams need no duplicate vertices.
 */
#include "tools/model_builder.h"

#include <algorithm>
#include <cmath>

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalised(Vec3 a) {
  const float l = Length(a);
  return l > 0.0f ? a * (1.0f / l) : Vec3{};
}

// The local axes are directions, so they are turned without being moved; the local origin is a
// point and gets both. The result maps p to Point(local.Point(p)): At({1, 0, 0}).Then(At({0, 2,
// 0})) has its origin at (1, 2, 0).
Placement Placement::Then(const Placement& local) const {
  Placement r;
  r.x = Direction(local.x);
  r.y = Direction(local.y);
  r.z = Direction(local.z);
  r.origin = Point(local.origin);
  return r;
}

Placement Placement::At(Vec3 origin) {
  Placement p;
  p.origin = origin;
  return p;
}

// At a quarter turn c is about 0 and s about 1, so local +x lands on -z and local +z on +x.
Placement Placement::Yaw(float radians, Vec3 origin) {
  const float c = std::cos(radians), s = std::sin(radians);
  Placement p;
  p.x = {c, 0, -s};
  p.y = {0, 1, 0};
  p.z = {s, 0, c};
  p.origin = origin;
  return p;
}

int ModelBuilder::AddMaterial(const std::string& texture, const std::string& alphamap) {
  ModelMaterial m;
  m.textureFile = texture;
  m.alphamapFile = alphamap;
  model_.materials.push_back(m);
  return static_cast<int>(model_.materials.size()) - 1;
}

// Groups are only ever appended, so a returned index stays valid for UseGroup. The material index
// is stored without a check.
int ModelBuilder::BeginGroup(int material) {
  ModelGroup g;
  g.materialIndex = material;
  model_.groups.push_back(g);
  group_ = static_cast<int>(model_.groups.size()) - 1;
  return group_;
}

void ModelBuilder::UseGroup(int group) { group_ = group; }

std::uint32_t ModelBuilder::Vertex(Vec3 p) {
  // The key is the exact float position after placement. Corners that differ in the last bit
  // become separate vertices, which is why the round shapes below repeat their first angle exactly
  // instead of computing a full turn.
  const auto key = std::make_tuple(p.x, p.y, p.z);
  if (shareVertices_)
    if (auto it = vertexIndex_.find(key); it != vertexIndex_.end()) return it->second;
  ModelVertex v;
  v.position[0] = p.x;
  v.position[1] = p.y;
  v.position[2] = p.z;
  model_.vertices.push_back(v);
  const auto index = static_cast<std::uint32_t>(model_.vertices.size() - 1);
  if (shareVertices_) vertexIndex_.emplace(key, index);
  return index;
}

void ModelBuilder::AddTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2) {
  Emit(p0, p1, p2, n0, n1, n2, t0, t1, t2, false);
}

void ModelBuilder::AddSurfaceTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2) {
  Emit(p0, p1, p2, n0, n1, n2, t0, t1, t2, true);
}

void ModelBuilder::Emit(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n0, Vec3 n1, Vec3 n2, Uv t0, Uv t1, Uv t2, bool keepFlat) {
  // Geometry added before any BeginGroup call gets a group of its own without a material.
  if (group_ < 0) BeginGroup(-1);
  const Vec3 w0 = placement_.Point(p0), w1 = placement_.Point(p1), w2 = placement_.Point(p2);
  if (keepFlat) {
    // This equality matches the one vertexIndex_ uses, so with sharing on, a kept triangle has
    // three different vertex indices even when its area is zero.
    auto same = [](Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (same(w0, w1) || same(w1, w2) || same(w0, w2)) return;
  } else if (Length(Cross(w1 - w0, w2 - w0)) < 1e-9f) {
    // The length of the cross product is twice the area, measured after placement. A right
    // triangle with legs of 1e-5 gives 1e-10 and is dropped; legs of 1e-4 give 1e-8 and it stays.
    return;
  }
  ModelTriangle t;
  const Vec3 corners[3] = {w0, w1, w2};
  // Callers may pass normals of any length, such as the sums from AddLathe or the scaled ones from
  // AddEllipsoid; they get unit length here. Turning them like directions is enough because a
  // placement is rigid.
  const Vec3 normals[3] = {Normalised(placement_.Direction(n0)), Normalised(placement_.Direction(n1)),
                           Normalised(placement_.Direction(n2))};
  const Uv uvs[3] = {t0, t1, t2};
  for (int c = 0; c < 3; ++c) {
    t.vertexIndices[c] = Vertex(corners[c]);
    t.normals[c][0] = normals[c].x;
    t.normals[c][1] = normals[c].y;
    t.normals[c][2] = normals[c].z;
    t.s[c] = uvs[c].s;
    t.t[c] = uvs[c].t;
  }
  model_.triangles.push_back(t);
  model_.groups[static_cast<std::size_t>(group_)].triangleIndices.push_back(
      static_cast<std::int32_t>(model_.triangles.size() - 1));
}

void ModelBuilder::AddFlatTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Uv t0, Uv t1, Uv t2) {
  // Computed from the local points; Emit turns it along with the corners, so the placement must
  // not be applied here as well.
  const Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
  AddTriangle(p0, p1, p2, n, n, n, t0, t1, t2);
}

void ModelBuilder::AddQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, const UvRect& uv) {
  const Uv a = uv.At(0, 0), b = uv.At(1, 0), c = uv.At(1, 1), d = uv.At(0, 1);
  Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
  // If p0, p1, p2 collapse to a line, for instance because p1 equals p2, the other half still
  // supplies the normal. Both halves share it, so the quad shades as one flat face.
  if (Length(n) == 0.0f) n = Normalised(Cross(p2 - p0, p3 - p0));
  AddTriangle(p0, p1, p2, n, n, n, a, b, c);
  AddTriangle(p0, p2, p3, n, n, n, a, c, d);
}

void ModelBuilder::AddBox(Vec3 c, Vec3 size, const UvRect (&faces)[6]) {
  // Sizes are expected to be positive: one negative component mirrors the box and turns its faces
  // inward. With one component at zero, the four faces that lose their width are dropped and two
  // back-to-back quads remain.
  const float hx = size.x / 2, hy = size.y / 2, hz = size.z / 2;
  const float x0 = c.x - hx, x1 = c.x + hx, y0 = c.y - hy, y1 = c.y + hy, z0 = c.z - hz, z1 = c.z + hz;
  // Each face counter-clockwise seen from outside, starting at its lower left.
  AddQuad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, faces[0]);  // +x
  AddQuad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, faces[1]);  // -x
  AddQuad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, faces[2]);  // +y
  AddQuad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, faces[3]);  // -y
  AddQuad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, faces[4]);  // +z
  AddQuad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, faces[5]);  // -z
}

void ModelBuilder::AddBox(Vec3 centre, Vec3 size, const UvRect& allFaces) {
  const UvRect faces[6] = {allFaces, allFaces, allFaces, allFaces, allFaces, allFaces};
  AddBox(centre, size, faces);
}

void ModelBuilder::AddCylinder(Vec3 base, int axisOf, float radius, float length, int segments,
                               const UvRect& side, const UvRect* cap) {
  // Local frame: a along the axis, u and v around it, right-handed (u x v = a).
  Vec3 a{}, u{}, v{};
  if (axisOf == 0) { a = {1, 0, 0}; u = {0, 1, 0}; v = {0, 0, 1}; }
  else if (axisOf == 1) { a = {0, 1, 0}; u = {0, 0, 1}; v = {1, 0, 0}; }
  else { a = {0, 0, 1}; u = {1, 0, 0}; v = {0, 1, 0}; }
  const float kTwoPi = 6.28318531f;
  const Vec3 top = base + a * length;
  for (int i = 0; i < segments; ++i) {
    const float t0 = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    // The last side ends exactly where the first begins, so the seam closes.
    const float t1 = kTwoPi * static_cast<float>((i + 1) % segments) / static_cast<float>(segments);
    // Unit vectors around the axis serve both as the smooth normals and, times the radius, as
    // offsets from the axis.
    const Vec3 n0 = u * std::cos(t0) + v * std::sin(t0);
    const Vec3 n1 = u * std::cos(t1) + v * std::sin(t1);
    const Vec3 b0 = base + n0 * radius, b1 = base + n1 * radius;
    const Vec3 e0 = top + n0 * radius, e1 = top + n1 * radius;
    const float s0 = static_cast<float>(i) / static_cast<float>(segments);
    // Unlike the angle, s isn't wrapped. With 8 segments the last side runs from 0.875 to 1;
    // wrapping would send it back to 0 and squeeze the whole texture, reversed, into that side.
    const float s1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    // Seen from outside, going around from u toward v with the axis up is counter-clockwise.
    AddTriangle(b0, b1, e1, n0, n1, n1, side.At(s0, 0), side.At(s1, 0), side.At(s1, 1));
    AddTriangle(b0, e1, e0, n0, n1, n0, side.At(s0, 0), side.At(s1, 1), side.At(s0, 1));
    if (cap) {
      const Uv centre = cap->At(0.5f, 0.5f);
      // The cap picture is the circle inscribed in the rectangle: angle 0 maps to (1, 0.5), a
      // quarter turn to (0.5, 1).
      const Uv c0 = cap->At(0.5f + 0.5f * std::cos(t0), 0.5f + 0.5f * std::sin(t0));
      const Uv c1 = cap->At(0.5f + 0.5f * std::cos(t1), 0.5f + 0.5f * std::sin(t1));
      AddTriangle(top, e0, e1, a, a, a, centre, c0, c1);
      // The base faces the other way, so its corners go in reverse order. It uses the same texture
      // points as the top, so its picture appears mirrored when seen from outside.
      AddTriangle(base, b1, b0, a * -1.0f, a * -1.0f, a * -1.0f, centre, c1, c0);
    }
  }
}

void ModelBuilder::AddGrid(int rows, int columns, const std::vector<Corner>& corners) {
  const int stride = columns + 1;
  // Too few corners means nothing is added; surplus ones are ignored.
  if (rows <= 0 || columns <= 0 || static_cast<int>(corners.size()) < (rows + 1) * stride) return;
  auto at = [&](int r, int c) -> const Corner& { return corners[static_cast<std::size_t>(r * stride + c)]; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Both halves share the diagonal a-d. Where a row shrinks to one point, as at a pole, one
      // half has two equal corners and is dropped while the other closes the fan.
      const Corner &a = at(r, c), &b = at(r, c + 1), &d = at(r + 1, c + 1), &e = at(r + 1, c);
      AddTriangle(a.p, b.p, d.p, a.n, b.n, d.n, a.uv, b.uv, d.uv);
      AddTriangle(a.p, d.p, e.p, a.n, d.n, e.n, a.uv, d.uv, e.uv);
    }
}

namespace {
// Axis a and the two directions u, v around it (u x v = a).
void AxisFrame(int axisOf, Vec3& a, Vec3& u, Vec3& v) {
  if (axisOf == 0) { a = {1, 0, 0}; u = {0, 1, 0}; v = {0, 0, 1}; }
  else if (axisOf == 1) { a = {0, 1, 0}; u = {0, 0, 1}; v = {1, 0, 0}; }
  else { a = {0, 0, 1}; u = {1, 0, 0}; v = {0, 1, 0}; }
}
}  // namespace

void ModelBuilder::AddLathe(Vec3 base, int axisOf, const std::vector<Uv>& profile, int segments,
                            const std::vector<LatheBand>& bands, const std::vector<int>& creases) {
  // Works in three stages: normals at both ends of each span, texture range of each span, then one
  // single-row grid per span. Neighbouring spans repeat their common ring, which lets a crease
  // carry two normals at one position.
  const int n = static_cast<int>(profile.size());
  if (n < 2 || segments < 3) return;
  Vec3 a, u, v;
  AxisFrame(axisOf, a, u, v);
  // Profile normals in the (radius, height) plane: for travel (dr, dh) the outside is on the
  // right, along (dh, -dr).
  auto spanNormal = [&](int i) {
    // Going straight up (dr 0, dh 2) gives (1, 0), pointing away from the axis; going inward along
    // a top (dr -1, dh 0) gives (0, 1), pointing up. A repeated point gives zero, which adds
    // nothing to a neighbour's sum.
    const float dr = profile[i + 1].s - profile[i].s, dh = profile[i + 1].t - profile[i].t;
    const float l = std::sqrt(dr * dr + dh * dh);
    return l > 0 ? Uv{dh / l, -dr / l} : Uv{0, 0};
  };
  auto isCrease = [&](int i) {
    for (int c : creases) if (c == i) return true;
    return false;
  };
  // Per span, the normals at its two ends.
  std::vector<Uv> startNormal(n - 1), endNormal(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    const Uv here = spanNormal(i);
    Uv start = here, end = here;
    // Creases are profile point indices, so span i checks i for its start and i + 1 for its end.
    // Sums suffice, as Emit normalises: (1, 0) plus (0, 1) leans 45 degrees. The first and last
    // points aren't blended with each other, even if they coincide.
    if (i > 0 && !isCrease(i)) {
      const Uv prev = spanNormal(i - 1);
      start = {here.s + prev.s, here.t + prev.t};
    }
    if (i + 2 < n && !isCrease(i + 1)) {
      const Uv next = spanNormal(i + 1);
      end = {here.s + next.s, here.t + next.t};
    }
    startNormal[i] = start;
    endNormal[i] = end;
  }
  // Arc length fractions inside each band.
  std::vector<float> spanT0(n - 1, 0.0f), spanT1(n - 1, 1.0f);
  for (const LatheBand& band : bands) {
    // Spans of length 1 and 3 in one band get t from 0 to 0.25 and from 0.25 to 1. A lastSpan
    // beyond the profile is cut off, but firstSpan must not be negative.
    float total = 0;
    for (int i = band.firstSpan; i <= band.lastSpan && i + 1 < n; ++i)
      total += std::hypot(profile[i + 1].s - profile[i].s, profile[i + 1].t - profile[i].t);
    float run = 0;
    for (int i = band.firstSpan; i <= band.lastSpan && i + 1 < n; ++i) {
      const float l = std::hypot(profile[i + 1].s - profile[i].s, profile[i + 1].t - profile[i].t);
      spanT0[i] = total > 0 ? run / total : 0.0f;
      run += l;
      spanT1[i] = total > 0 ? run / total : 1.0f;
    }
  }
  const float kTwoPi = 6.28318531f;
  for (int i = 0; i + 1 < n; ++i) {
    // When bands overlap, the last one listed wins, which agrees with the fractions written above.
    // A span in no band gets the full unit rectangle.
    const LatheBand* band = nullptr;
    for (const LatheBand& b : bands)
      if (i >= b.firstSpan && i <= b.lastSpan) band = &b;
    const UvRect rect = band ? band->uv : UvRect{};
    const float repeat = band ? band->sRepeat : 1.0f;
    std::vector<Corner> corners;
    corners.reserve(static_cast<std::size_t>(2 * (segments + 1)));
    for (int row = 0; row < 2; ++row) {
      const Uv p = profile[i + row];
      const Uv pn = row == 0 ? startNormal[i] : endNormal[i];
      const float tt = row == 0 ? spanT0[i] : spanT1[i];
      for (int k = 0; k <= segments; ++k) {
        // The last column is the first again, exactly, so the ring closes.
        const float ang = kTwoPi * static_cast<float>(k % segments) / static_cast<float>(segments);
        const Vec3 radial = u * std::cos(ang) + v * std::sin(ang);
        Corner c;
        c.p = base + radial * p.s + a * p.t;
        c.n = radial * pn.s + a * pn.t;
        // Only t comes from the rectangle lookup; s is scaled separately so that it can run past
        // s1. With s from 0 to 1 and sRepeat 3 it reaches 3 at the last column.
        const Uv cell = rect.At(0.0f, tt);
        c.uv = {rect.s0 + (rect.s1 - rect.s0) * repeat * static_cast<float>(k) / static_cast<float>(segments), cell.t};
        corners.push_back(c);
      }
    }
    // Columns run around the axis (u toward v), rows along the profile: counter-clockwise seen
    // from the outside of the profile.
    AddGrid(1, segments, corners);
  }
}

void ModelBuilder::AddEllipsoid(Vec3 centre, Vec3 radii, int segments, int rings, const UvRect& uv) {
  if (segments < 3 || rings < 2) return;
  const float kPi = 3.14159265f;
  std::vector<Corner> corners;
  for (int r = 0; r <= rings; ++r) {
    const float lat = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int k = 0; k <= segments; ++k) {
      // Around +y clockwise seen from above, so that columns run to the right seen from outside.
      const float lon = -2.0f * kPi * static_cast<float>(k % segments) / static_cast<float>(segments);
      // The poles are exact points, so their fans close.
      const Vec3 unit = r == 0 ? Vec3{0, -1, 0}
                        : r == rings ? Vec3{0, 1, 0}
                                     : Vec3{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      Corner c;
      c.p = centre + Vec3{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
      // An ellipsoid's normal divides by the radii where its position multiplies, so all three
      // radii must be nonzero. With radii (2, 1, 1), the unit point (0.71, 0.71, 0) gives (0.35,
      // 0.71, 0), tilted toward the short axis.
      c.n = Vec3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z};
      c.uv = uv.At(static_cast<float>(k) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings));
      corners.push_back(c);
    }
  }
  AddGrid(rings, segments, corners);
}

void ModelBuilder::AddPrism(const std::vector<Uv>& polygon, float z0, float z1, const UvRect& side, const UvRect& cap) {
  const int n = static_cast<int>(polygon.size());
  // Written as a negated comparison so that a NaN height is rejected too.
  if (n < 3 || !(z1 > z0)) return;
  float minX = polygon[0].s, maxX = minX, minY = polygon[0].t, maxY = minY, perimeter = 0;
  Uv centroid{0, 0};
  for (int i = 0; i < n; ++i) {
    minX = std::min(minX, polygon[i].s);
    maxX = std::max(maxX, polygon[i].s);
    minY = std::min(minY, polygon[i].t);
    maxY = std::max(maxY, polygon[i].t);
    // The mean of the corners lies inside a convex outline, so the cap triangles fanned out from
    // it don't overlap.
    centroid.s += polygon[i].s / static_cast<float>(n);
    centroid.t += polygon[i].t / static_cast<float>(n);
    const Uv& q = polygon[(i + 1) % n];
    perimeter += std::hypot(q.s - polygon[i].s, q.t - polygon[i].t);
  }
  auto capUv = [&](Uv p) {
    // An outline without width or height would divide by zero here, so it takes the middle of the
    // rectangle.
    return cap.At(maxX > minX ? (p.s - minX) / (maxX - minX) : 0.5f, maxY > minY ? (p.t - minY) / (maxY - minY) : 0.5f);
  };
  const Vec3 c0{centroid.s, centroid.t, z0}, c1{centroid.s, centroid.t, z1};
  float run = 0;
  for (int i = 0; i < n; ++i) {
    const Uv p = polygon[i], q = polygon[(i + 1) % n];
    const Vec3 a0{p.s, p.t, z0}, b0{q.s, q.t, z0}, a1{p.s, p.t, z1}, b1{q.s, q.t, z1};
    // Caps: +z counter-clockwise as given, -z reversed.
    AddFlatTriangle(c1, a1, b1, capUv(centroid), capUv(p), capUv(q));
    AddFlatTriangle(c0, b0, a0, capUv(centroid), capUv(q), capUv(p));
    const float l = std::hypot(q.s - p.s, q.t - p.t);
    // For a 4 by 2 outline the perimeter is 12, so a first side of length 4 takes s from 0 to 1/3
    // and the next, of length 2, from 1/3 to 1/2.
    const float s0 = perimeter > 0 ? run / perimeter : 0, s1 = perimeter > 0 ? (run + l) / perimeter : 1;
    run += l;
    // The outside of a counter-clockwise outline is on the right of travel: (p0 q0 q1 p1) faces it.
    const UvRect face{side.s0 + (side.s1 - side.s0) * s0, side.t0, side.s0 + (side.s1 - side.s0) * s1, side.t1};
    AddQuad(a0, b0, b1, a1, face);
  }
}
