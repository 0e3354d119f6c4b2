/*
 * Flattens a model's groups into a list of corners and merges those that match bit for bit. Each
 * corner's floats are gathered and looked up in a hash map, which yields either a new vertex or
 * the number of an earlier one. Indices are collected in 32 bits and narrowed only once the vertex
 * count is known.
 */
#include "core/model_batches.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "core/sbm_model.h"

namespace {

// One corner's floats as bits, so that equal means bitwise equal (0 and -0 stay apart).
using CornerBits = std::array<std::uint32_t, kBatchFramedFloats>;

struct CornerBitsHash {
  // A collision costs time but merges nothing wrongly, since the map still compares the whole
  // arrays.
  std::size_t operator()(const CornerBits& bits) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t word : bits) h = (h ^ word) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace

void BuildModelBatches(const ModelBase& model, bool framed, ModelBatches* batches) {
  ModelBatches& b = *batches;
  b.framed = framed;
  b.vertexData.clear();
  b.shortIndices.clear();
  b.longIndices.clear();
  b.runs.clear();
  const int floats = b.Floats();
  std::vector<std::uint32_t> indices;
  std::unordered_map<CornerBits, std::uint32_t, CornerBitsHash> seen;
  std::size_t corner = 0;  // the running corner number, which indexes the tangent frames
  for (const ModelGroup& g : model.groups) {
    // Taken before the group's corners are added, so the current size is its start: groups of 2
    // and 1 triangles give the runs {0, 6} and {6, 3}.
    b.runs.push_back({indices.size(), 3 * g.triangleIndices.size()});
    for (std::int32_t index : g.triangleIndices) {
      const ModelTriangle& t = model.triangles[static_cast<std::size_t>(index)];
      for (int c = 0; c < 3; ++c, ++corner) {
        // Zeroed in full, because the key covers all 14 floats even when only 8 are filled.
        float v[kBatchFramedFloats] = {};
        const float* position = model.vertices[t.vertexIndices[c]].position;
        v[0] = position[0], v[1] = position[1], v[2] = position[2];
        v[3] = t.normals[c][0], v[4] = t.normals[c][1], v[5] = t.normals[c][2];
        v[6] = t.s[c], v[7] = t.t[c];
        if (framed) {
          // A model whose frames were never computed sends zero frames rather than reading past them.
          const ModelVector tangent = corner < model.tangents.size() ? model.tangents[corner] : ModelVector{};
          const ModelVector binormal = corner < model.binormals.size() ? model.binormals[corner] : ModelVector{};
          v[8] = tangent.x, v[9] = tangent.y, v[10] = tangent.z;
          v[11] = binormal.x, v[12] = binormal.y, v[13] = binormal.z;
        }
        CornerBits bits{};
        std::memcpy(bits.data(), v, sizeof v);
        // The size is read before the insertion, so a new corner's number equals its position in
        // vertexData.
        const auto [at, isNew] = seen.try_emplace(bits, static_cast<std::uint32_t>(seen.size()));
        if (isNew) b.vertexData.insert(b.vertexData.end(), v, v + floats);
        indices.push_back(at->second);
      }
    }
  }
  b.vertexCount = seen.size();
  // With 65536 vertices the highest index is 65535, which still fits 16 bits; vertexCount must be
  // set before this test.
  if (b.ShortIndices())
    b.shortIndices.assign(indices.begin(), indices.end());
  else
    b.longIndices = std::move(indices);
  b.built = true;
}

// Deleting the names is a GL call, so the calling thread needs a current context when buffers
// exist.
void ReleaseModelBatches(ModelBatches* batches) {
  ModelBatches& b = *batches;
  for (std::uint32_t* name : {&b.vertexBuffer, &b.indexBuffer}) {
    if (*name && b.deleteBuffers) b.deleteBuffers(1, name);
    *name = 0;
  }
  b = ModelBatches{};
}
