#include "core/model_drawing.h"

#include "core/sbm_model.h"

StreetLight g_streetLights[kMaxStreetLights];
std::int32_t g_streetLightCount = 0;

namespace {

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Scaled(const Vector3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

Vector3 Corner(const ModelBase& m, const ModelTriangle& t, int c) {
  const float* p = m.vertices[t.vertexIndices[c]].position;
  return {p[0], p[1], p[2]};
}

ModelVector Stored(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  Vector3 d = b - a;
  const float length = d.Length();
  d.Normalize();
  const auto t = static_cast<float>(DotProduct(d, p - a));
  if (t < 0.0f) return a;
  if (t > length) return b;
  return Add(a, Scaled(d, t));
}

Vector3 OrthogonalizeToNormal(const Vector3& n, const Vector3& v) {
  Vector3 r = v - ClosestPointOnSegment(n, -n, v);
  r.Normalize();
  return r;
}

void ModelBase::ComputeTangents() {
  std::size_t corners = 0;
  for (const ModelGroup& g : groups) corners += 3 * g.triangleIndices.size();
  tangents.assign(corners, ModelVector{});
  binormals.assign(corners, ModelVector{});

  // Pass 1: one frame per triangle from the edges in position and texture space, axis by axis.
  std::size_t k = 0;
  for (const ModelGroup& g : groups)
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = triangles[static_cast<std::size_t>(index)];
      const Vector3 p0 = Corner(*this, t, 0), p1 = Corner(*this, t, 1), p2 = Corner(*this, t, 2);
      const float e1p[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
      const float e2p[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
      float tangent[3], binormal[3];
      for (int c = 0; c < 3; ++c) {
        const Vector3 e1(e1p[c], t.s[1] - t.s[0], t.t[1] - t.t[0]);
        const Vector3 e2(e2p[c], t.s[2] - t.s[0], t.t[2] - t.t[0]);
        const Vector3 uvw = CrossProduct(e1, e2);
        tangent[c] = -uvw.y / uvw.x;
        binormal[c] = -uvw.z / uvw.x;
      }
      Vector3 tv(tangent[0], tangent[1], tangent[2]), bv(binormal[0], binormal[1], binormal[2]);
      tv.Normalize();
      bv.Normalize();
      for (int c = 0; c < 3; ++c) {
        tangents[k + static_cast<std::size_t>(c)] = Stored(tv);
        binormals[k + static_cast<std::size_t>(c)] = Stored(bv);
      }
      k += 3;
    }

  // Pass 2: each corner's frame orthogonalised to that corner's normal.
  k = 0;
  for (const ModelGroup& g : groups)
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = triangles[static_cast<std::size_t>(index)];
      for (int c = 0; c < 3; ++c, ++k) {
        const Vector3 n(t.normals[c][0], t.normals[c][1], t.normals[c][2]);
        const ModelVector& ts = tangents[k];
        const ModelVector& bs = binormals[k];
        Vector3 tv = OrthogonalizeToNormal(n, Vector3(ts.x, ts.y, ts.z));
        Vector3 bv = OrthogonalizeToNormal(n, Vector3(bs.x, bs.y, bs.z));
        tv.Normalize();
        bv.Normalize();
        tangents[k] = Stored(tv);
        binormals[k] = Stored(bv);
      }
    }
}

void ModelBase::ExtractLightPositions() {
  g_streetLightCount = 0;
  // A light model that failed to load has no group 0: no lights, rather than a read of nothing.
  if (groups.empty()) return;
  for (std::int32_t index : groups[0].triangleIndices) {
    if (g_streetLightCount == kMaxStreetLights) break;  // the table holds 800; the rest are dropped
    const ModelTriangle& t = triangles[static_cast<std::size_t>(index)];
    float sum[3] = {};
    for (std::uint32_t corner : t.vertexIndices)
      for (int c = 0; c < 3; ++c) sum[c] += vertices[corner].position[c];
    StreetLight& light = g_streetLights[g_streetLightCount++];
    light.x = sum[0] * 0.33333f;
    light.y = sum[1] * 0.33333f;
    light.z = sum[2] * 0.33333f;
  }
}
