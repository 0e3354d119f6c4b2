/*
 * Finds the surface below a point by sorting triangles into a square grid over x and z. The
 * constructor enters each triangle in every bucket its bounding box touches, so Cast needs to test
 * just the one bucket that holds the point. Cast reads vertices from the model itself, while the
 * buckets keep only triangle indices.
 */
#include "tools/mesh_ray.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kExtent = 1500.0f;
constexpr float kBucket = 10.0f;
// 3000 / 10 gives 300 buckets a side.
constexpr int kBuckets = static_cast<int>(2 * kExtent / kBucket);
}  // namespace

// A triangle that no group lists keeps -1; if several list it, the last one wins.
DownRay::DownRay(const ModelBase& model) : model_(model), groupOf_(model.triangles.size(), -1) {
  for (std::size_t g = 0; g < model.groups.size(); ++g)
    for (std::int32_t t : model.groups[g].triangleIndices) groupOf_[static_cast<std::size_t>(t)] = static_cast<int>(g);
  buckets_.resize(static_cast<std::size_t>(kBuckets) * kBuckets);
  for (std::size_t t = 0; t < model.triangles.size(); ++t) {
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    for (std::uint32_t v : model.triangles[t].vertexIndices) {
      const float* p = model.vertices[v].position;
      x0 = std::min(x0, p[0]);
      x1 = std::max(x1, p[0]);
      z0 = std::min(z0, p[2]);
      z1 = std::max(z1, p[2]);
    }
    // Clamping puts geometry beyond the grid into the edge buckets instead of indexing outside the
    // array.
    auto cell = [](float c) { return std::clamp(static_cast<int>(std::floor((c + kExtent) / kBucket)), 0, kBuckets - 1); };
    for (int i = cell(x0); i <= cell(x1); ++i)
      for (int j = cell(z0); j <= cell(z1); ++j)
        buckets_[static_cast<std::size_t>(i) * kBuckets + j].push_back(static_cast<std::int32_t>(t));
  }
}

int DownRay::Bucket(float x, float z) const {
  // floor matters below the grid: x = -1505 gives -0.5 and so -1, which is rejected, where a plain
  // cast would give 0.
  const int i = static_cast<int>(std::floor((x + kExtent) / kBucket)), j = static_cast<int>(std::floor((z + kExtent) / kBucket));
  if (i < 0 || j < 0 || i >= kBuckets || j >= kBuckets) return -1;
  return i * kBuckets + j;
}

bool DownRay::Cast(float x, float z, float fromY, float* y, int* group) const {
  const int b = Bucket(x, z);
  if (b < 0) return false;
  bool found = false;
  float best = -1e30f;
  for (std::int32_t t : buckets_[static_cast<std::size_t>(b)]) {
    const ModelTriangle& tri = model_.triangles[static_cast<std::size_t>(t)];
    const float* a = model_.vertices[tri.vertexIndices[0]].position;
    const float* p = model_.vertices[tri.vertexIndices[1]].position;
    const float* c = model_.vertices[tri.vertexIndices[2]].position;
    // Twice the signed area of the triangle seen from above; dividing by it makes either winding
    // work.
    const float d = (p[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (p[2] - a[2]);
    if (std::fabs(d) < 1e-6f) continue;  // edge-on
    const float u = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / d;
    const float v = ((p[0] - a[0]) * (z - a[2]) - (x - a[0]) * (p[2] - a[2])) / d;
    const float e = 1e-5f;
    // The small tolerance keeps a point on a shared edge from slipping between two triangles.
    if (u < -e || v < -e || u + v > 1 + e) continue;
    const float h = a[1] + u * (p[1] - a[1]) + v * (c[1] - a[1]);
    // Keeps the highest surface not above the start: with surfaces at 0 and 5, a ray from 3 finds
    // 0.
    if (h <= fromY && h > best) {
      best = h;
      found = true;
      if (group) *group = groupOf_[static_cast<std::size_t>(t)];
    }
  }
  if (found) *y = best;
  return found;
}
