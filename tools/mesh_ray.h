// Rays straight down onto a triangle model (the collision model, above all): what surface lies
// under a point, at what height, and which group it belongs to.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sbm_model.h"

class DownRay {
 public:
  // Indexes the model's triangles over the ground plane; the model must outlive this.
  explicit DownRay(const ModelBase& model);
  // The first surface a ray from (x, fromY, z) straight down meets: its height and the group of
  // its triangle. False when the ray meets nothing. Triangles seen edge-on (walls) are not met.
  bool Cast(float x, float z, float fromY, float* y, int* group = nullptr) const;

 private:
  int Bucket(float x, float z) const;
  const ModelBase& model_;
  std::vector<int> groupOf_;
  std::vector<std::vector<std::int32_t>> buckets_;
};
