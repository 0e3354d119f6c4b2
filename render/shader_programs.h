// The eight GLSL programs, their uniform locations and the shader-object entry points.
//
// Drawing code selects a program by its handle and sets uniforms through its own locations:
//   g_shaderEntryPoints.glUseProgramObjectARB(g_lightProgram);
//   g_shaderEntryPoints.glUniform1fARB(g_lightUniforms.RefInt, 0.5f);
// A location of -1 (a uniform the program does not use) makes the upload a no-op.
#pragma once

#include <cstdint>

#include "render/gl_entry_points.h"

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

// The location of every uniform name the game sets, for one program. Each field is named as the
// uniform is in the GLSL sources and holds -1 until looked up, and -1 for a uniform the program
// does not have.
struct ShaderUniforms {
  GLint lightColorGlobal = -1;  // float
  GLint lightColorLocal = -1;   // float
  GLint lightOri = -1;          // vec3
  GLint light5Ori = -1;         // vec3
  GLint lightPos = -1;          // vec4, w = 1
  GLint light2Pos = -1;         // vec4
  GLint light3Pos = -1;         // vec4
  GLint light4Pos = -1;         // vec4
  GLint light5Pos = -1;         // vec4
  GLint light6Pos = -1;         // vec4
  GLint matAmbient = -1;        // float
  GLint matDiffuse = -1;        // float
  GLint matSpecular = -1;       // float
  GLint emissive = -1;          // float
  GLint shininess = -1;         // float
  GLint cameraPos = -1;         // vec3
  GLint cameraOri = -1;         // vec3
  GLint decal = -1;             // sampler (unit number, glUniform1i)
  GLint decal2 = -1;            // sampler
  GLint decal3 = -1;            // sampler
  GLint normalMap = -1;         // sampler
  GLint RefInt = -1;            // float
  GLint GlassNow = -1;          // float
  GLint GlassAlpha = -1;        // float
  GLint LightNow = -1;          // float
  GLint T0 = -1;                // float
  GLint T1 = -1;                // float
  GLint texOffset = -1;         // vec2
  GLint intensity = -1;         // float
  GLint exposure = -1;          // float
  GLint gamma = -1;             // float
  GLint TexSize = -1;           // vec2
  GLint Speed = -1;             // float
};

extern ShaderEntryPoints g_shaderEntryPoints;

extern GLhandleARB g_lightProgram;
extern GLhandleARB g_blurProgram;
extern GLhandleARB g_hdrProgram;
extern GLhandleARB g_radialBlurProgram;
extern GLhandleARB g_treesProgram;
extern GLhandleARB g_mapProgram;
extern GLhandleARB g_roadBumpProgram;
extern GLhandleARB g_blurSmokeProgram;

extern ShaderUniforms g_lightUniforms;
extern ShaderUniforms g_blurUniforms;
extern ShaderUniforms g_hdrUniforms;
extern ShaderUniforms g_radialBlurUniforms;
extern ShaderUniforms g_treesUniforms;
extern ShaderUniforms g_mapUniforms;
extern ShaderUniforms g_roadBumpUniforms;
extern ShaderUniforms g_blurSmokeUniforms;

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
