// The model draw variants as the shaders see them: which texture each unit holds for each group,
// which corners carry a tangent frame, the lamp uniforms per group, and the unit state each
// variant leaves. Each group of the test model is one triangle in its own band of the window,
// drawn with a small probe program that shows what it received as a colour.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"
#include "platform/platform.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

using Rgb = std::array<float, 3>;
// Five bands of 50 pixels take 250 of the window's 256, so group 4's triangle spans x 204 to 244.
// Another group would fall outside the window and read back as background.
constexpr int kGroups = 5;

// Red levels of the one-texel textures, in 1/255 steps so that they read back exactly.
constexpr float Level(int byte) { return static_cast<float>(byte) / 255.0f; }

// Shared base of the GL tests here. The suite opens the window and loads the entry points once,
// and each test then makes its own textures and probe program. Both are recorded in textures_ and
// programs_ for TearDown to delete. Tests may overwrite g_lightUniforms freely, because it is
// saved and put back around each of them.
class ModelDrawing : public GlTest {
 protected:
  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(256, 192)) return;
    // This needs the window's GL context, hence the early return above, which leaves ready_ false.
    // The && chain stops at the first failure, so programs are linked only once both sets of entry
    // points are there.
    ready_ = LoadMultitextureEntryPoints() && LoadBufferEntryPoints() && LinkShaderPrograms();
  }
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(ready_);
    gl_test::SetOrtho(256, 192);
    // Uniform locations belong to one program. The tests store those of their own probe programs
    // here, and keeping them would misdirect later draws that use the real lamp program.
    savedUniforms_ = g_lightUniforms;
  }
  void TearDown() override {
    g_lightUniforms = savedUniforms_;
    // GL only marks a program for deletion while it is in use, so it is released before the loop
    // below deletes it.
    g_shaderEntryPoints.glUseProgramObjectARB(0);
    // Some of these names may already be gone, since clearing a model deletes its materials'
    // textures. glDeleteTextures silently ignores names that no longer exist.
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    for (GLhandleARB p : programs_) g_shaderEntryPoints.glDeleteObjectARB(p);
    ActiveUnit(0);
    GlTest::TearDown();
  }

  static void ActiveUnit(int unit) {
    g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
  }

  // Makes a 1x1 texture whose red identifies it: Texture(50) samples as 50 / 255, which is
  // Level(50), at any coordinate. The name is recorded for TearDown, and the active unit is left
  // with no texture bound, so a caller that wants it there has to bind it.
  GLuint Texture(int redByte) {
    GLuint t = 0;
    glGenTextures(1, &t);
    textures_.push_back(t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char texel[4] = {static_cast<unsigned char>(redByte), 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
  }

  // Builds a probe from the given fragment source and a fixed vertex shader, which passes on the
  // coordinates of units 1 and 2 as tangent and binormal. The program stays current on return, so
  // whatever a test draws next runs through it.
  GLhandleARB Program(const char* fragment) {
    const ShaderEntryPoints& s = g_shaderEntryPoints;
    const char* vertex =
        "#version 120\n"
        "varying vec3 tangent;\n"
        "varying vec3 binormal;\n"
        "void main() {\n"
        "  tangent = gl_MultiTexCoord1.xyz;\n"
        "  binormal = gl_MultiTexCoord2.xyz;\n"
        "  gl_Position = ftransform();\n"
        "}\n";
    const GLhandleARB program = s.glCreateProgramObjectARB();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER_ARB, vertex}, std::pair{GL_FRAGMENT_SHADER_ARB, fragment}}) {
      const GLhandleARB shader = s.glCreateShaderObjectARB(type);
      s.glShaderSourceARB(shader, 1, &source, nullptr);
      // Compile status is not queried. A shader that failed to compile makes the link fail, and
      // the link check below reports that.
      s.glCompileShaderARB(shader);
      s.glAttachObjectARB(program, shader);
      // Deleting an attached shader only marks it. It lives on until the program that holds it is
      // deleted in TearDown.
      s.glDeleteObjectARB(shader);
    }
    s.glLinkProgramARB(program);
    GLint linked = 0;
    s.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_TRUE(linked);
    // Recorded even when the link failed, so that TearDown still deletes it.
    programs_.push_back(program);
    // glUniform1iARB writes to the current program, so this has to come before the sampler loop.
    s.glUseProgramObjectARB(program);
    for (int unit = 0; unit < 3; ++unit) {
      const std::string name = "unit" + std::to_string(unit);
      // Probes that declare no unit0 to unit2 samplers get location -1 here, and GL ignores writes
      // to that location.
      s.glUniform1iARB(s.glGetUniformLocationARB(program, name.c_str()), unit);
    }
    return program;
  }

  // Group g: one triangle with corners CCW in the band x from 50 g + 4 to 50 g + 44, facing the
  // viewer, (s, t) along x and y, so its frame is tangent +x, binormal +y.
  static void BandModel(ModelBase& m) {
    // Expects an empty model, because group g names triangle g. Group 2, for example, gets the
    // corners (104, 10), (144, 10) and (104, 150).
    for (int g = 0; g < kGroups; ++g) {
      const float x = 50.0f * static_cast<float>(g) + 4.0f;
      const float corners[3][2] = {{x, 10}, {x + 40, 10}, {x, 150}};
      ModelTriangle t;
      for (int c = 0; c < 3; ++c) {
        m.vertices.push_back({{corners[c][0], corners[c][1], 0}});
        t.vertexIndices[c] = static_cast<std::uint32_t>(m.vertices.size() - 1);
        t.normals[c][2] = 1.0f;
      }
      // Only corner 1 has s = 1 and only corner 2 has t = 1, which makes s grow along +x and t
      // along +y.
      t.s[1] = 1.0f;
      t.t[2] = 1.0f;
      m.triangles.push_back(t);
      ModelGroup group;
      group.triangleIndices.push_back(g);
      m.groups.push_back(group);
    }
  }

  static Rgb Band(int g) {
    // The point lies 6 of 40 across and 10 of 140 up from the right-angled corner. 6/40 + 10/140
    // is about 0.22, below 1, so it is well inside the triangle.
    const auto p = gl_test::ProbeBackBuffer(50 * g + 10, 20);
    return {p[0], p[1], p[2]};
  }

  static void ExpectBands(const std::vector<Rgb>& expected, const char* what) {
    // Checks as many bands as the caller lists, starting from group 0.
    for (std::size_t g = 0; g < expected.size(); ++g) {
      const Rgb seen = Band(static_cast<int>(g));
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(seen[static_cast<std::size_t>(k)], expected[g][static_cast<std::size_t>(k)], kProbeTolerance)
            << what << ", group " << g << ", channel " << k;
    }
  }

  // The active unit and which of units 0..2 have 2D texturing on.
  static std::array<int, 4> UnitState() {
    // The active unit is read first because the loop below changes it. glIsEnabled(GL_TEXTURE_2D)
    // answers for the active unit only, so each unit has to be selected in turn.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    std::array<int, 4> state{static_cast<int>(active - GL_TEXTURE0_ARB), 0, 0, 0};
    for (int unit = 0; unit < 3; ++unit) {
      ActiveUnit(unit);
      state[static_cast<std::size_t>(unit + 1)] = glIsEnabled(GL_TEXTURE_2D) ? 1 : 0;
    }
    // Puts the unit back, so that checking the state does not alter it.
    ActiveUnit(state[0]);
    return state;
  }

  // Unlike UnitState, this leaves unit 0 active and not the unit that was active before.
  static GLuint BoundOn(int unit) {
    GLint name = 0;
    ActiveUnit(unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    ActiveUnit(0);
    return static_cast<GLuint>(name);
  }

  static inline bool ready_ = false;
  std::vector<GLuint> textures_;
  std::vector<GLhandleARB> programs_;
  ShaderUniforms savedUniforms_;
};

// The probe shows unit 0's texture as red, unit 1's as green and unit 2's as blue. All the levels
// differ, so one colour per band tells which texture each unit held when that group was drawn.
TEST_F(ModelDrawing, EachVariantBindsTheTexturesItNamesAndKeepsTheRest) {
  Program(
      "#version 120\n"
      "uniform sampler2D unit0;\n"
      "uniform sampler2D unit1;\n"
      "uniform sampler2D unit2;\n"
      "void main() {\n"
      "  vec2 c = vec2(0.5);\n"
      "  gl_FragColor = vec4(texture2D(unit0, c).r, texture2D(unit1, c).r, texture2D(unit2, c).r, 1.0);\n"
      "}\n");
  // Before each draw the units hold p0, p1, p2. Groups: 0 texture tA + alphamap aA; 1 tB without
  // an alphamap; 2 tC + aC; 3 no material; 4 tD + aD.
  const int p0 = 25, p1 = 75, p2 = 125, tA = 50, aA = 150, tB = 100, tC = 175, aC = 225, tD = 60, aD = 90, over = 200;
  // A band that still shows one of these levels proves that the variant left that unit's binding
  // alone.
  const GLuint pre[3] = {Texture(p0), Texture(p1), Texture(p2)};
  SbmModel m;
  BandModel(m);
  auto material = [&](int texture, int alphamap) {
    ModelMaterial mm;
    mm.textureName = Texture(texture);
    // An alphamap level of 0 means that the material has none and gets texture name 0.
    mm.alphamapName = alphamap ? Texture(alphamap) : 0;
    m.materials.push_back(mm);
  };
  material(tA, aA);
  material(tB, 0);
  material(tC, aC);
  material(tD, aD);
  m.groups[0].materialIndex = 0;
  m.groups[1].materialIndex = 1;
  m.groups[2].materialIndex = 2;
  m.groups[3].materialIndex = -1;
  m.groups[4].materialIndex = 3;
  const GLuint overTexture = Texture(over);

  auto L = Level;
  // Groups are drawn in order and a skipped binding keeps the preceding group's textures, which
  // the bands spell out. In Draw, group 3 has no material and shows tC from group 2. In
  // DrawBumped, group 1 has no alphamap and so binds neither texture, showing group 0's tA and aA.
  // Group 4 then shows that binding resumes. DrawBumped puts the alphamap on unit 1 and leaves
  // that unit's texturing off, while DrawBumpedOverride does the same with unit 2.
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<Rgb> bands;
    std::array<int, 4> after;  // active unit, then 2D texturing on units 0, 1, 2
  } cases[] = {
      {"Draw: the material texture on the active unit",
       [&] { m.Draw(); },
       {{L(tA), L(p1), L(p2)}, {L(tB), L(p1), L(p2)}, {L(tC), L(p1), L(p2)}, {L(tC), L(p1), L(p2)},
        {L(tD), L(p1), L(p2)}},
       {0, 1, 1, 1}},
      {"DrawBumped: alphamap on unit 1, only for groups with both",
       [&] { m.DrawBumped(); },
       {{L(tA), L(aA), L(p2)}, {L(tA), L(aA), L(p2)}, {L(tC), L(aC), L(p2)}, {L(tC), L(aC), L(p2)},
        {L(tD), L(aD), L(p2)}},
       {0, 1, 0, 1}},
      {"DrawBumpedOverride with each group's own texture",
       [&] { m.DrawBumpedOverride(kModelOwnTexture); },
       {{L(tA), L(p1), L(aA)}, {L(tA), L(p1), L(aA)}, {L(tC), L(p1), L(aC)}, {L(tC), L(p1), L(aC)},
        {L(tD), L(p1), L(aD)}},
       {0, 1, 1, 0}},
      {"DrawBumpedOverride with one texture for every group with both",
       [&] { m.DrawBumpedOverride(overTexture); },
       {{L(over), L(p1), L(aA)}, {L(over), L(p1), L(aA)}, {L(over), L(p1), L(aC)}, {L(over), L(p1), L(aC)},
        {L(over), L(p1), L(aD)}},
       {0, 1, 1, 0}},
      {"DrawWithTexture",
       [&] { m.DrawWithTexture(overTexture); },
       std::vector<Rgb>(kGroups, Rgb{L(over), L(p1), L(p2)}),
       {0, 1, 1, 1}},
      {"DrawTangentSpace changes no texture",
       [&] { m.DrawTangentSpace(); },
       std::vector<Rgb>(kGroups, Rgb{L(p0), L(p1), L(p2)}),
       {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // Without the clear, bands left by the preceding case could pass for this one's.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Counting down leaves unit 0 active for the draw. Texturing is enabled again each time
    // because the bumped variants leave a unit switched off.
    for (int unit = 2; unit >= 0; --unit) {
      ActiveUnit(unit);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, pre[unit]);
    }
    c.draw();
    ExpectBands(c.bands, c.what);
    EXPECT_EQ(UnitState(), c.after) << c.what;
  }
  // Clearing the model deletes the textures its materials hold.
  const GLuint held = m.materials[0].textureName;
  // Shows that the texture is alive beforehand, so that the false below can only come from Clear.
  ASSERT_TRUE(glIsTexture(held));
  m.Clear();
  EXPECT_FALSE(glIsTexture(held));
}

// The probe maps each component from -1..1 to 0..1, with tangent x as red, binormal y as green and
// tangent z as blue. A colour therefore tells whether a draw sent its own frame, a zero frame or
// nothing.
TEST_F(ModelDrawing, TangentFramesGoWithTheirCornersOnlyInTheBumpedVariants) {
  Program(
      "#version 120\n"
      "varying vec3 tangent;\n"
      "varying vec3 binormal;\n"
      "void main() { gl_FragColor = vec4(tangent.x * 0.5 + 0.5, binormal.y * 0.5 + 0.5, tangent.z * 0.5 + 0.5, 1.0); }\n");
  SbmModel m;
  BandModel(m);
  m.ComputeTangents();
  // There is one frame per drawn corner, three for each triangle a group lists.
  ASSERT_EQ(m.tangents.size(), 3u * kGroups);
  EXPECT_NEAR(m.tangents[0].x, 1.0f, 1e-6f);
  EXPECT_NEAR(m.binormals[0].y, 1.0f, 1e-6f);
  // Group g's corners get tangent (g / 4, 0, 0): the k-th corner drawn takes the k-th frame.
  for (std::size_t k = 0; k < m.tangents.size(); ++k) m.tangents[k] = {static_cast<float>(k / 3) / 4.0f, 0, 0};
  // The stale colour is the leftover frame set before each draw: -1 * 0.5 + 0.5 gives 0 in red and
  // green, and the zero tangent z gives 0.5 in blue.
  std::vector<Rgb> sent, stale(kGroups, Rgb{0.0f, 0.0f, 0.5f});
  // Tangent x = g / 4 becomes g / 8 + 0.5, so group 2 shows 0.75. The computed binormal y of 1
  // shows as 1.
  for (int g = 0; g < kGroups; ++g) sent.push_back({static_cast<float>(g) / 8.0f + 0.5f, 1.0f, 0.5f});

  // ComputeTangents is not called on this one. Its draw has to send zeros, shown as 0.5 in every
  // channel, and not let the leftover frame through.
  SbmModel unframed;
  BandModel(unframed);
  g_lightUniforms = ShaderUniforms{};  // the probe program has no lamp uniforms
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<Rgb> bands;
  } cases[] = {
      {"DrawBumped", [&] { m.DrawBumped(); }, sent},
      {"DrawBumpedOverride", [&] { m.DrawBumpedOverride(kModelOwnTexture); }, sent},
      {"DrawTangentSpace", [&] { m.DrawTangentSpace(); }, sent},
      {"Draw", [&] { m.Draw(); }, stale},
      {"DrawWithTexture", [&] { m.DrawWithTexture(0); }, stale},
      {"DrawCarBody", [&] { m.DrawCarBody(0, 0, 0); }, stale},
      {"frames never computed go as zero", [&] { unframed.DrawTangentSpace(); },
       std::vector<Rgb>(kGroups, Rgb{0.5f, 0.5f, 0.5f})},
  };
  for (const Case& c : cases) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A frame left by earlier drawing: tangent -x, binormal -y.
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, -1, 0, 0);
    // Current texture coordinates are context state that outlasts a draw, so both are set again
    // for each case.
    g_multitextureEntryPoints.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0, -1, 0);
    c.draw();
    ExpectBands(c.bands, c.what);
  }
}

// The probe shows the three lamp uniforms directly as red, green and blue. The first three groups
// should get one level each as LightNow with the other two at 0, and the remaining groups RefInt 1
// with the others at 0.
TEST_F(ModelDrawing, LampHousingsLightTheirFirstThreeGroupsByTheGivenLevels) {
  const GLhandleARB program = Program(
      "#version 120\n"
      "uniform float LightNow;\n"
      "uniform float RefInt;\n"
      "uniform float GlassAlpha;\n"
      "void main() { gl_FragColor = vec4(LightNow, RefInt, GlassAlpha, 1.0); }\n");
  const ShaderEntryPoints& s = g_shaderEntryPoints;
  g_lightUniforms.LightNow = s.glGetUniformLocationARB(program, "LightNow");
  g_lightUniforms.RefInt = s.glGetUniformLocationARB(program, "RefInt");
  g_lightUniforms.GlassAlpha = s.glGetUniformLocationARB(program, "GlassAlpha");
  // Starting from 0.7 makes the zeros expected in groups 0 to 2 prove that the draw writes these
  // uniforms itself.
  for (GLint location : {g_lightUniforms.RefInt, g_lightUniforms.GlassAlpha}) s.glUniform1fARB(location, 0.7f);

  SbmModel m;
  BandModel(m);
  // Material 0 is the lamp atlas for every group, whatever the groups name.
  for (int i = 0; i < 2; ++i) {
    ModelMaterial mm;
    mm.textureName = Texture(10 + i);
    mm.alphamapName = Texture(20 + i);
    m.materials.push_back(mm);
  }
  // Every group names material 1, so binding by the group's own index would show up in the BoundOn
  // checks below.
  for (ModelGroup& g : m.groups) g.materialIndex = 1;
  for (int unit = 2; unit >= 0; --unit) {
    ActiveUnit(unit);
    // Unit 2 starts enabled, so finding it off afterwards is the draw's doing.
    glEnable(GL_TEXTURE_2D);
  }
  m.DrawCarBody(0.25f, 0.5f, 0.75f);
  ExpectBands({{0.25f, 0, 0}, {0.5f, 0, 0}, {0.75f, 0, 0}, {0, 1, 0}, {0, 1, 0}}, "DrawCarBody");
  EXPECT_EQ(BoundOn(0), m.materials[0].textureName);
  EXPECT_EQ(BoundOn(2), m.materials[0].alphamapName);
  EXPECT_EQ(UnitState(), (std::array<int, 4>{0, 1, 1, 0}));
  auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVARBPROC>(PlatformGetProcAddress("glGetUniformfvARB"));
  ASSERT_NE(getUniform, nullptr);
  for (GLint location : {g_lightUniforms.LightNow, g_lightUniforms.RefInt, g_lightUniforms.GlassAlpha}) {
    // Starts at -1 so that a read that stores nothing cannot pass for 0.
    float value = -1;
    getUniform(program, location, &value);
    EXPECT_EQ(value, 0.0f) << "left at 0 after the draw";
  }

  // A lamp model without materials (its file failed to load) draws with what is bound.
  SbmModel bare;
  BandModel(bare);
  ActiveUnit(0);
  // This is material 0's texture of m, which is still alive because m has not been cleared.
  glBindTexture(GL_TEXTURE_2D, textures_[0]);
  bare.DrawCarBody(1, 1, 1);
  EXPECT_EQ(BoundOn(0), textures_[0]);
}

// Draws, changes the model and draws again, with and without buffer objects. The second picture
// must come from the new arrays and not from what the first draw kept.
TEST_F(ModelDrawing, TheKeptBatchesFollowTheModelWhenItsArraysChange) {
  Program("#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  g_lightUniforms = ShaderUniforms{};
  const BufferEntryPoints buffers = g_bufferEntryPoints;
  // Group 0's triangle covers (10, 20); moved up by 160 it covers (10, 180) instead.
  const auto lit = [](int x, int y) { return gl_test::ProbeBackBuffer(x, y)[0] > 0.5f; };
  const auto moveGroupZeroUp = [](ModelBase& m) {
    // The first three vertices belong to group 0 alone, so group 1 stays put and serves as the
    // control.
    for (int c = 0; c < 3; ++c) m.vertices[static_cast<std::size_t>(c)].position[1] += 160.0f;
  };
  // Writing to the vertices directly needs an explicit ArraysChanged. The second route makes no
  // such call itself, and Clear followed by a rebuild has to be enough.
  struct Case {
    const char* what;
    std::function<void(ModelBase&)> change;
  } changes[] = {
      {"a vertex moved, then ArraysChanged",
       [&](ModelBase& m) {
         moveGroupZeroUp(m);
         m.ArraysChanged();
       }},
      {"cleared and built again",
       [&](ModelBase& m) {
         m.Clear();
         BandModel(m);
         moveGroupZeroUp(m);
         m.ComputeTangents();
       }},
  };
  for (const bool buffered : {true, false}) {
    // An empty table leaves no buffer functions to call, which selects the client-array path.
    g_bufferEntryPoints = buffered ? buffers : BufferEntryPoints{};
    for (const Case& c : changes)
      for (const bool framed : {false, true}) {
        const std::string what = std::string(buffered ? "buffers, " : "client arrays, ") + c.what +
                                 (framed ? ", DrawTangentSpace" : ", Draw");
        // A new model for each combination, destroyed while the entry points it was drawn with are
        // still in place.
        SbmModel m;
        BandModel(m);
        m.ComputeTangents();
        const auto draw = [&] {
          glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
          framed ? m.DrawTangentSpace() : m.Draw();
        };
        // This first draw gives the model something to keep. Without it a stale batch could not
        // show.
        draw();
        EXPECT_TRUE(lit(10, 20)) << what;
        EXPECT_FALSE(lit(10, 180)) << what;
        EXPECT_TRUE(lit(60, 20)) << what << ": group 1";
        c.change(m);
        draw();
        EXPECT_FALSE(lit(10, 20)) << what << ": the old position is gone";
        EXPECT_TRUE(lit(10, 180)) << what << ": the new position is drawn";
        EXPECT_TRUE(lit(60, 20)) << what << ": group 1";
        // The caller's client arrays see no buffer left bound.
        GLint bound[2] = {-1, -1};
        // With a buffer still bound, GL would read a later client array pointer as an offset into
        // that buffer.
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound[0]);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB, &bound[1]);
        EXPECT_EQ(bound[0], 0) << what;
        EXPECT_EQ(bound[1], 0) << what;
      }
  }
  // TearDown does not restore this table, and the last pass leaves it empty.
  g_bufferEntryPoints = buffers;
}

}  // namespace
