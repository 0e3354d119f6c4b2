/*
 * Turns the bytes of a model file into a ModelBase's arrays and back. DecodeSbm runs the section
 * readers in file order over one ByteReader, and each checks its indices against what was read
 * before it; the groups' material indices wait until ReadMaterials knows the count. EncodeSbm
 * tests the same index rules with ModelFitsFormat, then writes the sections in the same order.
 * Clear, the destructor and ArraysChanged look after what goes with the arrays: GL textures, draw
 * batches and the cached reach.
 */
#include "core/sbm_model.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/file_bytes.h"

namespace {

// A name field: the text up to its first zero, or the whole field when it has none.
std::string FieldText(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

// Zeroes the name as well, so the destructor's Clear after an explicit one does not delete a
// texture name that GL may have handed out again.
void DeleteTexture(std::uint32_t& name) {
  if (name != 0) {
    const GLuint n = name;
    glDeleteTextures(1, &n);
  }
  name = 0;
}

bool ReadVertices(ByteReader& in, ModelBase* model) {
  const std::size_t count = in.U16();
  // Tested before the resize, so a count larger than the file can back allocates nothing: 100
  // vertices need 1500 bytes left.
  if (!in.Has(count * kSbmVertexSize)) return false;
  model->vertices.resize(count);
  for (ModelVertex& v : model->vertices) {
    in.Skip(1);  // flags
    for (float& c : v.position) c = in.F32();
    in.Skip(2);  // bone, reference count
  }
  return in.Ok();
}

bool ReadTriangles(ByteReader& in, ModelBase* model) {
  const std::size_t count = in.U16();
  if (!in.Has(count * kSbmTriangleSize)) return false;
  model->triangles.resize(count);
  for (ModelTriangle& t : model->triangles) {
    in.Skip(2);  // flags
    for (std::uint32_t& index : t.vertexIndices) {
      index = in.U16();
      // Works only because the vertices were read first. In a file without vertices any triangle
      // fails here.
      if (index >= model->vertices.size()) return false;
    }
    for (auto& normal : t.normals)
      for (float& c : normal) c = in.F32();
    for (float& s : t.s) s = in.F32();
    // A file value of 0.25 is kept as 0.75; EncodeSbm applies the same subtraction to get 0.25
    // back.
    for (float& v : t.t) v = 1.0f - in.F32();
    in.Skip(2);  // smoothing group, group index
  }
  return in.Ok();
}

bool ReadGroups(ByteReader& in, ModelBase* model) {
  const std::size_t count = in.U16();
  // A group without triangles takes 35 + 1 = 36 bytes, so 10 groups need at least 360. This bounds
  // the resize; the exact need is tested per group below.
  if (!in.Has(count * (kSbmGroupHeadSize + 1))) return false;  // the least a group can take
  model->groups.resize(count);
  for (ModelGroup& g : model->groups) {
    in.Skip(1 + kSbmNameSize);
    const std::size_t n = in.U16();
    // Two bytes per index plus the material byte: n = 3 needs 7.
    if (!in.Has(2 * n + 1)) return false;
    g.triangleIndices.resize(n);
    for (std::int32_t& index : g.triangleIndices) {
      index = in.U16();
      if (static_cast<std::size_t>(index) >= model->triangles.size()) return false;
    }
    // Signed, so the byte 0xFF reads as -1, no material. Its upper limit is tested in
    // ReadMaterials, as the material count comes later in the file.
    g.materialIndex = in.I8();
  }
  return in.Ok();
}

bool ReadMaterials(ByteReader& in, ModelBase* model) {
  const std::size_t count = in.U16();
  if (!in.Has(count * kSbmMaterialSize)) return false;
  model->materials.resize(count);
  for (ModelMaterial& m : model->materials) {
    // Skips 32 + 64 + 4 + 4 + 1 = 105 bytes; with the two 128-byte names that makes the 361 of
    // kSbmMaterialSize. A change to one has to match the other.
    in.Skip(kSbmNameSize + 4 * 16 + 4 + 4 + 1);  // name, four colours, shininess, transparency, mode
    m.textureFile = FieldText(in.Bytes(kSbmFileNameSize));
    m.alphamapFile = FieldText(in.Bytes(kSbmFileNameSize));
  }
  if (!in.Ok()) return false;
  // With no materials in the file, only -1 passes.
  for (const ModelGroup& g : model->groups)
    if (g.materialIndex < -1 || g.materialIndex >= static_cast<std::int32_t>(count)) return false;
  return true;
}

// The gate before writing. It is stricter than the readers on two points: they take more than 128
// materials, and a file name that fills its whole field, so a model that loaded can still be
// refused here.
bool ModelFitsFormat(const ModelBase& model) {
  if (model.vertices.size() > 0xFFFF || model.triangles.size() > 0xFFFF || model.groups.size() > 0xFFFF)
    return false;
  if (model.materials.size() > static_cast<std::size_t>(kSbmMaxMaterials)) return false;
  for (const ModelTriangle& t : model.triangles)
    for (std::uint32_t index : t.vertexIndices)
      if (index >= model.vertices.size()) return false;
  for (const ModelGroup& g : model.groups) {
    if (g.triangleIndices.size() > 0xFFFF) return false;
    if (g.materialIndex < -1 || g.materialIndex >= static_cast<std::int32_t>(model.materials.size())) return false;
    for (std::int32_t index : g.triangleIndices)
      if (index < 0 || static_cast<std::size_t>(index) >= model.triangles.size()) return false;
  }
  // At most 127 bytes, which leaves room for a closing zero in the field. A zero inside the name
  // would make FieldText cut it short on reading.
  for (const ModelMaterial& m : model.materials)
    for (const std::string* name : {&m.textureFile, &m.alphamapFile})
      if (name->size() >= kSbmFileNameSize || name->find('\0') != std::string::npos) return false;
  return true;
}

}  // namespace

// Clear may delete GL textures, so a model that has them must be destroyed with its GL context
// current.
ModelBase::~ModelBase() {
  Clear();
  s_liveCount.fetch_sub(1, std::memory_order_relaxed);
}

void ModelBase::Clear() {
  // The GL names are kept only in the materials, so the textures go before that array is emptied.
  for (ModelMaterial& m : materials) {
    DeleteTexture(m.textureName);
    DeleteTexture(m.alphamapName);
  }
  ReleaseModelBatches(&plainBatches_);
  ReleaseModelBatches(&framedBatches_);
  reach_ = -1.0f;
  tangents.clear();
  binormals.clear();
  groups.clear();
  materials.clear();
  triangles.clear();
  vertices.clear();
  // clear() alone keeps a vector's capacity; these calls ask for the memory back.
  tangents.shrink_to_fit();
  binormals.shrink_to_fit();
  groups.shrink_to_fit();
  materials.shrink_to_fit();
  triangles.shrink_to_fit();
  vertices.shrink_to_fit();
}

// Compares squared lengths and takes one root at the end: vertices (3, 4, 0) and (1, 2, 2) give 25
// and 9, so the reach is 5. An empty model's 0 is cached too, as only a negative value means not
// found.
float ModelBase::Reach() const {
  if (reach_ < 0.0f) {
    float farthest = 0.0f;
    for (const ModelVertex& v : vertices)
      farthest = std::max(farthest, v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                        v.position[2] * v.position[2]);
    reach_ = std::sqrt(farthest);
  }
  return reach_;
}

void ModelBase::ArraysChanged() {
  // Without this, moving the farthest vertex from 5 out to 8 would leave Reach answering 5.
  reach_ = -1.0f;
  // The buffer names stay, to be filled again by the next draw on the drawing thread.
  for (ModelBatches* b : {&plainBatches_, &framedBatches_}) {
    b->built = false;
    b->vertexData = {};
    b->shortIndices = {};
    b->longIndices = {};
    b->runs = {};
  }
}

bool DecodeSbm(std::span<const std::uint8_t> file, ModelBase* model) {
  model->Clear();
  ByteReader in(file);
  const std::span<const std::uint8_t> id = in.Bytes(sizeof kSbmIdentifier);
  const std::int32_t version = in.I32();
  // The reader's state is tested before the identifier and version are relied on, and the chain
  // stops at the first section that fails, so no reader runs on a broken predecessor.
  const bool ok = in.Ok() && std::equal(id.begin(), id.end(), kSbmIdentifier) && (version == 3 || version == 4) &&
                  ReadVertices(in, model) && ReadTriangles(in, model) && ReadGroups(in, model) &&
                  ReadMaterials(in, model);
  // A failure in a late section leaves the earlier arrays filled, so they are dropped here.
  if (!ok) model->Clear();
  return ok;
}

bool SbmModel::Load(const char* fileName) {
  // DecodeSbm clears too, but is not reached when the file cannot be read; this covers that case.
  Clear();
  std::vector<std::uint8_t> bytes;
  return ReadFileBytes(fileName, kSbmMaxFileSize, &bytes) && DecodeSbm(bytes, this);
}

std::vector<std::uint8_t> EncodeSbm(const ModelBase& model) {
  // Must come first: it guarantees that the narrowing casts below lose nothing, since counts are
  // at most 65535 and indices lie below them.
  if (!ModelFitsFormat(model)) return {};
  ByteWriter out;
  out.Bytes({reinterpret_cast<const std::uint8_t*>(kSbmIdentifier), sizeof kSbmIdentifier});
  out.I32(4);

  out.U16(static_cast<std::uint16_t>(model.vertices.size()));
  for (const ModelVertex& v : model.vertices) {
    out.U8(0);  // flags
    for (float c : v.position) out.F32(c);
    out.I8(-1);  // no bone
    out.U8(0);   // reference count
  }

  out.U16(static_cast<std::uint16_t>(model.triangles.size()));
  for (const ModelTriangle& t : model.triangles) {
    out.U16(0);  // flags
    for (std::uint32_t index : t.vertexIndices) out.U16(static_cast<std::uint16_t>(index));
    for (const auto& normal : t.normals)
      for (float c : normal) out.F32(c);
    for (float s : t.s) out.F32(s);
    for (float v : t.t) out.F32(1.0f - v);
    out.U8(1);  // smoothing group
    out.U8(0);  // group index (not read)
  }

  out.U16(static_cast<std::uint16_t>(model.groups.size()));
  for (std::size_t i = 0; i < model.groups.size(); ++i) {
    const ModelGroup& g = model.groups[i];
    out.U8(0);  // flags
    out.FixedText("group" + std::to_string(i), kSbmNameSize);
    out.U16(static_cast<std::uint16_t>(g.triangleIndices.size()));
    for (std::int32_t index : g.triangleIndices) out.U16(static_cast<std::uint16_t>(index));
    // At most 127, because ModelFitsFormat allows 128 materials, so it fits the signed byte.
    out.I8(static_cast<std::int8_t>(g.materialIndex));
  }

  out.U16(static_cast<std::uint16_t>(model.materials.size()));
  for (std::size_t i = 0; i < model.materials.size(); ++i) {
    const ModelMaterial& m = model.materials[i];
    out.FixedText("material" + std::to_string(i), kSbmNameSize);
    const float colours[4][4] = {{0.2f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}};
    for (const auto& colour : colours)
      for (float c : colour) out.F32(c);
    out.F32(0.0f);  // shininess
    out.F32(1.0f);  // transparency: opaque
    out.U8(0);      // mode
    out.FixedText(m.textureFile, kSbmFileNameSize);
    out.FixedText(m.alphamapFile, kSbmFileNameSize);
  }

  // Animation section of a model without joints: fps, current time, frame count, joint count.
  out.F32(24.0f);
  out.F32(0.0f);
  out.I32(0);
  out.U16(0);
  return std::move(out.Result());
}

// Empty bytes can only mean a rejected model, as even an empty one encodes to 36: 14 of header,
// four 2-byte counts and 14 of animation.
bool WriteSbm(const std::string& path, const ModelBase& model) {
  const std::vector<std::uint8_t> bytes = EncodeSbm(model);
  return !bytes.empty() && WriteFileBytes(path, bytes);
}
