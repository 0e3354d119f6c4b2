// The shipped programs against what the drawing code uploads: every uniform it sets exists with
// the type of its upload, and the failure paths of the program set-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/shader_uniforms.h"
#include "platform/platform.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Required names must be active after linking. Optional ones may have been dropped by the GLSL
// compiler, which removes uniforms that do not affect the output. Never marks names that must not
// be active. All three kinds must still be looked up by the set-up.
enum class Use { Required, Optional, Never };

// Every uniform a drawer uploads (or that must stay unused), with the GLSL type of its upload:
// glUniform1iARB -> a sampler, glUniform1fARB -> float, 2f -> vec2, 3f -> vec3, 4f -> vec4.
struct UniformRow {
  ShaderId program;
  const char* name;
  GLenum type;
  Use use;
};

// Both sampler types are uploaded with the same integer call, so only the type recorded here tells
// a 2D sampler from a rectangle one.
constexpr GLenum kFloat = GL_FLOAT, kVec2 = GL_FLOAT_VEC2_ARB, kVec3 = GL_FLOAT_VEC3_ARB, kVec4 = GL_FLOAT_VEC4_ARB,
                 kSampler = GL_SAMPLER_2D_ARB, kRect = GL_SAMPLER_2D_RECT_ARB;
constexpr auto R = Use::Required, O = Use::Optional, N = Use::Never;
constexpr auto kLight = ShaderId::Light, kTrees = ShaderId::Trees, kMap = ShaderId::Map, kRoad = ShaderId::RoadBump;

// Adding a uniform to a shader needs a row here, or the contract test fails on an active name
// without one. Rows are searched by program and name and the first match wins, so a pair should
// appear once.
const UniformRow kContract[] = {
    {kLight, "decal", kSampler, R}, {kLight, "decal2", kSampler, R}, {kLight, "decal3", kSampler, R},
    {kLight, "lightColorGlobal", kFloat, R}, {kLight, "lightColorLocal", kFloat, R}, {kLight, "lightOri", kVec3, R},
    {kLight, "light5Ori", kVec3, R}, {kLight, "lightPos", kVec4, R}, {kLight, "light2Pos", kVec4, R},
    {kLight, "light3Pos", kVec4, R}, {kLight, "light4Pos", kVec4, R}, {kLight, "light5Pos", kVec4, R},
    {kLight, "light6Pos", kVec4, R}, {kLight, "matAmbient", kFloat, R}, {kLight, "matDiffuse", kFloat, R},
    {kLight, "matSpecular", kFloat, R}, {kLight, "emissive", kFloat, O}, {kLight, "shininess", kFloat, R},
    {kLight, "cameraPos", kVec3, R}, {kLight, "RefInt", kFloat, R}, {kLight, "GlassNow", kFloat, R},
    {kLight, "GlassAlpha", kFloat, R}, {kLight, "LightNow", kFloat, R},

    {ShaderId::Blur, "decal", kRect, R}, {ShaderId::Blur, "texOffset", kVec2, R},
    {ShaderId::Blur, "intensity", kFloat, R},
    {ShaderId::BlurSmoke, "decal", kRect, R}, {ShaderId::BlurSmoke, "texOffset", kVec2, R},
    {ShaderId::BlurSmoke, "intensity", kFloat, R},
    {ShaderId::HDR, "decal", kRect, R}, {ShaderId::HDR, "decal2", kSampler, N},
    {ShaderId::HDR, "exposure", kFloat, R}, {ShaderId::HDR, "gamma", kFloat, R},
    {ShaderId::RadialBlur, "decal", kRect, R}, {ShaderId::RadialBlur, "TexSize", kVec2, R},
    {ShaderId::RadialBlur, "Speed", kFloat, R},

    {kTrees, "decal", kSampler, R}, {kTrees, "lightColorLocal", kFloat, R}, {kTrees, "lightPos", kVec4, R},
    {kTrees, "light2Pos", kVec4, R}, {kTrees, "light3Pos", kVec4, R}, {kTrees, "light4Pos", kVec4, R},
    {kTrees, "light5Pos", kVec4, R}, {kTrees, "light6Pos", kVec4, N}, {kTrees, "matAmbient", kFloat, R},
    {kTrees, "matDiffuse", kFloat, R}, {kTrees, "emissive", kFloat, R}, {kTrees, "shininess", kFloat, O},
    {kTrees, "T0", kFloat, R}, {kTrees, "T1", kFloat, R}, {kTrees, "cameraPos", kVec3, R},
    {kTrees, "light5Ori", kVec3, O},

    {kMap, "decal", kSampler, R}, {kMap, "lightColorLocal", kFloat, R}, {kMap, "lightPos", kVec4, R},
    {kMap, "light2Pos", kVec4, R}, {kMap, "light3Pos", kVec4, R}, {kMap, "light4Pos", kVec4, R},
    {kMap, "light5Pos", kVec4, R}, {kMap, "light5Ori", kVec3, R}, {kMap, "T0", kFloat, R},
    {kMap, "T1", kFloat, R}, {kMap, "cameraPos", kVec3, R}, {kMap, "matAmbient", kFloat, R},
    {kMap, "matDiffuse", kFloat, R}, {kMap, "lightColorGlobal", kFloat, O}, {kMap, "LightNow", kFloat, O},
    {kMap, "lightOri", kVec3, O}, {kMap, "light6Pos", kVec4, O}, {kMap, "matSpecular", kFloat, O},
    {kMap, "emissive", kFloat, O}, {kMap, "shininess", kFloat, O}, {kMap, "cameraOri", kVec3, O},

    {kRoad, "decal", kSampler, R}, {kRoad, "normalMap", kSampler, R}, {kRoad, "lightColorGlobal", kFloat, R},
    {kRoad, "lightColorLocal", kFloat, R}, {kRoad, "lightOri", kVec3, R}, {kRoad, "light5Ori", kVec3, R},
    {kRoad, "lightPos", kVec4, R}, {kRoad, "light2Pos", kVec4, R}, {kRoad, "light3Pos", kVec4, R},
    {kRoad, "light4Pos", kVec4, R}, {kRoad, "light5Pos", kVec4, R}, {kRoad, "light6Pos", kVec4, O},
    {kRoad, "matAmbient", kFloat, R}, {kRoad, "matDiffuse", kFloat, R}, {kRoad, "matSpecular", kFloat, R},
    {kRoad, "emissive", kFloat, O}, {kRoad, "shininess", kFloat, O}, {kRoad, "cameraPos", kVec3, R},
    {kRoad, "cameraOri", kVec3, N},
};

// The active uniforms of a linked program: name -> type.
std::map<std::string, GLenum> ActiveUniforms(GLhandleARB program) {
  // The pointer is fetched on the first call, which therefore needs a current GL context, and is
  // reused after that.
  static auto getActive =
      reinterpret_cast<PFNGLGETACTIVEUNIFORMARBPROC>(PlatformGetProcAddress("glGetActiveUniformARB"));
  GLint count = 0;
  g_shaderEntryPoints.glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
  std::map<std::string, GLenum> active;
  for (GLint i = 0; i < count; ++i) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    // GL writes at most 128 characters including the terminator, so a longer name would arrive cut
    // short and match no row.
    getActive(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    active[name] = type;
  }
  return active;
}

// Acts on the program in use. An upload of the wrong type raises a GL error for the caller to
// collect, while location -1 is ignored without one, so rows for inactive uniforms pass through
// here quietly.
void Upload(GLint location, GLenum type) {
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  switch (type) {
    case kFloat: gl.glUniform1fARB(location, 0.5f); break;
    case kVec2: gl.glUniform2fARB(location, 1.0f, 0.0f); break;
    case kVec3: gl.glUniform3fARB(location, 0.0f, -1.0f, 0.0f); break;
    case kVec4: gl.glUniform4fARB(location, 1.0f, 2.0f, 3.0f, 1.0f); break;
    default: gl.glUniform1iARB(location, 0); break;  // samplers take their unit
  }
}

class ShaderPrograms : public GlTest {
 protected:
  void TearDown() override {
    // The pointer is tested first because TearDown also runs when the entry points were not
    // loaded.
    if (g_shaderEntryPoints.glUseProgramObjectARB) g_shaderEntryPoints.glUseProgramObjectARB(0);
    GlTest::TearDown();
  }
};

// Checks the table in both directions: each active uniform must have a row of the same type, then
// each row must match what the set-up stored. Neither loop alone would notice both a new uniform
// in a shader and a lost one.
TEST_F(ShaderPrograms, EveryUploadedUniformExistsWithTheTypeOfItsUpload) {
  ASSERT_TRUE(LinkShaderPrograms());
  for (const ShaderProgram& p : kShaderPrograms) {
    SCOPED_TRACE(p.name);
    const std::map<std::string, GLenum> active = ActiveUniforms(*p.handle);
    // Nothing is active that the drawers do not set: no stray sampler, no renamed uniform.
    for (const auto& [name, type] : active) {
      if (name.rfind("gl_", 0) == 0) continue;  // built-in state such as gl_ModelViewMatrix
      const auto row = std::find_if(std::begin(kContract), std::end(kContract),
                                    [&](const UniformRow& r) { return r.program == p.id && name == r.name; });
      // Fatal, because the next lines dereference row.
      ASSERT_NE(row, std::end(kContract)) << name << " is active but no drawer sets it";
      EXPECT_EQ(type, row->type) << name << " is declared with another type than its upload";
      EXPECT_NE(row->use, Use::Never) << name << " must stay unused";
    }
    g_shaderEntryPoints.glUseProgramObjectARB(*p.handle);
    for (const UniformRow& row : kContract) {
      if (row.program != p.id) continue;
      SCOPED_TRACE(row.name);
      if (row.use == Use::Required) {
        EXPECT_TRUE(active.count(row.name)) << "not active";
      }
      // The set-up looked the name up and kept GL's location in the program's own table.
      const auto lookup = std::find_if(p.lookups, p.lookups + p.lookupCount,
                                       [&](const UniformLookup& l) { return std::string(l.name) == row.name; });
      ASSERT_NE(lookup, p.lookups + p.lookupCount) << "never looked up";
      // The lookup entry holds a pointer to a member, which picks the matching field in this
      // program's own table. For an inactive name both sides of the comparison are -1.
      const GLint location = p.uniforms->*(lookup->field);
      EXPECT_EQ(location, g_shaderEntryPoints.glGetUniformLocationARB(*p.handle, row.name));
      Upload(location, row.type);
      EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{}) << "the upload is refused";
    }
  }
  // Locations are per program: the same name differs between programs or is -1 where unused.
  EXPECT_EQ(g_hdrUniforms.decal2, -1);
  EXPECT_EQ(g_roadBumpUniforms.cameraOri, -1);
  EXPECT_EQ(g_blurUniforms.lightPos, -1);
  // An id that belongs to no program gives null. For a known one the handle is compared by
  // address, which shows that the entry points at the global variable and not at a copy.
  EXPECT_EQ(FindShaderProgram(ShaderId{1}), nullptr);
  EXPECT_EQ(FindShaderProgram(ShaderId::BlurSmoke)->handle, &g_blurSmokeProgram);
}

class BrokenShaderFolder : public ShaderPrograms {
 protected:
  void SetUp() override {
    ShaderPrograms::SetUp();
    // The process id in the name keeps test runs going on at the same time from sharing a folder.
    // Anything left by an earlier run with the same id is removed before copying.
    folder_ = fs::temp_directory_path() / ("shaders_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::copy(kShaderFolder, folder_);
    // Earlier tests in this process may have linked the programs. Zeroing the handles makes a
    // later non-zero value mean that this link reached the program.
    for (const ShaderProgram& p : kShaderPrograms) *p.handle = 0;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    ShaderPrograms::TearDown();
  }

  bool Link(std::string* err) {
    // The set-up reports failures on stderr, so the stream is captured around the call and handed
    // back through err along with the result.
    testing::internal::CaptureStderr();
    const bool linked = LinkShaderPrograms(folder_.c_str());
    *err = testing::internal::GetCapturedStderr();
    return linked;
  }

  fs::path folder_;
};

TEST_F(BrokenShaderFolder, AMissingSourceFailsAfterTheProgramsBeforeIt) {
  fs::remove(folder_ / "HDRPS.glsl");
  std::string err;
  EXPECT_FALSE(Link(&err));
  EXPECT_EQ(err.find("Error linking shaders..."), std::string::npos) << "no box of its own";
  EXPECT_NE(err.find("HDRPS.glsl cannot be read"), std::string::npos) << err;
  // Light and Blur come before HDR and keep their handles; RadialBlur comes after it and still has
  // the zero from SetUp, so the set-up stops at the first failure.
  EXPECT_NE(g_lightProgram, 0u);
  EXPECT_NE(g_blurProgram, 0u);
  EXPECT_EQ(g_radialBlurProgram, 0u);
  // The Trees table must read -1 even if an earlier test in this run had filled it with a
  // location.
  EXPECT_EQ(g_treesUniforms.T0, -1);
}

TEST_F(BrokenShaderFolder, ASourceThatDoesNotCompileShowsTheLinkLog) {
  const fs::path broken = folder_ / "MapPS.glsl";
  // With the copy removed, fopen creates a new file, so permissions carried over from the original
  // cannot block the write.
  fs::remove(broken);
  std::FILE* file = std::fopen(broken.c_str(), "w");
  ASSERT_TRUE(file);
  // The statement lacks its semicolon, which is the one syntax error in an otherwise complete
  // shader. The file can be read, so this takes the compile failure path and not that of a missing
  // source.
  std::fputs("#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n", file);
  std::fclose(file);
  std::string err;
  EXPECT_FALSE(Link(&err));
  EXPECT_NE(err.find("Error linking shaders...: "), std::string::npos) << err;
  EXPECT_NE(err.find("MapPS.glsl does not compile"), std::string::npos) << err;
  EXPECT_EQ(gl_test::TakeErrors().size(), 1u) << "the compiler reports the syntax error once";
  // Trees is linked before Map and RoadBump after it, so the same stop at the first failure is
  // visible here.
  EXPECT_NE(g_treesProgram, 0u);
  EXPECT_EQ(g_roadBumpProgram, 0u);
}

}  // namespace
