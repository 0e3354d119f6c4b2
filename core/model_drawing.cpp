// What turns a loaded model into something drawable.
//
// [SECTION] Vector steps of the tangent frames
// [SECTION] Tangent frames
// [SECTION] Street lights
// [SECTION] Draw variants
#include "core/model_drawing.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "core/gl_entry_points.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"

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

// [SECTION] Vector steps of the tangent frames

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
  // The length is taken before d is normalised, so t is a distance from a and compares directly
  // with it. For a = (0,0,0), b = (4,0,0), p = (1,3,0), t is 1 and the result (1,0,0); with p.x =
  // 6, t exceeds 4 and the result is b.
  Vector3 d = b - a;
  const float length = d.Length();
  d.Normalize();
  const auto t = static_cast<float>(DotProduct(d, p - a));
  if (t < 0.0f) return a;
  if (t > length) return b;
  return Add(a, Scaled(d, t));
}

// Subtracts the part of v that lies along n, found as the closest point on the segment from n to
// -n. For n = (0,0,1) and v = (0.6,0,0.8) that point is (0,0,0.8), which leaves (0.6,0,0),
// normalised to (1,0,0). The projection must fall within the segment: with a unit n, a v longer
// than 1 can be clamped at an end and come out not perpendicular.
Vector3 OrthogonalizeToNormal(const Vector3& n, const Vector3& v) {
  Vector3 r = v - ClosestPointOnSegment(n, -n, v);
  r.Normalize();
  return r;
}

// [SECTION] Tangent frames

void ModelBase::ComputeTangents() {
  // Framed batches hold copies of the tangents and binormals, so recomputing these makes earlier
  // batches stale.
  ArraysChanged();
  std::size_t corners = 0;
  // Frames are counted per corner in group order, not per vertex; a triangle listed in two groups
  // gets two sets. The batches and the draw variants number corners the same way.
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
      // For one axis, the edges (position, s, t) span a plane whose normal gives the change of
      // position per s and per t. With p1 - p0 = (2,0,0) at (s,t) step (1,0) and p2 - p0 = (0,2,0)
      // at step (0,1), the x axis gives uvw = (1,-2,0), hence tangent.x = 2 and binormal.x = 0.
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
      // All three corners start from the triangle's one frame; the second pass makes them differ
      // by their normals.
      for (int c = 0; c < 3; ++c) {
        tangents[k + static_cast<std::size_t>(c)] = Stored(tv);
        binormals[k + static_cast<std::size_t>(c)] = Stored(bv);
      }
      k += 3;
    }

  // Pass 2: each corner's frame orthogonalised to that corner's normal.
  k = 0;
  // The same walk as in pass 1, so that k meets each corner's own frame again.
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

// [SECTION] Street lights

void ModelBase::ExtractLightPositions() {
  // Reset before the empty check, so that a model without groups also clears the lights of an
  // earlier call.
  g_streetLightCount = 0;
  // A light model that failed to load has no group 0: no lights, rather than a read of nothing.
  if (groups.empty()) return;
  // Each triangle of group 0 stands for one light at its centre: corner x values 0, 3 and 6 sum to
  // 9 and give 2.99997.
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

// [SECTION] Draw variants

namespace {

void DisableOn(GLenum unit) {
  SelectTextureUnit(unit);
  glDisable(GL_TEXTURE_2D);
}

// Leaves unit 0 active with 2D texturing on, after a variant that used another unit.
void BackToUnitZero(GLenum used) {
  // The order matters without multitexturing too: both steps then act on the single unit, and the
  // enable has to come last.
  DisableOn(used);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
}

// Element `at` of a client array, or its byte offset in the bound buffer when base is null.
template <class T>
const void* ArrayAt(const T* base, std::size_t at) {
  // T sets the unit even when base is null: element 3 of a float array is byte 12, element 6 of a
  // 16-bit index list is byte 12 as well.
  if (base) return base + at;
  return reinterpret_cast<const void*>(at * sizeof(T));
}

// Sets the uniform in the program in use at the call; GL ignores a location of -1.
void LightUniform(GLint location, float value) {
  if (g_shaderEntryPoints.glUniform1fARB) g_shaderEntryPoints.glUniform1fARB(location, value);
}

}  // namespace

// Though const, it fills the cache for the layout asked for. Plain and framed batches are kept
// apart, so drawing a model both ways does not rebuild them in turn.
const ModelBatches& ModelBase::Batches(bool framed) const {
  ModelBatches& b = framed ? framedBatches_ : plainBatches_;
  // A model whose groups were replaced without ArraysChanged must not draw runs that are not there.
  if (b.built && b.runs.size() == groups.size()) return b;
  BuildModelBatches(*this, framed, &b);
  const BufferEntryPoints& e = g_bufferEntryPoints;
  if (!e.glGenBuffersARB || b.vertexCount == 0) return b;
  // A rebuild keeps its buffer names, and the uploads below replace their contents. Both names are
  // made together, so testing one is enough.
  if (b.vertexBuffer == 0) {
    GLuint names[2] = {};
    e.glGenBuffersARB(2, names);
    b.vertexBuffer = names[0];
    b.indexBuffer = names[1];
    b.deleteBuffers = e.glDeleteBuffersARB;
  }
  e.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.vertexBuffer);
  e.glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(b.vertexData.size() * sizeof(float)),
                    b.vertexData.data(), GL_STATIC_DRAW_ARB);
  e.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.indexBuffer);
  if (b.ShortIndices())
    e.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB,
                      static_cast<GLsizeiptrARB>(b.shortIndices.size() * sizeof(std::uint16_t)),
                      b.shortIndices.data(), GL_STATIC_DRAW_ARB);
  else
    e.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB,
                      static_cast<GLsizeiptrARB>(b.longIndices.size() * sizeof(std::uint32_t)),
                      b.longIndices.data(), GL_STATIC_DRAW_ARB);
  // While a buffer stays bound, GL reads array pointers as offsets into it, which would break
  // later draws from client memory.
  e.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  e.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  // The buffers are the only copy now.
  b.vertexData = {};
  // vertexCount and the runs stay filled, because SendGroup still takes the index type and the
  // ranges from them.
  b.shortIndices = {};
  b.longIndices = {};
  return b;
}

// Sets the array pointers once for the whole model. SendGroup then draws ranges from them and
// EndSending undoes the state, so the calls belong together in that order. The result points into
// the model's batch cache, which must not be rebuilt in between.
ModelBase::Sending ModelBase::BeginSending(Frames frames) const {
  const auto clientUnit = g_multitextureEntryPoints.glClientActiveTextureARB;
  const bool framed = frames == Frames::Sent && g_multitextureEntryPoints.glMultiTexCoord3fARB != nullptr;
  // Frames travel as the texture coordinates of units 1 and 2, which arrays reach only through the
  // client-unit selector. Without it, null batches tell SendGroup to send corner by corner;
  // without glMultiTexCoord3fARB, framed is false and the model goes out without frames.
  if (framed && !clientUnit) return {nullptr, true};
  const ModelBatches& b = Batches(framed);
  // The corners go to GL as one indexed array batch per group: far fewer driver calls than a call
  // per attribute, and each shared corner is shaded once.
  const bool buffered = b.vertexBuffer != 0;
  if (buffered) {
    // Bound before the pointer calls below, since each of those records the buffer bound at that
    // moment.
    g_bufferEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, b.vertexBuffer);
    g_bufferEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, b.indexBuffer);
  }
  // In bytes: 32 for a plain vertex, 56 for a framed one. The tangent at float 8 starts at byte
  // 32, the binormal at float 11 at byte 44.
  const auto stride = static_cast<GLsizei>(static_cast<std::size_t>(b.Floats()) * sizeof(float));
  const float* base = buffered ? nullptr : b.vertexData.data();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, stride, ArrayAt(base, 0));
  glNormalPointer(GL_FLOAT, stride, ArrayAt(base, 3));
  if (framed) {
    clientUnit(GL_TEXTURE1_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, ArrayAt(base, 8));
    clientUnit(GL_TEXTURE2_ARB);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, ArrayAt(base, 11));
  }
  // Unit 0 comes last, so that (s, t) goes to it and it is left as the active client unit.
  if (clientUnit) clientUnit(GL_TEXTURE0_ARB);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, stride, ArrayAt(base, 6));
  return {&b, framed};
}

// The corner number matters only to the immediate path, which looks the frames up itself; batches
// already carry them, and plain draws pass 0.
void ModelBase::SendGroup(const Sending& sending, std::size_t group, std::size_t corner) const {
  if (!sending.batches) {
    SendGroupImmediate(groups[group], corner);
    return;
  }
  const ModelBatches& b = *sending.batches;
  const ModelBatchRun& run = b.runs[group];
  if (run.count == 0) return;
  const bool buffered = b.vertexBuffer != 0;
  const auto count = static_cast<GLsizei>(run.count);
  if (b.ShortIndices()) {
    const std::uint16_t* indices = buffered ? nullptr : b.shortIndices.data();
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, ArrayAt(indices, run.first));
  } else {
    const std::uint32_t* indices = buffered ? nullptr : b.longIndices.data();
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, ArrayAt(indices, run.first));
  }
}

void ModelBase::EndSending(const Sending& sending) const {
  if (!sending.batches) return;
  const auto clientUnit = g_multitextureEntryPoints.glClientActiveTextureARB;
  // Acts on client unit 0, left active by BeginSending; the texture binds between the groups
  // switch only the server-side unit.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  if (sending.framed) {
    clientUnit(GL_TEXTURE1_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    clientUnit(GL_TEXTURE2_ARB);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    clientUnit(GL_TEXTURE0_ARB);
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (sending.batches->vertexBuffer != 0) {
    g_bufferEntryPoints.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    g_bufferEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  }
}

void ModelBase::SendGroupImmediate(const ModelGroup& group, std::size_t corner) const {
  // Called without a null check: this path is reached only when BeginSending found the function.
  const auto sendFrame = g_multitextureEntryPoints.glMultiTexCoord3fARB;
  glBegin(GL_TRIANGLES);
  for (std::int32_t index : group.triangleIndices) {
    const ModelTriangle& t = triangles[static_cast<std::size_t>(index)];
    for (int c = 0; c < 3; ++c, ++corner) {
      const ModelVector tangent = corner < tangents.size() ? tangents[corner] : ModelVector{};
      const ModelVector binormal = corner < binormals.size() ? binormals[corner] : ModelVector{};
      sendFrame(GL_TEXTURE1_ARB, tangent.x, tangent.y, tangent.z);
      sendFrame(GL_TEXTURE2_ARB, binormal.x, binormal.y, binormal.z);
      glNormal3fv(t.normals[c]);
      glTexCoord2f(t.s[c], t.t[c]);
      // Must come last, because glVertex emits the corner with the attributes set before it.
      glVertex3fv(vertices[t.vertexIndices[c]].position);
    }
  }
  glEnd();
}

namespace {

// The material of a group, or null for a group without one.
const ModelMaterial* MaterialOf(const std::vector<ModelMaterial>& materials, const ModelGroup& group) {
  if (group.materialIndex < 0 || static_cast<std::size_t>(group.materialIndex) >= materials.size()) return nullptr;
  return &materials[static_cast<std::size_t>(group.materialIndex)];
}

// Texture name 0 counts as missing. A group that fails this test is still drawn, with the bindings
// the previous one left.
bool HasBothTextures(const ModelMaterial* m) { return m && m->textureName != 0 && m->alphamapName != 0; }

}  // namespace

void ModelBase::Draw() const {
  const Sending sending = BeginSending(Frames::None);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // A group without a material keeps the texture bound before it.
    if (const ModelMaterial* m = MaterialOf(materials, groups[i])) glBindTexture(GL_TEXTURE_2D, m->textureName);
    SendGroup(sending, i, 0);
  }
  EndSending(sending);
}

void ModelBase::DrawBumped() const {
  const Sending sending = BeginSending(Frames::Sent);
  std::size_t corner = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const ModelMaterial* m = MaterialOf(materials, groups[i]);
    if (HasBothTextures(m)) {
      // Unit 1 first, so that unit 0 is the active one afterwards.
      EnableTextureOn(GL_TEXTURE1_ARB, m->alphamapName);
      EnableTextureOn(GL_TEXTURE0_ARB, m->textureName);
    }
    SendGroup(sending, i, corner);
    // Advances for groups without textures too, or the frames of later groups would shift: groups
    // of 2 and 1 triangles start at corners 0 and 6.
    corner += 3 * groups[i].triangleIndices.size();
  }
  EndSending(sending);
  BackToUnitZero(GL_TEXTURE1_ARB);
}

// The given texture replaces each group's own on unit 0, unless it is kModelOwnTexture. A group
// that lacks either texture of its own binds nothing here, even when a replacement is given.
void ModelBase::DrawBumpedOverride(std::uint32_t texture) const {
  const Sending sending = BeginSending(Frames::Sent);
  std::size_t corner = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const ModelMaterial* m = MaterialOf(materials, groups[i]);
    if (HasBothTextures(m)) {
      EnableTextureOn(GL_TEXTURE2_ARB, m->alphamapName);
      EnableTextureOn(GL_TEXTURE0_ARB, texture == kModelOwnTexture ? m->textureName : texture);
    }
    SendGroup(sending, i, corner);
    corner += 3 * groups[i].triangleIndices.size();
  }
  EndSending(sending);
  BackToUnitZero(GL_TEXTURE2_ARB);
}

// Binds no textures, so the caller's bindings serve every group.
void ModelBase::DrawTangentSpace() const {
  const Sending sending = BeginSending(Frames::Sent);
  std::size_t corner = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SendGroup(sending, i, corner);
    corner += 3 * groups[i].triangleIndices.size();
  }
  EndSending(sending);
}

void ModelBase::DrawCarBody(float a, float b, float c) const {
  // One lamp atlas for the whole model: material 0's pair, whatever the groups name. A model
  // without materials (a lamp file that failed to load) keeps the bindings it found.
  if (!materials.empty()) {
    EnableTextureOn(GL_TEXTURE2_ARB, materials[0].alphamapName);
    EnableTextureOn(GL_TEXTURE0_ARB, materials[0].textureName);
  }
  const ShaderUniforms& u = g_lightUniforms;
  // Set before the loop because groups 0 to 2 change only LightNow and rely on these zeros.
  LightUniform(u.RefInt, 0.0f);
  LightUniform(u.GlassAlpha, 0.0f);
  const float levels[3] = {a, b, c};
  const Sending sending = BeginSending(Frames::None);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // Levels 1, 0.5 and 0 with five groups: groups 0 to 2 get them as LightNow with RefInt 0, and
    // groups 3 and 4 get LightNow 0 with RefInt 1.
    if (i < 3) {
      LightUniform(u.LightNow, levels[i]);
    } else {
      LightUniform(u.LightNow, 0.0f);
      LightUniform(u.RefInt, 1.0f);
      LightUniform(u.GlassAlpha, 0.0f);
    }
    SendGroup(sending, i, 0);
  }
  EndSending(sending);
  // Uniforms keep their values in the program, so they are zeroed for whatever it draws next.
  LightUniform(u.LightNow, 0.0f);
  LightUniform(u.RefInt, 0.0f);
  LightUniform(u.GlassAlpha, 0.0f);
  BackToUnitZero(GL_TEXTURE2_ARB);
}

// Binds once on the active unit and ignores the materials of the groups.
void ModelBase::DrawWithTexture(std::uint32_t texture) const {
  glBindTexture(GL_TEXTURE_2D, texture);
  const Sending sending = BeginSending(Frames::None);
  for (std::size_t i = 0; i < groups.size(); ++i) SendGroup(sending, i, 0);
  EndSending(sending);
}
