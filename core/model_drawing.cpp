#include "core/model_drawing.h"

#include "core/sbm_model.h"

StreetLight g_streetLights[kMaxStreetLights];
std::int32_t g_streetLightCount = 0;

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
