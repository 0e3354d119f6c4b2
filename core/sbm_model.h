// The triangle models of the game and their file: .sbm is the MilkShape 3D binary format,
// version 3 or 4, under another extension.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/model_batches.h"

// A float triple laid out like Vector3.
struct ModelVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

struct ModelGroup {
  std::int32_t materialIndex = -1;            // -1: the group has no material
  std::vector<std::int32_t> triangleIndices;  // into the model's triangles
};

struct ModelMaterial {
  std::uint32_t textureName = 0;   // GL name of the texture, 0 until LoadTextures
  std::uint32_t alphamapName = 0;  // GL name of the second texture (the normal map), 0 until LoadTextures
  std::string textureFile;         // as named in the file, possibly empty
  std::string alphamapFile;
};

struct ModelTriangle {
  float normals[3][3] = {};              // per corner x, y, z
  float s[3] = {};
  float t[3] = {};                       // 1 minus the file's value: t = 0 is the bottom of a picture
  std::uint32_t vertexIndices[3] = {};   // into the model's vertices
};

struct ModelVertex {
  float position[3] = {};
};

// DrawBumpedOverride with this argument binds each group's own texture.
inline constexpr std::uint32_t kModelOwnTexture = 0xFFFFFFFFu;

// What every model holds. Loaded models keep every index in range: a group's triangle indices,
// a triangle's vertex indices and a group's material index (or -1) all point at an element.
class ModelBase {
 public:
  ModelBase() { s_liveCount.fetch_add(1, std::memory_order_relaxed); }
  ModelBase(const ModelBase&) = delete;
  ModelBase& operator=(const ModelBase&) = delete;
  // Deletes the GL textures of every material and frees everything.
  virtual ~ModelBase();

  // Models that exist at this moment (the loaders' tests count them across loads).
  static int LiveCount() { return s_liveCount.load(std::memory_order_relaxed); }

  // Reads the model from a file; true on success. A false result leaves the model empty.
  virtual bool Load(const char* fileName) = 0;

  // Loads each material's texture and alphamap from folder + the name in the file (folder ends
  // with '/'): a name containing ".tga" (case-sensitive) through LoadTGATexture with the
  // texture-compression setting, any other name through LoadBMPTexture; an empty name, or a
  // joined path over 259 characters, gives 0. Needs a current GL context.
  void LoadTextures(const char* folder);

  // Fills both per-corner arrays (below) with a tangent and a binormal for every corner of every
  // group's triangles, from the positions and the in-memory (s, t), each orthogonalised to its
  // corner normal. Triangles whose (s, t) lie on one line get frames that are not finite numbers.
  void ComputeTangents();

  // Fills g_streetLights (core/model_drawing.h) from this light model: one light at 0.33333 times
  // the corner sum of each triangle of group 0, at most 800; no group 0 gives no lights.
  void ExtractLightPositions();

  // [SECTION] Drawing, on the main thread. Each variant sends every group as one GL_TRIANGLES
  // batch, its triangles in list order, corners 0, 1, 2 (normal, texture coordinate (s, t),
  // position). Programs, matrices and the texture units not named stay the caller's. The batches
  // are built from the arrays below on the first draw and kept (in GL buffer objects where the
  // driver has them) until ArraysChanged or Clear.

  // Binds each group's material texture on the active unit (a group without material binds
  // nothing).
  void Draw() const;
  // For each group whose material has both textures: the alphamap on unit 1 and the texture on
  // unit 0, both enabled; other groups keep the bindings before them. Each corner's tangent goes
  // as the texture coordinate of unit 1 and its binormal as that of unit 2. Leaves unit 1
  // disabled and unit 0 enabled and active.
  void DrawBumped() const;
  // As DrawBumped, but the alphamap goes to unit 2 and unit 0 gets texture, or the group's own
  // with kModelOwnTexture; unit 1 is left alone. Leaves unit 2 disabled and unit 0 enabled and
  // active.
  void DrawBumpedOverride(std::uint32_t texture) const;
  // The tangent frames as in DrawBumped, with no texture or unit changes.
  void DrawTangentSpace() const;
  // Lamp housings with the Light program current: material 0's alphamap on unit 2 and texture on
  // unit 0; RefInt and GlassAlpha 0; groups 0, 1 and 2 lit with LightNow a, b and c, every later
  // group with LightNow 0 and RefInt 1. No tangent frames. Afterwards LightNow, RefInt and
  // GlassAlpha are 0, unit 2 disabled and unit 0 enabled and active. A model without materials
  // binds nothing.
  void DrawCarBody(float a, float b, float c) const;
  // Every group with this texture on the active unit.
  void DrawWithTexture(std::uint32_t texture) const;

  // Back to the empty model: the GL textures and buffers are deleted and every array freed.
  void Clear();
  // Code that changes the arrays below of a model that has been drawn calls this, so that the
  // next draw sends them as they are now. Clear (and so every load) and ComputeTangents call it.
  // Makes no GL call: any thread may call it while the model is not being drawn.
  void ArraysChanged();
  bool Empty() const { return groups.empty() && materials.empty() && triangles.empty() && vertices.empty(); }
  // The distance from the model's origin to its farthest vertex (0 without vertices): found at the
  // first call and kept until ArraysChanged or Clear. For the drawing thread.
  float Reach() const;

  // Per triangle corner, in the order groups, each group's triangle list, corners 0, 1, 2;
  // empty until the tangent frames are computed.
  std::vector<ModelVector> tangents;
  std::vector<ModelVector> binormals;
  std::vector<ModelGroup> groups;
  std::vector<ModelMaterial> materials;
  std::vector<ModelTriangle> triangles;
  std::vector<ModelVertex> vertices;

 private:
  enum class Frames { None, Sent };
  // How a variant's groups go to GL: the kept batches with their arrays set up (batches null:
  // corner by corner, for a driver that sends frames without client texture units).
  struct Sending {
    const ModelBatches* batches = nullptr;
    bool framed = false;
  };
  // Frames says whether each corner's tangent frame goes along. Sets up the arrays.
  Sending BeginSending(Frames frames) const;
  // Group number group's batch; corner is the running corner number of its first corner.
  void SendGroup(const Sending& sending, std::size_t group, std::size_t corner) const;
  void EndSending(const Sending& sending) const;
  // One group's batch corner by corner, with its frames.
  void SendGroupImmediate(const ModelGroup& group, std::size_t corner) const;
  // The batches for this kind of draw, built and uploaded first when the arrays changed.
  const ModelBatches& Batches(bool framed) const;

  mutable ModelBatches plainBatches_;
  mutable ModelBatches framedBatches_;
  mutable float reach_ = -1.0f;  // negative: not found yet

  static inline std::atomic<int> s_liveCount{0};
};

class SbmModel : public ModelBase {
 public:
  SbmModel() = default;
  // Reads an .sbm file (below); true on success, false (and an empty model) when the file is
  // missing, larger than kSbmMaxFileSize or rejected by DecodeSbm.
  bool Load(const char* fileName) override;
};

inline constexpr char kSbmIdentifier[10] = {'M', 'S', '3', 'D', '0', '0', '0', '0', '0', '0'};
inline constexpr std::size_t kSbmHeaderSize = 14;
inline constexpr std::size_t kSbmVertexSize = 15;
inline constexpr std::size_t kSbmTriangleSize = 70;
inline constexpr std::size_t kSbmGroupHeadSize = 35;  // flags, name, triangle count
inline constexpr std::size_t kSbmMaterialSize = 361;
inline constexpr std::size_t kSbmNameSize = 32;
inline constexpr std::size_t kSbmFileNameSize = 128;
inline constexpr int kSbmMaxMaterials = 128;  // a group's material index is a signed byte
inline constexpr std::size_t kSbmMaxFileSize = 64u << 20;

// Parses a whole .sbm file into the model (which is cleared first). Layout, little-endian, no
// padding: "MS3D000000" and an i32 version 3 or 4; u16 vertex count and 15-byte vertices (flags,
// three f32, bone, reference count); u16 triangle count and 70-byte triangles (flags, three u16
// vertex indices, nine f32 normals, three f32 s, three f32 t, smoothing group, group); u16 group
// count and groups (flags, 32-byte name, u16 n, n u16 triangle indices, i8 material index, -1 for
// none); u16 material count and 361-byte materials (32-byte name, colours, shininess,
// transparency and mode skipped, then the 128-byte texture and alphamap names). Anything after
// the materials is ignored. Every count must fit in the bytes that remain and every index must
// point at an element (a material index other than -1 below the material count); a name runs to
// its first zero or the end of its field. False for any other file, with the model left empty.
bool DecodeSbm(std::span<const std::uint8_t> file, ModelBase* model);

// The bytes of an .sbm file (version 4) for the model: what DecodeSbm reads, with the skipped
// fields given fixed values (flags 0, bone -1, smoothing group 1, names "group<i>" and
// "material<i>", plain grey colours) and the short animation section of an unanimated model
// after the materials. t is written as 1 - t, so a model built in memory in the GL convention
// reads back as built (within the last bit of each t). The tangent arrays and GL names are not
// stored. Empty when the model does not fit the format: more than 65535 vertices, triangles or
// groups, or triangles in one group; more than 128 materials; an index that points at nothing;
// a file name of 128 bytes or more.
std::vector<std::uint8_t> EncodeSbm(const ModelBase& model);
// Writes that file; false when the model is rejected or the file cannot be written.
bool WriteSbm(const std::string& path, const ModelBase& model);
