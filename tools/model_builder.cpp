#include "tools/model_builder.h"

#include <cmath>

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
Vec3 Normalised(Vec3 a) {
  const float l = Length(a);
  return l > 0.0f ? a * (1.0f / l) : Vec3{};
}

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

int ModelBuilder::BeginGroup(int material) {
  ModelGroup g;
  g.materialIndex = material;
  model_.groups.push_back(g);
  group_ = static_cast<int>(model_.groups.size()) - 1;
  return group_;
}

void ModelBuilder::UseGroup(int group) { group_ = group; }

std::uint32_t ModelBuilder::Vertex(Vec3 p) {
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
  if (group_ < 0) BeginGroup(-1);
  const Vec3 w0 = placement_.Point(p0), w1 = placement_.Point(p1), w2 = placement_.Point(p2);
  if (Length(Cross(w1 - w0, w2 - w0)) < 1e-9f) return;
  ModelTriangle t;
  const Vec3 corners[3] = {w0, w1, w2};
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
  const Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
  AddTriangle(p0, p1, p2, n, n, n, t0, t1, t2);
}

void ModelBuilder::AddQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, const UvRect& uv) {
  const Uv a = uv.At(0, 0), b = uv.At(1, 0), c = uv.At(1, 1), d = uv.At(0, 1);
  Vec3 n = Normalised(Cross(p1 - p0, p2 - p0));
  if (Length(n) == 0.0f) n = Normalised(Cross(p2 - p0, p3 - p0));
  AddTriangle(p0, p1, p2, n, n, n, a, b, c);
  AddTriangle(p0, p2, p3, n, n, n, a, c, d);
}

void ModelBuilder::AddBox(Vec3 c, Vec3 size, const UvRect (&faces)[6]) {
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
    const float t1 = kTwoPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 n0 = u * std::cos(t0) + v * std::sin(t0);
    const Vec3 n1 = u * std::cos(t1) + v * std::sin(t1);
    const Vec3 b0 = base + n0 * radius, b1 = base + n1 * radius;
    const Vec3 e0 = top + n0 * radius, e1 = top + n1 * radius;
    const float s0 = static_cast<float>(i) / static_cast<float>(segments);
    const float s1 = static_cast<float>(i + 1) / static_cast<float>(segments);
    // Seen from outside, going around from u toward v with the axis up is counter-clockwise.
    AddTriangle(b0, b1, e1, n0, n1, n1, side.At(s0, 0), side.At(s1, 0), side.At(s1, 1));
    AddTriangle(b0, e1, e0, n0, n1, n0, side.At(s0, 0), side.At(s1, 1), side.At(s0, 1));
    if (cap) {
      const Uv centre = cap->At(0.5f, 0.5f);
      const Uv c0 = cap->At(0.5f + 0.5f * std::cos(t0), 0.5f + 0.5f * std::sin(t0));
      const Uv c1 = cap->At(0.5f + 0.5f * std::cos(t1), 0.5f + 0.5f * std::sin(t1));
      AddTriangle(top, e0, e1, a, a, a, centre, c0, c1);
      AddTriangle(base, b1, b0, a * -1.0f, a * -1.0f, a * -1.0f, centre, c1, c0);
    }
  }
}
