// The eight GLSL programs, their uniform locations and the shader-object entry points.
//
// Drawing code selects a program by its handle and sets uniforms through its own locations:
//   g_shaderEntryPoints.glUseProgramObjectARB(g_lightProgram);
//   g_shaderEntryPoints.glUniform1fARB(g_lightUniforms.RefInt, 0.5f);
// A location of -1 (a uniform the program does not use) makes the upload a no-op.
#pragma once

#include <cstdint>

#include "core/gl_entry_points.h"
#include "core/shader_uniforms.h"

// The number of a program as passed to the lighting upload and to the post-processing pass.
enum class ShaderId : std::int32_t {
  Light = 0,
  Blur = 2,
  HDR = 3,
  RadialBlur = 4,
  Trees = 5,
  Map = 6,
  RoadBump = 7,
  BlurSmoke = 9,
};

extern GLhandleARB g_lightProgram;
extern GLhandleARB g_blurProgram;
extern GLhandleARB g_hdrProgram;
extern GLhandleARB g_radialBlurProgram;
extern GLhandleARB g_treesProgram;
extern GLhandleARB g_mapProgram;
extern GLhandleARB g_roadBumpProgram;
extern GLhandleARB g_blurSmokeProgram;

// One uniform the set-up looks up, and the field its location goes into.
struct UniformLookup {
  const char* name;
  GLint ShaderUniforms::*field;
};

// One program of the link table: its id, the stem of its two source files ("Light" for
// LightVS.glsl and LightPS.glsl), its handle, its locations and the names it looks up.
struct ShaderProgram {
  ShaderId id;
  const char* name;
  GLhandleARB* handle;
  ShaderUniforms* uniforms;
  const UniformLookup* lookups;
  int lookupCount;
};

inline constexpr int kShaderProgramCount = 8;
// The programs in link order: Light, Blur, HDR, RadialBlur, Trees, Map, RoadBump, BlurSmoke.
extern const ShaderProgram kShaderPrograms[kShaderProgramCount];
// The table row of an id; nullptr for 1, 8 and any other number that names no program.
const ShaderProgram* FindShaderProgram(ShaderId id);

inline constexpr const char* kShaderFolder = "base/shaders";

// Checks the shading-language support, fetches the shader entry points, then compiles and links
// the eight programs in link order and looks up their uniforms. False at the first failure:
// support or an entry point missing, a source file missing (no message), or a link failure (a
// box captioned "Error linking shaders..." with the link log). Programs linked before stay.
bool LinkShaderPrograms(const char* folder = kShaderFolder);
