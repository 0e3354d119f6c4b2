// The real renderer start-up on the software renderer: every target at its size and format,
// every attachment set complete, anti-aliasing clamped, and the decisions taken from the
// extension string.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "platform/platform.h"
#include "render/particles.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

// An exit code that no case expects. It cannot be -1, because -1 is the code the missing
// framebuffer-object case looks for.
constexpr int kNoExit = INT_MIN;
int g_exitCode = kNoExit;
// Installed by SetUp as the exit handler. It stores the code and returns, so control goes back
// into InitRenderer and a test can check both the code and the return value. A second call would
// overwrite the first code.
void RecordExit(int code) { g_exitCode = code; }

// The context's own extension string without the given tokens.
std::string ExtensionsWithout(const std::vector<std::string>& removed) {
  // Drops any replacement first, so each case filters the context's full list and not one already
  // shortened by an earlier case.
  SetExtensionStringForTest(nullptr);
  std::istringstream words(ReadExtensionString());
  std::string kept, word;
  // Splitting on whitespace compares whole names, so removing GL_EXT_framebuffer_object leaves
  // longer names that merely contain it. The space goes before every kept word but the first: "A B
  // C" without B becomes "A C", with no blank at either end.
  while (words >> word)
    if (std::find(removed.begin(), removed.end(), word) == removed.end()) kept += (kept.empty() ? "" : " ") + word;
  return kept;
}

// Level 0 size and format of one texture. The zeros matter: a GL query that fails writes nothing,
// so its field stays 0 and the comparison with the expected value fails.
struct TextureInfo {
  GLint width = 0, height = 0, redBits = 0, alphaBits = 0, redType = 0, wrapS = 0, wrapT = 0, minFilter = 0;
};

// Binding a texture to a target it was not made for raises a GL error and leaves the old binding,
// so the numbers would then belong to something else. The caller therefore checks the error list
// after its loop. The target ends up bound to 0, not to what was bound before.
TextureInfo Inspect(GLenum target, GLuint texture) {
  TextureInfo info;
  glBindTexture(target, texture);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &info.width);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &info.height);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_RED_SIZE, &info.redBits);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_ALPHA_SIZE, &info.alphaBits);
  glGetTexLevelParameteriv(target, 0, GL_TEXTURE_RED_TYPE_ARB, &info.redType);
  glGetTexParameteriv(target, GL_TEXTURE_WRAP_S, &info.wrapS);
  glGetTexParameteriv(target, GL_TEXTURE_WRAP_T, &info.wrapT);
  glGetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &info.minFilter);
  glBindTexture(target, 0);
  return info;
}

// Asks about whichever framebuffer is bound at the moment, so the caller binds first. The -1
// survives a failed query and matches neither an object name nor GL_NONE.
GLint Attachment(GLenum point, GLenum what) {
  GLint value = -1;
  g_fboEntryPoints.glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, point, what, &value);
  return value;
}

// The colour and depth object names attached to the bound framebuffer (0 for none).
std::pair<GLint, GLint> AttachedNames() {
  return {Attachment(GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT),
          Attachment(GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT)};
}

// Renderbuffer queries act on the bound renderbuffer, hence the bind and the unbind around the
// call. As above, -1 marks a query that wrote nothing.
GLint RenderbufferValue(GLuint rb, GLenum what) {
  GLint value = -1;
  g_fboEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
  g_fboEntryPoints.glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, what, &value);
  g_fboEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
  return value;
}

// Surrounds each test with empty render targets, saved settings and a recorded exit. Within a
// test, each InitRenderer is paired with the two delete calls, so the next case starts from
// nothing as well.
class RendererStartup : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // Each start-up begins with no targets, whatever an earlier suite left made.
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    saved_ = g_settings;
    g_exitCode = kNoExit;
    SetExitHandlerForTest(RecordExit);
    // The expectations below are a graphics card's; the software rasterizer's own rule has its test.
    SetRendererStringForTest("Test graphics card");
  }
  // Also runs when an ASSERT has left a test halfway, so the targets that the end of the loop
  // would have deleted are deleted here. The base class comes last, after the GL objects are gone.
  void TearDown() override {
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    SetExtensionStringForTest(nullptr);
    SetRendererStringForTest(nullptr);
    SetExitHandlerForTest(nullptr);
    // The tests write sizes and anti-aliasing into the global settings, and start-up itself
    // changes the pending value, so the whole structure is put back.
    g_settings = saved_;
    GlTest::TearDown();
  }

  Settings saved_;
};

// Each case runs a complete start-up, then checks the objects, the attachment sets, a real clear
// and the global state, and finally deletes everything. The 1680 x 1050 case shows that the
// full-size targets follow the settings while the post textures stay 256 x 192; the case asking
// for 8 samples shows the clamp to 4.
TEST_F(RendererStartup, MakesEveryTargetAtItsSizeAndFormat) {
  const struct {
    int antiAliasing, width, height, samples;
  } cases[] = {{0, 1024, 768, 0}, {4, 1680, 1050, 4}, {8, 1024, 768, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anti-aliasing " << c.antiAliasing << " at " << c.width << "x" << c.height);
    g_settings.antiAliasing = c.antiAliasing;
    // Start-up must overwrite this -1, and the 3 in the model slots below. Both differ from the
    // values expected afterwards, so the checks cannot pass on leftovers.
    g_settings.pendingAntiAliasing = -1;
    g_settings.width = c.width;
    g_settings.height = c.height;
    for (auto& slot : g_slotLoadedModel) slot = 3;
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(g_exitCode, kNoExit);
    EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});

    // Settings keep the stored value; the storage gets the driver's maximum of 4.
    EXPECT_EQ(g_settings.antiAliasing, c.antiAliasing);
    EXPECT_EQ(g_settings.pendingAntiAliasing, c.antiAliasing);
    EXPECT_EQ(EffectiveSamples(), c.samples);
    for (auto& slot : g_slotLoadedModel) EXPECT_EQ(slot, -1);
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::MainMenu);
    EXPECT_EQ(g_shownScreen.Load(), ScreenId::None);
    EXPECT_EQ(g_maxAnisotropy, 16);

    // Filled after InitRenderer because the rows copy the texture names out of the globals. Built
    // before the loop, the table would hold names from before start-up. The redBits column also
    // serves for alpha, since both channels are expected to be equally wide.
    const struct {
      const char* name;
      GLenum target;
      GLuint texture;
      int width, height, redBits;
      GLint redType, wrap;
    } textures[] = {
        {"main pass", GL_TEXTURE_RECTANGLE_ARB, g_mainPassTex, c.width, c.height, 8, GL_UNSIGNED_NORMALIZED_ARB,
         GL_CLAMP_TO_EDGE},
        {"near pass", GL_TEXTURE_RECTANGLE_ARB, g_nearPassTex, c.width, c.height, 8, GL_UNSIGNED_NORMALIZED_ARB,
         GL_CLAMP_TO_EDGE},
        {"frame output", GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex, c.width, c.height, 8,
         GL_UNSIGNED_NORMALIZED_ARB, GL_CLAMP_TO_EDGE},
        {"smoke layer", GL_TEXTURE_RECTANGLE_ARB, g_smokeLayerTex, c.width, c.height, 8,
         GL_UNSIGNED_NORMALIZED_ARB, GL_CLAMP_TO_EDGE},
        {"post A", GL_TEXTURE_RECTANGLE_ARB, g_postTexA, 256, 192, 16, GL_FLOAT, GL_CLAMP_TO_EDGE},
        {"post B", GL_TEXTURE_RECTANGLE_ARB, g_postTexB, 256, 192, 16, GL_FLOAT, GL_CLAMP_TO_EDGE},
        {"post C", GL_TEXTURE_RECTANGLE_ARB, g_postTexC, 256, 192, 16, GL_FLOAT, GL_CLAMP_TO_EDGE},
        {"route map", GL_TEXTURE_2D, g_routeMapTex, 1024, 1024, 8, GL_UNSIGNED_NORMALIZED_ARB, GL_CLAMP_TO_EDGE},
        {"reflection", GL_TEXTURE_2D, g_reflectionTex, 256, 256, 8, GL_UNSIGNED_NORMALIZED_ARB, GL_REPEAT},
        {"screen copy", GL_TEXTURE_2D, g_screenCopyTex, c.width, c.height, 8, GL_UNSIGNED_NORMALIZED_ARB,
         GL_CLAMP_TO_EDGE},
        {"paint body 0", GL_TEXTURE_2D, g_carPaintTex[0].body, 1024, 1024, 8, GL_UNSIGNED_NORMALIZED_ARB,
         GL_CLAMP_TO_EDGE},
        {"paint second 3", GL_TEXTURE_2D, g_carPaintTex[3].second, 1024, 512, 8, GL_UNSIGNED_NORMALIZED_ARB,
         GL_CLAMP_TO_EDGE},
    };
    for (const auto& t : textures) {
      SCOPED_TRACE(t.name);
      // A name counts as a texture only once it has been bound, so 0 or a name that was merely
      // generated fails. The ASSERT ends the test because the queries below would mean nothing.
      ASSERT_TRUE(glIsTexture(t.texture));
      const TextureInfo info = Inspect(t.target, t.texture);
      EXPECT_EQ(info.width, t.width);
      EXPECT_EQ(info.height, t.height);
      EXPECT_EQ(info.redBits, t.redBits);
      EXPECT_EQ(info.alphaBits, t.redBits);
      EXPECT_EQ(info.redType, t.redType);
      EXPECT_EQ(info.wrapS, t.wrap);
      EXPECT_EQ(info.wrapT, t.wrap);
      // A mipmapping filter, the GL default for 2D textures, would make a texture with a single
      // level incomplete and unusable for sampling.
      EXPECT_EQ(info.minFilter, GL_LINEAR);
    }
    EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{}) << "a texture is not of its target";

    EXPECT_EQ(RenderbufferValue(g_sceneDepthRb, GL_RENDERBUFFER_WIDTH_EXT), c.width);
    EXPECT_EQ(RenderbufferValue(g_sceneDepthRb, GL_RENDERBUFFER_DEPTH_SIZE_EXT), 24);
    EXPECT_EQ(RenderbufferValue(g_reflectionDepthRb, GL_RENDERBUFFER_HEIGHT_EXT), 256);
    if (c.samples > 0) {
      EXPECT_EQ(RenderbufferValue(g_msColorRb, GL_RENDERBUFFER_SAMPLES_EXT), c.samples);
      EXPECT_EQ(RenderbufferValue(g_msColorRb, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT), GL_RGBA8);
      EXPECT_EQ(RenderbufferValue(g_msDepthRb, GL_RENDERBUFFER_SAMPLES_EXT), c.samples);
      EXPECT_EQ(RenderbufferValue(g_msDepthRb, GL_RENDERBUFFER_HEIGHT_EXT), c.height);
    } else {
      EXPECT_EQ(g_msColorRb, 0u);
      EXPECT_EQ(g_msDepthRb, 0u);
    }

    // The framebuffers own nothing after start-up, except the scene framebuffer's multisample pair.
    const FboEntryPoints& fbo = g_fboEntryPoints;
    // These checks come before the loop below attaches anything, while the framebuffers are still
    // as start-up left them.
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    EXPECT_EQ(AttachedNames(), std::make_pair(0, 0));
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_sceneFbo);
    if (c.samples > 0) {
      // GL names are unsigned but the query returns signed values, so the casts give both pairs
      // the same type.
      EXPECT_EQ(AttachedNames(), std::make_pair(static_cast<GLint>(g_msColorRb), static_cast<GLint>(g_msDepthRb)));
      EXPECT_EQ(fbo.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    }

    // Every attachment set the passes use is complete with exactly its attachments.
    const struct {
      const char* name;
      GLenum target;
      GLuint colour, depth;
    } sets[] = {
        {"main", GL_TEXTURE_RECTANGLE_ARB, g_mainPassTex, g_sceneDepthRb},
        {"near", GL_TEXTURE_RECTANGLE_ARB, g_nearPassTex, g_sceneDepthRb},
        {"smoke", GL_TEXTURE_RECTANGLE_ARB, g_smokeLayerTex, g_sceneDepthRb},
        {"composite", GL_TEXTURE_RECTANGLE_ARB, g_frameOutputTex, g_sceneDepthRb},
        {"post A", GL_TEXTURE_RECTANGLE_ARB, g_postTexA, 0},
        {"post B", GL_TEXTURE_RECTANGLE_ARB, g_postTexB, 0},
        {"post C", GL_TEXTURE_RECTANGLE_ARB, g_postTexC, 0},
        {"route map", GL_TEXTURE_2D, g_routeMapTex, 0},
        {"reflection", GL_TEXTURE_2D, g_reflectionTex, g_reflectionDepthRb},
    };
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    // One framebuffer takes every set in turn. A depth of 0 attaches none, so the post textures,
    // at 256 x 192, are not paired with the full-size depth buffer. Detaching at the end of each
    // pass leaves the framebuffer empty again.
    for (const auto& s : sets) {
      SCOPED_TRACE(s.name);
      fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, s.target, s.colour, 0);
      fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, s.depth);
      EXPECT_EQ(fbo.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
      EXPECT_EQ(AttachedNames(), std::make_pair(static_cast<GLint>(s.colour), static_cast<GLint>(s.depth)));
      EXPECT_EQ(Attachment(GL_STENCIL_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT), GL_NONE);
      fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, s.target, 0, 0);
      fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    }
    // The scene target works: a clear reaches the main-pass texture, through the resolve blit
    // when anti-aliasing is on.
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, c.samples > 0 ? g_sceneFbo : g_resolveFbo);
    // Without anti-aliasing the resolve framebuffer is drawn into directly and is empty at this
    // point, so it needs the texture and depth attached. The multisampled scene framebuffer keeps
    // its own pair.
    if (c.samples == 0) {
      fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                    g_mainPassTex, 0);
      fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                       g_sceneDepthRb);
    }
    // Red and blue differ, so swapped channels would show. The clear colour is context state and
    // goes back to zero straight after the clear.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (c.samples > 0) {
      // Only the draw binding changes; the scene framebuffer stays bound for reading and is the
      // source of the blit.
      fbo.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, g_resolveFbo);
      fbo.glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB,
                                    g_mainPassTex, 0);
      fbo.glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                       g_sceneDepthRb);
      // A multisample resolve needs equal rectangles, and copying depth needs GL_NEAREST.
      fbo.glBlitFramebufferEXT(0, 0, c.width, c.height, 0, 0, c.width, c.height,
                               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      // Binds the resolve framebuffer for reading too, since glReadPixels cannot read a
      // multisampled one.
      fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    }
    float pixel[4] = {};
    // The farthest pixel, (1679, 1049) in the second case, shows that the clear covered the full
    // size. In 8 bits 0.25 is stored as 64 / 255 = 0.25098, well within the tolerance of one step.
    glReadPixels(c.width - 1, c.height - 1, 1, 1, GL_RGBA, GL_FLOAT, pixel);
    EXPECT_NEAR(pixel[0], 0.25f, 1.0f / 255);
    EXPECT_NEAR(pixel[2], 0.75f, 1.0f / 255);
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, 0, 0);
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{}) << "the scene target";

    // The global state every drawer relies on.
    GLint value = -1;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_RECTANGLE_ARB));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    // With an alignment of 1, uploaded rows are read without padding. At GL's default of 4, a row
    // of five RGB pixels, 15 bytes, would be read as 16 and skew the picture.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(value, 1);

    // The emitters and the programs.
    EXPECT_EQ(g_exhaustFire[7].count, 24);
    EXPECT_EQ(g_exhaustSmoke[0].count, 32);
    EXPECT_EQ(g_wheelDust[15].count, 16);
    EXPECT_EQ(g_gateFire.blendMode, 1);
    EXPECT_EQ(g_gateSmoke.count, 32);
    for (const ShaderProgram& p : kShaderPrograms) EXPECT_NE(*p.handle, 0u) << p.name;

    // Deleting must also set the global names back to 0, which is checked on one texture and one
    // framebuffer.
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    EXPECT_EQ(g_mainPassTex, 0u);
    EXPECT_EQ(g_sceneFbo, 0u);
  }
}

// Each case hides one extension from start-up and compares the outcome. A refusal takes two forms:
// the missing framebuffer objects also request an exit with -1, while the other refusals only
// return false with a message. The remaining cases start with a feature switched off.
TEST_F(RendererStartup, DecidesFromTheExtensionString) {
  const struct {
    const char* what;
    std::vector<std::string> removed;
    int antiAliasing;
    bool result;
    int exitCode;
    const char* message;  // "" for none
  } cases[] = {
      {"no framebuffer objects", {"GL_EXT_framebuffer_object"}, 4, false, -1,
       "ERROR: EXT_framebuffer_object extension was not found"},
      {"no multisample storage", {"GL_EXT_framebuffer_multisample"}, 4, true, kNoExit, ""},
      {"no blit", {"GL_EXT_framebuffer_blit"}, 8, true, kNoExit, ""},
      {"no anisotropic filter", {"GL_EXT_texture_filter_anisotropic"}, 0, true, kNoExit, ""},
      {"no half floats", {"GL_ARB_half_float_pixel"}, 0, true, kNoExit, ""},
      {"no multitexture", {"GL_ARB_multitexture"}, 0, false, kNoExit,
       "ERROR: GL_ARB_multitexture or GL_EXT_texture_env_combine extension was not found"},
      {"no rectangle textures", {"GL_ARB_texture_rectangle"}, 0, false, kNoExit,
       "ERROR: GL_ARB_texture_rectangle extension was not found"},
      {"no shader objects", {"GL_ARB_shader_objects"}, 0, false, kNoExit, "OpenGL offers no GLSL shader objects."},
      {"no fragment shaders", {"GL_ARB_fragment_shader"}, 0, false, kNoExit, "OpenGL offers no GLSL shader objects."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_settings.antiAliasing = c.antiAliasing;
    g_exitCode = kNoExit;
    const std::string extensions = ExtensionsWithout(c.removed);
    // The string lives until the end of this pass, after the replacement has been withdrawn, so
    // the pointer stays valid throughout start-up.
    SetExtensionStringForTest(extensions.c_str());
    // Nothing between the capture and its collection may leave the test, because GoogleTest allows
    // only one open capture of stderr at a time.
    testing::internal::CaptureStderr();
    const bool result = InitRenderer();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(g_exitCode, c.exitCode);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find("Error linking shaders"), std::string::npos) << err;
    // The recorded exit does not stop the process, so these checks show that start-up itself went
    // no further.
    if (c.exitCode == -1) {
      EXPECT_EQ(g_sceneFbo, 0u) << "a GL object was made before the check";
      EXPECT_EQ(g_mainPassTex, 0u);
    }
    // Losing either the multisample or the blit extension turns anti-aliasing off, although those
    // cases ask for 4 and 8. The other successful cases ask for 0 anyway.
    if (c.result) {
      EXPECT_EQ(EffectiveSamples(), 0);
      EXPECT_EQ(g_msColorRb, 0u);
      // Looking at the first entry is enough, as each case removes exactly one name.
      const bool anisotropy = c.removed[0] != "GL_EXT_texture_filter_anisotropic";
      EXPECT_EQ(g_maxAnisotropy, anisotropy ? 16 : 0);
      const bool halfFloat = c.removed[0] != "GL_ARB_half_float_pixel";
      EXPECT_EQ(Inspect(GL_TEXTURE_RECTANGLE_ARB, g_postTexB).redType,
                halfFloat ? GL_FLOAT : GL_UNSIGNED_NORMALIZED_ARB);
    }
    // Runs after refused start-ups too, so nothing they made reaches the next case.
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    SetExtensionStringForTest(nullptr);
  }
}

// Anisotropic filtering is what a software rasterizer spends most of a race frame on: it stays
// off there, whatever the driver offers.
TEST_F(RendererStartup, LeavesAnisotropyOffOnASoftwareRasterizer) {
  // The last row shares the word Mesa with the one before it but is a graphics card, so that word
  // alone must not switch the filter off.
  const struct {
    const char* renderer;
    int anisotropy;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
               {"softpipe", 0},
               {"Mesa X11 Software Rasterizer", 0},
               {"Mesa Intel(R) UHD Graphics 630 (CFL GT2)", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renderer);
    // Replaces the card name given by SetUp. The extension string is left alone, so only the
    // renderer name differs between the cases.
    SetRendererStringForTest(c.renderer);
    ASSERT_TRUE(InitRenderer());
    EXPECT_EQ(g_maxAnisotropy, c.anisotropy);
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
  }
}

}  // namespace
