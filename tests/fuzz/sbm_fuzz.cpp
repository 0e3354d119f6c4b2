#include <cstddef>
#include <cstdint>

#include "core/sbm_model.h"
#include "fuzz_check.h"

// Whatever the bytes, a model that loads has every index in range (the drawing code and the
// quadtree index with them unchecked), and one that does not load is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SbmModel model;
  if (!DecodeSbm({data, size}, &model)) {
    FUZZ_CHECK(model.Empty());
    return 0;
  }
  for (const ModelTriangle& t : model.triangles)
    for (std::uint32_t index : t.vertexIndices) FUZZ_CHECK(index < model.vertices.size());
  bool namesFit = true;
  for (const ModelMaterial& m : model.materials) {
    FUZZ_CHECK(m.textureFile.size() <= kSbmFileNameSize && m.alphamapFile.size() <= kSbmFileNameSize);
    namesFit = namesFit && m.textureFile.size() < kSbmFileNameSize && m.alphamapFile.size() < kSbmFileNameSize;
  }
  for (const ModelGroup& g : model.groups) {
    FUZZ_CHECK(g.materialIndex >= -1 && g.materialIndex < static_cast<std::int32_t>(model.materials.size()));
    for (std::int32_t index : g.triangleIndices)
      FUZZ_CHECK(index >= 0 && static_cast<std::size_t>(index) < model.triangles.size());
  }
  // A name that fills its whole field has no terminator to write back; every other model does.
  if (namesFit) {
    SbmModel again;
    FUZZ_CHECK(DecodeSbm(EncodeSbm(model), &again));
    FUZZ_CHECK(again.groups.size() == model.groups.size() && again.triangles.size() == model.triangles.size());
  }
  return 0;
}
