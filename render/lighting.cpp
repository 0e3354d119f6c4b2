/*
 * Moves the lights and the camera into the space of the object about to be drawn and hands them to
 * its shader. UpdateEyeSpaceLights inverts g_captureMatrix and fills g_localLights with the
 * results; SetLightingUniforms uploads those with the material numbers of one program. The matrix
 * must therefore be captured afresh before each update, the update must come before the upload,
 * and the program must be current during the upload, because GL writes uniforms to the current
 * program.
 */
#include "render/lighting.h"

#include <cmath>
#include <utility>

#include "core/gl_entry_points.h"
#include "core/screen_words.h"
#include "core/shader_uniforms.h"
#include "race/race_snapshot.h"

// World positions. UpdateEyeSpaceLights overwrites x, y and z of the fifth entry on every call, so
// its starting value here does not last.
float g_lightPositions[kLightCount][4] = {
    {-70.0f, 7.5f, -107.0f, 0.0f}, {-35.0f, 7.5f, -107.0f, 0.0f}, {0.0f, 7.5f, -107.0f, 0.0f},
    {-4.0f, 7.5f, -107.0f, 0.0f},  {-4.0f, 7.5f, -107.0f, 0.0f},  {-4.0f, 7.5f, -107.0f, 0.0f},
};
Vector3 g_lightDirection{0.0f, -1.0f, 0.0f};
LightLevels g_lightLevels;
// Holds the matrix to invert on entry to UpdateEyeSpaceLights and its inverse afterwards; a second
// update without a new capture would invert it back.
Matrix4 g_captureMatrix;
LocalLights g_localLights;
neV3 g_headlightDir = neV3::Make(1, 0, 0);
neV3 g_headlightPos = neV3::Make(0, 0, 0);

namespace {

constexpr int kHeadlight = 4;  // light 5

void Set(float out[3], float x, float y, float z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// A zero vector stays zero instead of becoming NaN through a division by 0.
void Normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void AsPoint(const Matrix4& m, float v[3]) {
  const Vector3 r = m.TransformPoint(v[0], v[1], v[2]);
  Set(v, r.x, r.y, r.z);
}

void AsVector(const Matrix4& m, float v[3]) {
  const Vector3 r = m.TransformVector(v[0], v[1], v[2]);
  Set(v, r.x, r.y, r.z);
}

}  // namespace

// Gauss-Jordan elimination in doubles on the matrix with the identity beside it; the right half
// ends as the inverse. A pure translation with m[12] = 5 comes out with m[12] = -5.
void InvertViewMatrix(float m[16]) {
  // Row k of the working matrix is the memory row m[4k .. 4k + 3] (a column of the GL matrix):
  // the inverse of the transpose is the transpose of the inverse, so the result lands in place.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[4 * r + c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int k = 0; k < 4; ++k) {
    // The largest element of the column as the pivot: a rotation by a quarter turn puts a 0 on
    // the diagonal, which elimination without exchanges would divide by.
    int pivot = k;
    for (int r = k + 1; r < 4; ++r)
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    // A singular or non-finite matrix leaves m as it was, since m is written only after the
    // elimination has finished.
    if (a[pivot][k] == 0.0 || !std::isfinite(a[pivot][k])) return;
    if (pivot != k) std::swap(a[pivot], a[k]);
    // The pivot is copied because the loop overwrites it with 1 on its first step, and the rest of
    // the row must still be divided by the old value.
    const double d = a[k][k];
    for (double& x : a[k]) x /= d;
    for (int r = k + 1; r < 4; ++r) {
      const double f = a[r][k];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[k][c];
    }
  }
  // The rows now have 1 on the diagonal and 0 below it, and this clears what is above. j must
  // rise, because subtracting row j changes the later elements of row k, which are read as factors
  // in the next steps.
  for (int k = 0; k < 3; ++k)
    for (int j = k + 1; j < 4; ++j) {
      const double f = a[k][j];
      for (int c = 0; c < 8; ++c) a[k][c] -= f * a[j][c];
    }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[4 * r + c] = static_cast<float>(a[r][c + 4]);
}

void UpdateEyeSpaceLights() {
  InvertViewMatrix(g_captureMatrix.m);
  const Matrix4& worldToObject = g_captureMatrix;

  float light5Direction[3];
  // Outside the race the headlight is parked a million units below the scene and points down, away
  // from it.
  if (g_shownScreen.Load() == ScreenId::Race) {
    Set(g_lightPositions[kHeadlight], g_headlightPos[0], g_headlightPos[1], g_headlightPos[2]);
    Set(light5Direction, g_headlightDir[0], g_headlightDir[1], g_headlightDir[2]);
  } else {
    Set(g_lightPositions[kHeadlight], 0.0f, -1000000.0f, 0.0f);
    Set(light5Direction, 0.0f, -1.0f, 0.0f);
  }

  LocalLights& l = g_localLights;
  // The world values are copied before the transform, so g_lightPositions stays in world space and
  // the next object starts from the same numbers.
  for (int i = 0; i < kLightCount; ++i) Set(l.positions[i], g_lightPositions[i][0], g_lightPositions[i][1], g_lightPositions[i][2]);
  Set(l.direction, g_lightDirection.x, g_lightDirection.y, g_lightDirection.z);
  Set(l.light5Direction, light5Direction[0], light5Direction[1], light5Direction[2]);
  Set(l.cameraDir, g_camDirDraw[0], g_camDirDraw[1], g_camDirDraw[2]);
  Normalise(l.cameraDir);
  Set(l.cameraPos, g_camEyeDraw[0], g_camEyeDraw[1], g_camEyeDraw[2]);

  for (auto& p : l.positions) AsPoint(worldToObject, p);
  AsPoint(worldToObject, l.cameraPos);
  AsVector(worldToObject, l.direction);
  AsVector(worldToObject, l.light5Direction);
  AsVector(worldToObject, l.cameraDir);
  // Normalised a second time because a scale in the matrix changes the vector's length.
  Normalise(l.cameraDir);
}

namespace {

// What one program takes besides the light positions and the camera position.
struct MaterialTable {
  // Zero and negative differ in the scale and specular fields: Map's 0 uploads a global light of
  // 0, while the -1 of Trees leaves the uniform untouched.
  ShaderId id;
  ShaderUniforms* uniforms;
  float globalScale;  // lightColorGlobal = this x the global level; negative: not uploaded
  float diffuse;
  float specular;     // negative: not uploaded
  float shininess;
  bool light6AndDirections;  // light6Pos, lightOri and light5Ori
};

// A program outside these four gives null, and SetLightingUniforms then uploads nothing.
const MaterialTable* FindTable(ShaderId id) {
  static const MaterialTable kTables[] = {
      {ShaderId::Light, &g_lightUniforms, 1.0f, 0.75f, 0.85f, 32.0f, true},
      {ShaderId::Map, &g_mapUniforms, 0.0f, 0.75f, 0.0f, 0.0f, true},
      {ShaderId::RoadBump, &g_roadBumpUniforms, 0.5f, 0.5f, 0.35f, 0.0f, true},
      {ShaderId::Trees, &g_treesUniforms, -1.0f, 0.75f, -1.0f, 0.0f, false},
  };
  for (const MaterialTable& t : kTables)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace

void SetLightingUniforms(ShaderId id) {
  const MaterialTable* table = FindTable(id);
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  if (!table || !gl.glUniform1iARB || !gl.glUniform1fARB || !gl.glUniform3fARB || !gl.glUniform4fARB) return;
  // GL silently ignores a location of -1, so a uniform that a program does not have needs no test
  // of its own.
  const ShaderUniforms& u = *table->uniforms;
  const LocalLights& l = g_localLights;
  auto vec3 = [&](GLint location, const float v[3]) { gl.glUniform3fARB(location, v[0], v[1], v[2]); };
  auto point = [&](GLint location, const float v[3]) { gl.glUniform4fARB(location, v[0], v[1], v[2], 1.0f); };

  // Samplers take texture unit numbers, not texture names. Unit 1 serves the second decal in Light
  // but the normal map in RoadBump, so the caller's bindings must match the program.
  gl.glUniform1iARB(u.decal, 0);
  if (id == ShaderId::Light) {
    gl.glUniform1iARB(u.decal2, 1);
    gl.glUniform1iARB(u.decal3, 2);
  }
  if (id == ShaderId::RoadBump) gl.glUniform1iARB(u.normalMap, 1);
  // With a global level of 0.8, RoadBump receives 0.4 and Light the full 0.8.
  if (table->globalScale >= 0.0f) gl.glUniform1fARB(u.lightColorGlobal, table->globalScale * g_lightLevels.global);
  gl.glUniform1fARB(u.lightColorLocal, g_lightLevels.local);
  if (id == ShaderId::Map) gl.glUniform1fARB(u.LightNow, 1.0f);
  gl.glUniform1fARB(u.matAmbient, 0.25f);
  gl.glUniform1fARB(u.matDiffuse, table->diffuse);
  if (table->specular >= 0.0f) gl.glUniform1fARB(u.matSpecular, table->specular);
  gl.glUniform1fARB(u.emissive, 0.0f);
  gl.glUniform1fARB(u.shininess, table->shininess);
  if (id == ShaderId::Light) gl.glUniform1fARB(u.RefInt, 1.0f);

  const GLint lightLocations[5] = {u.lightPos, u.light2Pos, u.light3Pos, u.light4Pos, u.light5Pos};
  // Points go up with w = 1, whatever the fourth number in g_lightPositions is.
  for (int i = 0; i < 5; ++i) point(lightLocations[i], l.positions[i]);
  if (table->light6AndDirections) {
    point(u.light6Pos, l.positions[5]);
    vec3(u.lightOri, l.direction);
  }
  // Trees takes the headlight's direction too, where its program has one.
  vec3(u.light5Ori, l.light5Direction);
  if (id == ShaderId::Map) vec3(u.cameraOri, l.cameraDir);
  // The camera position is in the object's space like the lights, so the shader can combine them
  // without another transform.
  vec3(u.cameraPos, l.cameraPos);
}
