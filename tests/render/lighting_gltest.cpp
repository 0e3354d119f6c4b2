// The light set and the material constants as each lighting program receives them.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "core/gl_entry_points.h"
#include "core/shader_uniforms.h"
#include "platform/platform.h"
#include "render/lighting.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

using GetUniform = void(APIENTRY*)(GLhandleARB, GLint, GLfloat*);

class LightingUniforms : public GlTest {
 protected:
  void TearDown() override {
    // The test leaves its last program in use, so it is unbound here before the base fixture tears
    // down. The pointer is null if the entry points were never loaded.
    if (g_shaderEntryPoints.glUseProgramObjectARB) g_shaderEntryPoints.glUseProgramObjectARB(0);
    GlTest::TearDown();
  }
};

// Puts known values in the global light state, lets SetLightingUniforms upload them to one program
// after another, and reads each uniform back from the driver.
TEST_F(LightingUniforms, EachProgramGetsItsLevelsMaterialAndTheLocalSet) {
  ASSERT_TRUE(LinkShaderPrograms());
  const auto get = reinterpret_cast<GetUniform>(PlatformGetProcAddress("glGetUniformfvARB"));
  ASSERT_NE(get, nullptr);
  g_lightLevels.global = 0.4f;
  g_lightLevels.local = 1.25f;
  // Each component gets its own value, so a swapped light or axis shows up: index 2, which the
  // shaders call light 3, becomes (20, 21, 22).
  for (int i = 0; i < kLightCount; ++i)
    for (int k = 0; k < 3; ++k) g_localLights.positions[i][k] = static_cast<float>(10 * i + k);
  g_localLights.cameraPos[0] = 7;
  g_localLights.light5Direction[2] = -1;

  struct Case {
    ShaderId id;
    GLhandleARB* program;
    const ShaderUniforms* uniforms;
    float global, diffuse, shininess;
  };
  // From a global level of 0.4, Light expects all of it, RoadBump half and Map none; the -1 for
  // Trees skips that check.
  const Case cases[] = {
      {ShaderId::Light, &g_lightProgram, &g_lightUniforms, 0.4f, 0.75f, 32},
      {ShaderId::Map, &g_mapProgram, &g_mapUniforms, 0.0f, 0.75f, 0},
      {ShaderId::RoadBump, &g_roadBumpProgram, &g_roadBumpUniforms, 0.2f, 0.5f, 0},
      {ShaderId::Trees, &g_treesProgram, &g_treesUniforms, -1, 0.75f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.id));
    // Uniform uploads go to the program in use, so it must be bound first.
    g_shaderEntryPoints.glUseProgramObjectARB(*c.program);
    SetLightingUniforms(c.id);
    EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
    auto value = [&](GLint location) {
      // A location of -1 leaves the -99 filler in place, so a missing uniform fails its
      // comparison.
      GLfloat v[4] = {-99, -99, -99, -99};
      if (location >= 0) get(*c.program, location, v);
      return std::vector<float>(v, v + 4);
    };
    const ShaderUniforms& u = *c.uniforms;
    if (c.global >= 0) {
      EXPECT_FLOAT_EQ(value(u.lightColorGlobal)[0], c.global);
    }
    EXPECT_FLOAT_EQ(value(u.lightColorLocal)[0], 1.25f);
    EXPECT_FLOAT_EQ(value(u.matAmbient)[0], 0.25f);
    EXPECT_FLOAT_EQ(value(u.matDiffuse)[0], c.diffuse);
    // A negative location means the linked program has no active shininess uniform.
    if (u.shininess >= 0) {
      EXPECT_FLOAT_EQ(value(u.shininess)[0], c.shininess);
    }
    // Positions go as points: light 3 is (20, 21, 22, 1), light 5 (40, 41, 42, 1).
    EXPECT_EQ(value(u.light3Pos), (std::vector<float>{20, 21, 22, 1}));
    EXPECT_EQ(value(u.light5Pos), (std::vector<float>{40, 41, 42, 1}));
    EXPECT_FLOAT_EQ(value(u.cameraPos)[0], 7);
  }
  // Light's own extras: reflection strength and the full specular.
  g_shaderEntryPoints.glUseProgramObjectARB(g_lightProgram);
  GLfloat v[4] = {};
  get(g_lightProgram, g_lightUniforms.RefInt, v);
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  get(g_lightProgram, g_lightUniforms.matSpecular, v);
  EXPECT_FLOAT_EQ(v[0], 0.85f);
  get(g_lightProgram, g_lightUniforms.light6Pos, v);
  // Light 6 is index 5, so its x is 10 * 5 + 0.
  EXPECT_FLOAT_EQ(v[0], 50.0f);
  g_lightLevels = LightLevels{};
}

}  // namespace
