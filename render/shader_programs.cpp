/*
 * Builds the GLSL programs from their source files and records where their uniforms live.
 * Everything is driven by kShaderPrograms: each row points at a global handle, a ShaderUniforms
 * record and a table of names, and LinkProgram fills the first two from the third.
 * LinkShaderPrograms runs the steps in a fixed order: clear the locations, check the extensions,
 * fetch the entry points, then link row by row. No shader-object call can be made before the
 * fetch, as all of them go through g_shaderEntryPoints. The work needs a current GL context.
 */
#include "render/shader_programs.h"

#include <cstdio>
#include <string>

#include "core/data_files.h"
#include "core/gl_entry_points.h"
#include "core/shader_uniforms.h"
#include "platform/platform.h"

// Each handle is 0 until LinkProgram creates its program object. Selecting program 0 in GL means
// the fixed-function pipeline.
GLhandleARB g_lightProgram = 0;
GLhandleARB g_blurProgram = 0;
GLhandleARB g_hdrProgram = 0;
GLhandleARB g_radialBlurProgram = 0;
GLhandleARB g_treesProgram = 0;
GLhandleARB g_mapProgram = 0;
GLhandleARB g_roadBumpProgram = 0;
GLhandleARB g_blurSmokeProgram = 0;

namespace {

using U = ShaderUniforms;

// Each table pairs the uniform's name in the GLSL source with a pointer to the member that
// receives its location. The name must match the shader's spelling exactly, including case, or the
// lookup yields -1. A new uniform needs an entry here as well as a field in ShaderUniforms.
constexpr UniformLookup kLightLookups[] = {
    {"lightColorGlobal", &U::lightColorGlobal}, {"lightColorLocal", &U::lightColorLocal},
    {"lightOri", &U::lightOri}, {"light5Ori", &U::light5Ori}, {"lightPos", &U::lightPos},
    {"light2Pos", &U::light2Pos}, {"light3Pos", &U::light3Pos}, {"light4Pos", &U::light4Pos},
    {"light5Pos", &U::light5Pos}, {"light6Pos", &U::light6Pos}, {"matAmbient", &U::matAmbient},
    {"matDiffuse", &U::matDiffuse}, {"matSpecular", &U::matSpecular}, {"emissive", &U::emissive},
    {"shininess", &U::shininess}, {"cameraPos", &U::cameraPos}, {"decal", &U::decal}, {"decal2", &U::decal2},
    {"decal3", &U::decal3}, {"RefInt", &U::RefInt}, {"GlassNow", &U::GlassNow}, {"GlassAlpha", &U::GlassAlpha},
    {"LightNow", &U::LightNow},
};
// Shared by the Blur and BlurSmoke rows. Locations belong to one program, so each row still stores
// them in its own ShaderUniforms record.
constexpr UniformLookup kBlurLookups[] = {
    {"texOffset", &U::texOffset}, {"intensity", &U::intensity}, {"decal", &U::decal}};
constexpr UniformLookup kHdrLookups[] = {
    {"exposure", &U::exposure}, {"gamma", &U::gamma}, {"decal", &U::decal}, {"decal2", &U::decal2}};
constexpr UniformLookup kRadialBlurLookups[] = {
    {"decal", &U::decal}, {"TexSize", &U::TexSize}, {"Speed", &U::Speed}};
// The lighting upload for Trees also sends the headlight direction, so it is looked up too.
constexpr UniformLookup kTreesLookups[] = {
    {"lightColorLocal", &U::lightColorLocal}, {"lightPos", &U::lightPos}, {"light2Pos", &U::light2Pos},
    {"light3Pos", &U::light3Pos}, {"light4Pos", &U::light4Pos}, {"light5Pos", &U::light5Pos},
    {"light6Pos", &U::light6Pos}, {"matAmbient", &U::matAmbient}, {"matDiffuse", &U::matDiffuse},
    {"emissive", &U::emissive}, {"shininess", &U::shininess}, {"decal", &U::decal}, {"T0", &U::T0},
    {"T1", &U::T1}, {"cameraPos", &U::cameraPos}, {"light5Ori", &U::light5Ori},
};
constexpr UniformLookup kMapLookups[] = {
    {"lightColorGlobal", &U::lightColorGlobal}, {"lightColorLocal", &U::lightColorLocal},
    {"LightNow", &U::LightNow}, {"lightOri", &U::lightOri}, {"light5Ori", &U::light5Ori},
    {"lightPos", &U::lightPos}, {"light2Pos", &U::light2Pos}, {"light3Pos", &U::light3Pos},
    {"light4Pos", &U::light4Pos}, {"light5Pos", &U::light5Pos}, {"light6Pos", &U::light6Pos},
    {"T0", &U::T0}, {"T1", &U::T1}, {"cameraPos", &U::cameraPos}, {"matAmbient", &U::matAmbient},
    {"matDiffuse", &U::matDiffuse}, {"matSpecular", &U::matSpecular}, {"emissive", &U::emissive},
    {"shininess", &U::shininess}, {"cameraPos", &U::cameraPos}, {"cameraOri", &U::cameraOri},
    {"decal", &U::decal},
};
// The only one of these tables that looks up normalMap.
constexpr UniformLookup kRoadBumpLookups[] = {
    {"lightColorGlobal", &U::lightColorGlobal}, {"lightColorLocal", &U::lightColorLocal},
    {"lightOri", &U::lightOri}, {"light5Ori", &U::light5Ori}, {"lightPos", &U::lightPos},
    {"light2Pos", &U::light2Pos}, {"light3Pos", &U::light3Pos}, {"light4Pos", &U::light4Pos},
    {"light5Pos", &U::light5Pos}, {"light6Pos", &U::light6Pos}, {"matAmbient", &U::matAmbient},
    {"matDiffuse", &U::matDiffuse}, {"matSpecular", &U::matSpecular}, {"emissive", &U::emissive},
    {"shininess", &U::shininess}, {"cameraPos", &U::cameraPos}, {"cameraOri", &U::cameraOri},
    {"decal", &U::decal}, {"normalMap", &U::normalMap},
};

// Takes the array by reference so that its length is deduced. A plain pointer would not compile
// here, so lookupCount cannot drift from the table.
template <std::size_t N>
constexpr int Count(const UniformLookup (&)[N]) {
  return static_cast<int>(N);
}

// Fetches the 17 entry points in their documented order. False when any is missing.
bool FetchShaderEntryPoints() {
  ShaderEntryPoints& e = g_shaderEntryPoints;
  // The &= form does not short-circuit, so the remaining entry points are still fetched after one
  // is missing, and a later success cannot turn the result back to true.
  bool all = true;
  all &= FetchEntryPoint(e.glCreateProgramObjectARB, "glCreateProgramObjectARB");
  all &= FetchEntryPoint(e.glCreateShaderObjectARB, "glCreateShaderObjectARB");
  all &= FetchEntryPoint(e.glCompileShaderARB, "glCompileShaderARB");
  all &= FetchEntryPoint(e.glLinkProgramARB, "glLinkProgramARB");
  all &= FetchEntryPoint(e.glGetInfoLogARB, "glGetInfoLogARB");
  all &= FetchEntryPoint(e.glDeleteObjectARB, "glDeleteObjectARB");
  all &= FetchEntryPoint(e.glUseProgramObjectARB, "glUseProgramObjectARB");
  all &= FetchEntryPoint(e.glShaderSourceARB, "glShaderSourceARB");
  all &= FetchEntryPoint(e.glAttachObjectARB, "glAttachObjectARB");
  all &= FetchEntryPoint(e.glGetObjectParameterivARB, "glGetObjectParameterivARB");
  all &= FetchEntryPoint(e.glGetUniformLocationARB, "glGetUniformLocationARB");
  all &= FetchEntryPoint(e.glUniform4fARB, "glUniform4fARB");
  all &= FetchEntryPoint(e.glUniform3fARB, "glUniform3fARB");
  all &= FetchEntryPoint(e.glUniform2fARB, "glUniform2fARB");
  all &= FetchEntryPoint(e.glUniform1fARB, "glUniform1fARB");
  all &= FetchEntryPoint(e.glUniform1iARB, "glUniform1iARB");
  all &= FetchEntryPoint(e.glUniformMatrix4fvARB, "glUniformMatrix4fvARB");
  return all;
}

// All six tests must pass. The vertex and fragment shader extensions are tested as whole tokens
// only.
bool HasShadingLanguage(const std::string& ext) {
  // The two plain substring tests, then whole tokens for every extension the programs use.
  return HasExtensionText(ext, "GL_ARB_shading_language_100") && HasExtensionText(ext, "GL_ARB_shader_objects") &&
         HasExtensionToken(ext, "GL_ARB_shading_language_100") && HasExtensionToken(ext, "GL_ARB_shader_objects") &&
         HasExtensionToken(ext, "GL_ARB_vertex_shader") && HasExtensionToken(ext, "GL_ARB_fragment_shader");
}

// A compile error shows up only as "linking with uncompiled shader" in the link log, so each
// failed stage's own log goes to standard error.
void ReportCompileLog(GLhandleARB shader, const std::string& path) {
  // Starts at 0, so a query that writes nothing counts as a failed compile.
  GLint compiled = 0;
  g_shaderEntryPoints.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
  if (compiled) return;
  // The buffer is zeroed and GL is offered one byte less than its size, so the text is terminated
  // even when a long log is cut off.
  char log[4096] = {};
  g_shaderEntryPoints.glGetInfoLogARB(shader, sizeof log - 1, nullptr, log);
  std::fprintf(stderr, "%s does not compile:\n%s\n", path.c_str(), log);
}

// Returns false only when the source cannot be read. A stage that fails to compile is reported,
// attached and counted as true, which leaves the verdict to the link status in LinkProgram.
bool AttachStage(GLhandleARB program, GLenum stage, const std::string& path) {
  const std::unique_ptr<char[]> text = ReadTextFile(path.c_str());
  if (!text) {
    std::fprintf(stderr, "Shader source %s cannot be read.\n", path.c_str());
    return false;
  }
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  const GLhandleARB shader = gl.glCreateShaderObjectARB(stage);
  const GLcharARB* source = text.get();
  // A null length array tells GL that the string ends at its zero byte, so the text must be
  // terminated. GL copies the source during this call, which lets the buffer go when the function
  // returns.
  gl.glShaderSourceARB(shader, 1, &source, nullptr);
  gl.glCompileShaderARB(shader);
  ReportCompileLog(shader, path);
  gl.glAttachObjectARB(program, shader);
  return true;
}

// Creates one program, attaches both stages, links it and looks up its uniforms. The handle is
// stored before anything can fail, so a non-zero handle alone does not prove that the program
// linked; callers go by the return value.
bool LinkProgram(const ShaderProgram& p, const std::string& folder) {
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  *p.handle = gl.glCreateProgramObjectARB();
  // Folder "base/shaders" and name "HDR" give base/shaders/HDRVS.glsl and base/shaders/HDRPS.glsl.
  const std::string stem = folder + "/" + p.name;
  if (!AttachStage(*p.handle, GL_VERTEX_SHADER_ARB, stem + "VS.glsl")) return false;
  if (!AttachStage(*p.handle, GL_FRAGMENT_SHADER_ARB, stem + "PS.glsl")) return false;
  gl.glLinkProgramARB(*p.handle);
  GLint linked = 0;
  gl.glGetObjectParameterivARB(*p.handle, GL_OBJECT_LINK_STATUS_ARB, &linked);
  if (!linked) {
    char log[4096] = {};
    gl.glGetInfoLogARB(*p.handle, sizeof log - 1, nullptr, log);
    PlatformShowMessageBox("Error linking shaders...", log, BoxIcon::Information);
    return false;
  }
  // Locations exist only after a successful link, and another link may change them, so the lookup
  // comes last. Fields that the row's table does not name keep the value they had after the reset
  // in LinkShaderPrograms.
  for (int i = 0; i < p.lookupCount; ++i)
    p.uniforms->*(p.lookups[i].field) = gl.glGetUniformLocationARB(*p.handle, p.lookups[i].name);
  return true;
}

}  // namespace

// The row order is the link order and so decides which failure is met first. The number of rows is
// tied to kShaderProgramCount.
const ShaderProgram kShaderPrograms[kShaderProgramCount] = {
    {ShaderId::Light, "Light", &g_lightProgram, &g_lightUniforms, kLightLookups, Count(kLightLookups)},
    {ShaderId::Blur, "Blur", &g_blurProgram, &g_blurUniforms, kBlurLookups, Count(kBlurLookups)},
    {ShaderId::HDR, "HDR", &g_hdrProgram, &g_hdrUniforms, kHdrLookups, Count(kHdrLookups)},
    {ShaderId::RadialBlur, "RadialBlur", &g_radialBlurProgram, &g_radialBlurUniforms, kRadialBlurLookups,
     Count(kRadialBlurLookups)},
    {ShaderId::Trees, "Trees", &g_treesProgram, &g_treesUniforms, kTreesLookups, Count(kTreesLookups)},
    {ShaderId::Map, "Map", &g_mapProgram, &g_mapUniforms, kMapLookups, Count(kMapLookups)},
    {ShaderId::RoadBump, "RoadBump", &g_roadBumpProgram, &g_roadBumpUniforms, kRoadBumpLookups,
     Count(kRoadBumpLookups)},
    {ShaderId::BlurSmoke, "BlurSmoke", &g_blurSmokeProgram, &g_blurSmokeUniforms, kBlurLookups,
     Count(kBlurLookups)},
};

// Searches by id because the ids have gaps and are not row numbers: HDR is id 3 but sits at index
// 2.
const ShaderProgram* FindShaderProgram(ShaderId id) {
  for (const ShaderProgram& p : kShaderPrograms)
    if (p.id == id) return &p;
  return nullptr;
}

bool LinkShaderPrograms(const char* folder) {
  // Done before the checks, so even an early failure leaves no locations from a previous call
  // behind.
  for (const ShaderProgram& p : kShaderPrograms) *p.uniforms = ShaderUniforms{};
  if (!HasShadingLanguage(ReadExtensionString())) {
    std::fputs("OpenGL offers no GLSL shader objects.\n", stderr);
    return false;
  }
  if (!FetchShaderEntryPoints()) {
    std::fputs("One or more shader-object functions were not found.\n", stderr);
    return false;
  }
  // Stops at the first failure. If Trees fails, the four programs before it stay usable, and Map,
  // RoadBump and BlurSmoke are not attempted.
  for (const ShaderProgram& p : kShaderPrograms)
    if (!LinkProgram(p, folder)) return false;
  return true;
}
