// A model's groups as indexed batches, built once and kept: every distinct corner once in one
// interleaved vertex array, and per group a run of indices in its triangle order (corners 0, 1, 2),
// so that a vertex shared by several triangles is sent and shaded once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ModelBase;

inline constexpr int kBatchPlainFloats = 8;    // position 3, normal 3, (s, t) 2
inline constexpr int kBatchFramedFloats = 14;  // and tangent 3, binormal 3

struct ModelBatchRun {
  std::size_t first = 0;  // into the index list
  std::size_t count = 0;
};

struct ModelBatches {
  bool built = false;
  bool framed = false;  // each vertex carries its corner's tangent frame
  std::vector<float> vertexData;           // kBatchPlainFloats or kBatchFramedFloats a vertex
  std::vector<std::uint16_t> shortIndices;  // used when there are at most 65536 vertices
  std::vector<std::uint32_t> longIndices;   // used otherwise
  std::vector<ModelBatchRun> runs;          // one per group, in group order
  std::size_t vertexCount = 0;
  // The arrays in GL buffer objects (0: drawn from vertexData and the index list above, which are
  // then the only copy). Made on the first draw, by the drawing thread.
  std::uint32_t vertexBuffer = 0;
  std::uint32_t indexBuffer = 0;
  // The driver's delete function, kept with the names so that a model freed by code that never
  // draws (the loaders) can delete them without the renderer's tables.
  void (*deleteBuffers)(int count, const std::uint32_t* names) = nullptr;

  int Floats() const { return framed ? kBatchFramedFloats : kBatchPlainFloats; }
  bool ShortIndices() const { return vertexCount <= 65536; }
};

// Fills batches from the model's groups: each corner's attributes (with frames: the tangent and
// binormal of that corner, zero where the frames were never computed), the corners whose every
// sent float is bitwise equal stored once. Leaves the buffer names as they were.
void BuildModelBatches(const ModelBase& model, bool framed, ModelBatches* batches);

// Deletes the buffer objects and frees every array: the next draw builds the batches again.
void ReleaseModelBatches(ModelBatches* batches);
