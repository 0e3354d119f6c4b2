// Index: [SECTION] globals, [SECTION] helpers, [SECTION] entry points, [SECTION] targets,
// [SECTION] InitRenderer, [SECTION] deletion.
#include "render/renderer_startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "platform/platform.h"
#include "render/damage_smoke.h"
#include "render/particles.h"
#include "render/shader_programs.h"

// [SECTION] globals

std::int32_t g_blurTexWidth = 256;
std::int32_t g_blurTexHeight = 192;
GLuint g_sceneFbo = 0;
GLuint g_resolveFbo = 0;
GLuint g_sceneDepthRb = 0;
GLuint g_reflectionDepthRb = 0;
GLuint g_msColorRb = 0;
GLuint g_msDepthRb = 0;
GLuint g_mainPassTex = 0;
GLuint g_nearPassTex = 0;
GLuint g_frameOutputTex = 0;
GLuint g_smokeLayerTex = 0;
GLuint g_postTexA = 0;
GLuint g_postTexB = 0;
GLuint g_postTexC = 0;
GLuint g_routeMapTex = 0;
GLuint g_reflectionTex = 0;
GLuint g_screenCopyTex = 0;
CarPaintSheets g_carPaintTex[4];

namespace {

// Non-zero only while g_msColorRb and g_msDepthRb both exist and made a complete framebuffer.
// CreateMultisampleTargets is the one place that raises it; InitRenderer and DeleteFramebuffers
// put it back to 0.
int g_effectiveSamples = 0;

// [SECTION] helpers

bool FailAndExit(const char* text, int code) {
  PlatformShowMessageBox("ERROR", text, BoxIcon::Exclamation);
  PlatformExitProcess(code);
  return false;  // only reached when a test observes the exit
}

// Unlike FailAndExit this leaves the process running: InitRenderer hands the false on, and its
// caller decides what follows.
bool FailWithMessage(const char* text) {
  PlatformShowMessageBox("ERROR", text, BoxIcon::Exclamation);
  return false;
}

// The reactions to a framebuffer that is not complete: a box for "unsupported", then exit 0.
bool RejectFramebufferStatus(GLenum status) {
  if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT) return FailAndExit("GL_FRAMEBUFFER_UNSUPPORTED_EXT!", 0);
  PlatformExitProcess(0);
  return false;
}

// [SECTION] entry points

// The 19 framebuffer functions in their documented order. False when any of the 17 the
// start-up cannot do without is missing; multisample storage and blit are decided later.
bool FetchFboEntryPoints() {
  // The &= does not short-circuit, so a missing function does not stop the lookups after it and
  // the table is filled as far as the driver allows.
  FboEntryPoints& e = g_fboEntryPoints;
  bool all = true;
  all &= FetchEntryPoint(e.glIsRenderbufferEXT, "glIsRenderbufferEXT");
  all &= FetchEntryPoint(e.glBindRenderbufferEXT, "glBindRenderbufferEXT");
  all &= FetchEntryPoint(e.glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
  all &= FetchEntryPoint(e.glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
  all &= FetchEntryPoint(e.glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
  // The results of this lookup and the next are dropped on purpose, since they only serve
  // anti-aliasing. InitRenderer tests both pointers before it asks for multisample storage.
  FetchEntryPoint(e.glRenderbufferStorageMultisampleEXT, "glRenderbufferStorageMultisampleEXT");
  FetchEntryPoint(e.glBlitFramebufferEXT, "glBlitFramebufferEXT");
  all &= FetchEntryPoint(e.glGetRenderbufferParameterivEXT, "glGetRenderbufferParameterivEXT");
  all &= FetchEntryPoint(e.glIsFramebufferEXT, "glIsFramebufferEXT");
  all &= FetchEntryPoint(e.glBindFramebufferEXT, "glBindFramebufferEXT");
  all &= FetchEntryPoint(e.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
  all &= FetchEntryPoint(e.glGenFramebuffersEXT, "glGenFramebuffersEXT");
  all &= FetchEntryPoint(e.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
  all &= FetchEntryPoint(e.glFramebufferTexture1DEXT, "glFramebufferTexture1DEXT");
  all &= FetchEntryPoint(e.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
  all &= FetchEntryPoint(e.glFramebufferTexture3DEXT, "glFramebufferTexture3DEXT");
  all &= FetchEntryPoint(e.glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
  all &= FetchEntryPoint(e.glGetFramebufferAttachmentParameterivEXT, "glGetFramebufferAttachmentParameterivEXT");
  all &= FetchEntryPoint(e.glGenerateMipmapEXT, "glGenerateMipmapEXT");
  return all;
}

// [SECTION] targets

GLuint CreateRenderbuffer(GLenum format, int width, int height) {
  GLuint name = 0;
  g_fboEntryPoints.glGenRenderbuffersEXT(1, &name);
  // The storage call works on the bound renderbuffer, not on a name, so the bind has to come
  // first. The new buffer stays bound on return; InitRenderer binds 0 once its two depth buffers
  // are made.
  g_fboEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
  g_fboEntryPoints.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, format, width, height);
  return name;
}

// Leaves the new renderbuffer bound, which CreateMultisampleTargets relies on when it asks how
// many samples the storage got.
GLuint CreateMultisampleRenderbuffer(int samples, GLenum format, int width, int height) {
  GLuint name = 0;
  g_fboEntryPoints.glGenRenderbuffersEXT(1, &name);
  g_fboEntryPoints.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, name);
  g_fboEntryPoints.glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, format, width, height);
  return name;
}

// Takes the name by reference and zeroes it, so a second call does nothing and no global keeps a
// dead name. The pointer test covers an exit before the entry points were fetched.
void DeleteRenderbuffer(GLuint& name) {
  if (name && g_fboEntryPoints.glDeleteRenderbuffersEXT) g_fboEntryPoints.glDeleteRenderbuffersEXT(1, &name);
  name = 0;
}

// The multisample pair at the clamped sample count. The scene runs without anti-aliasing when
// the storage reports no samples or the pair does not make a complete framebuffer.
void CreateMultisampleTargets(int samples) {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  g_msColorRb = CreateMultisampleRenderbuffer(samples, GL_RGBA8, g_settings.width, g_settings.height);
  GLint granted = 0;
  // The query reads the renderbuffer bound at this moment, so it must stand between the colour and
  // the depth buffer. The driver may grant more than was asked, for instance 4 for a request of 3,
  // and the granted number is the one kept.
  fbo.glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_SAMPLES_EXT, &granted);
  g_msDepthRb = CreateMultisampleRenderbuffer(samples, GL_DEPTH_COMPONENT24, g_settings.width, g_settings.height);
  fbo.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_sceneFbo);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, g_msColorRb);
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, g_msDepthRb);
  const GLenum status = fbo.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  // Back to the window's framebuffer, so that InitRenderer's own status check does not look at
  // this pair and end the process when only anti-aliasing has failed.
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  // Both conditions count: storage can be granted for each buffer and the two still not fit
  // together as one framebuffer.
  if (granted > 0 && status == GL_FRAMEBUFFER_COMPLETE_EXT) {
    g_effectiveSamples = granted;
    return;
  }
  std::fprintf(stderr, "Anti-aliasing off: %d samples give %d, framebuffer status 0x%X.\n", samples, granted,
               static_cast<unsigned>(status));
  // With both names at 0 and g_effectiveSamples still 0 from InitRenderer, a failed pair leaves
  // the same state as anti-aliasing switched off, and the start-up goes on.
  DeleteRenderbuffer(g_msColorRb);
  DeleteRenderbuffer(g_msDepthRb);
}

// Needs the rectangle-texture extension, which InitRenderer checks before the call. The names
// written here are what CheckTargetSets then attaches, so that check has to follow.
void CreateTargetTextures(const std::string& ext) {
  const int w = g_settings.width, h = g_settings.height;
  // Two extensions are needed because they cover different arguments of glTexImage2D: the first
  // brings the 16-bit float internal format, the second the half-float pixel type. With only one
  // of them the post textures fall back to 8 bits.
  const bool halfFloat = HasExtensionToken(ext, "GL_ARB_texture_float") && HasExtensionToken(ext, "GL_ARB_half_float_pixel");
  const GLint postFormat = halfFloat ? GL_RGBA16F_ARB : GL_RGBA8;
  const GLenum postType = halfFloat ? GL_HALF_FLOAT_ARB : GL_UNSIGNED_BYTE;
  const GLenum rect = GL_TEXTURE_RECTANGLE_ARB;

  glDisable(GL_TEXTURE_2D);
  glEnable(rect);
  // Rectangle textures accept only the clamping wrap modes; GL_REPEAT on one of them is a GL
  // error. They are addressed in texels, from 0 to w and 0 to h, not from 0 to 1.
  g_mainPassTex = CreateTargetTexture(rect, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  g_nearPassTex = CreateTargetTexture(rect, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  g_frameOutputTex = CreateTargetTexture(rect, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  g_smokeLayerTex = CreateTargetTexture(rect, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  // The post textures take their size from g_blurTexWidth and g_blurTexHeight, not from the render
  // size, so a change to those two must come before this call.
  g_postTexA = CreateTargetTexture(rect, g_blurTexWidth, g_blurTexHeight, postFormat, postType, GL_CLAMP_TO_EDGE);
  g_postTexB = CreateTargetTexture(rect, g_blurTexWidth, g_blurTexHeight, postFormat, postType, GL_CLAMP_TO_EDGE);
  g_postTexC = CreateTargetTexture(rect, g_blurTexWidth, g_blurTexHeight, postFormat, postType, GL_CLAMP_TO_EDGE);
  glBindTexture(rect, 0);
  glDisable(rect);
  glEnable(GL_TEXTURE_2D);
  g_routeMapTex = CreateTargetTexture(GL_TEXTURE_2D, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  // The size must stay equal to that of g_reflectionDepthRb, which InitRenderer creates as 256 x
  // 256, because the two are attached together.
  g_reflectionTex = CreateTargetTexture(GL_TEXTURE_2D, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT);
  g_screenCopyTex = CreateTargetTexture(GL_TEXTURE_2D, w, h, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  for (CarPaintSheets& sheets : g_carPaintTex)
    sheets.body = CreateTargetTexture(GL_TEXTURE_2D, 1024, 1024, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  for (CarPaintSheets& sheets : g_carPaintTex)
    sheets.second = CreateTargetTexture(GL_TEXTURE_2D, 1024, 512, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// One attachment set that a pass draws into through g_resolveFbo.
struct TargetSet {
  const char* name;
  GLenum target;
  // Points at the global instead of holding its value: the table is a compile-time constant, while
  // the texture names exist only after CreateTargetTextures. CheckTargetSets reads through the
  // pointer.
  const GLuint* colour;
  const GLuint* depth;  // nullptr: no depth attachment
};

// The framebuffer extension wants all attached images to have the same size. The four render-size
// textures can therefore share g_sceneDepthRb, the reflection has its own 256 x 256 depth buffer,
// and the post textures and the route map go without. The multisample pair is not listed, as
// CreateMultisampleTargets checks it alone.
constexpr TargetSet kTargetSets[] = {
    {"main pass", GL_TEXTURE_RECTANGLE_ARB, &g_mainPassTex, &g_sceneDepthRb},
    {"near pass", GL_TEXTURE_RECTANGLE_ARB, &g_nearPassTex, &g_sceneDepthRb},
    {"smoke layer", GL_TEXTURE_RECTANGLE_ARB, &g_smokeLayerTex, &g_sceneDepthRb},
    {"frame output", GL_TEXTURE_RECTANGLE_ARB, &g_frameOutputTex, &g_sceneDepthRb},
    {"post A", GL_TEXTURE_RECTANGLE_ARB, &g_postTexA, nullptr},
    {"post B", GL_TEXTURE_RECTANGLE_ARB, &g_postTexB, nullptr},
    {"post C", GL_TEXTURE_RECTANGLE_ARB, &g_postTexC, nullptr},
    {"route map", GL_TEXTURE_2D, &g_routeMapTex, nullptr},
    {"reflection", GL_TEXTURE_2D, &g_reflectionTex, &g_reflectionDepthRb},
};

// Attaches every set the passes use and checks it: the framebuffer bound at start-up is the
// window's, which is always complete, so only this finds a broken target.
bool CheckTargetSets() {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  GLenum failed = GL_FRAMEBUFFER_COMPLETE_EXT;
  for (const TargetSet& set : kTargetSets) {
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, set.target, *set.colour, 0);
    // Renderbuffer 0 detaches, so a set without depth is tested with its colour texture alone.
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     set.depth ? *set.depth : 0);
    const GLenum status = fbo.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    // The status is already stored, so the set can be taken off again before it is judged. This
    // way g_resolveFbo ends up with nothing attached, whether the loop runs through or breaks off.
    fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, set.target, 0, 0);
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
      std::fprintf(stderr, "Render target %s is incomplete: status 0x%X.\n", set.name, static_cast<unsigned>(status));
      failed = status;
      break;
    }
  }
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  // The right side runs only for a broken target. By then the window's framebuffer is bound again,
  // so a message box does not appear with a half-tested target current.
  return failed == GL_FRAMEBUFFER_COMPLETE_EXT || RejectFramebufferStatus(failed);
}

// Sets the state that later drawing starts from. Blending gets a function here but is not switched
// on, so code that wants it enables GL_BLEND and usually picks its own function, as RenderRouteMap
// does.
void SetGlobalState() {
  glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
  // Additive: the source times its alpha is added to what is there. A grey of 0.7 at alpha 1 over
  // 0.2 gives 0.9, and black adds nothing.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  // With less-or-equal, geometry drawn a second time at the same depth still passes, and so does a
  // fragment exactly at the cleared depth of 1.0.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  PlatformSetSwapInterval(0);  // no wait for the vertical retrace
  glCullFace(GL_BACK);
  glEnable(GL_CULL_FACE);
}

// The textures and fonts that must exist before the worker starts; no result is checked. The
// menu textures come first, so tex42.bmp holds the first texture name of the run.
void LoadEarlyAssets() {
  LoadMenuBmpTextures();
  // The slot number picks both the texture object and its file path, so the two cannot drift
  // apart.
  for (int slot : {0, 18, 41, 42, 49, 51, 52, 53, 54}) g_tgaTextures[slot].ReadTga(TgaTexturePath(slot).c_str(), 0);
  LoadFontWidths("base/font1.ini", 1);
  LoadFontWidths("base/font2.ini", 2);
  MakeListFont1();
  MakeListFont2();
}

// Gives each emitter its own loaded effect even where several use the same file. Nothing is
// reported back to InitRenderer, which goes straight on to the shaders.
void LoadEffects() {
  for (int slot = 0; slot < 8; ++slot) {
    g_exhaustFire[slot].LoadEffect("base/effects/firepipe.eff");
    g_exhaustSmoke[slot].LoadEffect("base/effects/smokepipe.eff");
  }
  for (Emitter& dust : g_wheelDust) dust.LoadEffect("base/effects/dust.eff");
  g_gateFire.LoadEffect("base/effects/firepipe.eff");
  g_gateSmoke.LoadEffect("base/effects/smoke.eff");
  g_damageSmoke.Init("base/effects/smoke.eff");
}

}  // namespace

// Leaves the texture bound to target; a caller that must not keep it bound has to bind 0 itself,
// as CreateTargetTextures does after each group.
GLuint CreateTargetTexture(GLenum target, int width, int height, GLint internalFormat, GLenum type, GLint wrap) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(target, name);
  // A 2D texture's default minifying filter reads mipmaps. Only level 0 is made here, so without
  // this line the texture would count as incomplete and could not be sampled.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  // The null pointer reserves storage without uploading anything, so a pass has to clear or fully
  // cover the texture before it is read. The type still has to be valid for the internal format.
  glTexImage2D(target, 0, internalFormat, width, height, 0, GL_RGBA, type, nullptr);
  return name;
}

int EffectiveSamples() { return g_effectiveSamples; }

// With a limit of 4, a request of 8 gives 4 and a request of 2 stays 2. A request of 0 or a limit
// of 0 gives 0, which InitRenderer takes as no multisample storage.
int ClampSampleCount(int requested, int maxSamples) {
  if (requested < 1 || maxSamples < 1) return 0;
  return std::min(requested, maxSamples);
}

bool HasExtensionWord(const std::string& list, const char* word) {
  std::size_t matched = 0;
  bool lineHasCharacters = false;
  const std::size_t length = std::char_traits<char>::length(word);
  // Runs one step past the last character, so the end of the list closes the final line just as a
  // newline would. Without it a name at the very end would be missed.
  for (std::size_t i = 0; i <= list.size(); ++i) {
    const bool lineEnds = i == list.size() || list[i] == '\n';
    if (lineEnds) {
      // The character flag keeps an empty line from matching, even when word itself is empty and 0
      // equals its length.
      if (lineHasCharacters && matched == length) return true;
      matched = 0;
      lineHasCharacters = false;
      continue;
    }
    lineHasCharacters = true;
    // A character that does not fit is skipped and the count stays. For the word "ab", the line
    // "axb" goes 1, 1, 2 and matches, while "ba" ends at 1 and does not. Characters after the last
    // match change nothing either.
    if (matched < length && list[i] == word[matched]) ++matched;
  }
  return false;
}

bool LoadMultitextureEntryPoints() {
  std::string list = ReadExtensionString();
  // HasExtensionWord splits at newlines only, while GL separates the names with spaces. Without
  // the replacement the whole list would be one line, and letters from different names could add
  // up to a match.
  std::replace(list.begin(), list.end(), ' ', '\n');
  if (!HasExtensionWord(list, "GL_ARB_multitexture") || !HasExtensionWord(list, "GL_EXT_texture_env_combine"))
    return false;
  MultitextureEntryPoints& e = g_multitextureEntryPoints;
  FetchEntryPoint(e.glMultiTexCoord1fARB, "glMultiTexCoord1fARB");
  FetchEntryPoint(e.glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
  FetchEntryPoint(e.glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
  FetchEntryPoint(e.glMultiTexCoord4fARB, "glMultiTexCoord4fARB");
  FetchEntryPoint(e.glActiveTextureARB, "glActiveTextureARB");
  FetchEntryPoint(e.glClientActiveTextureARB, "glClientActiveTextureARB");
  return true;
}

bool LoadBufferEntryPoints() {
  // Cleared before the first return, so every failing path leaves null pointers and not those of
  // an earlier call.
  g_bufferEntryPoints = BufferEntryPoints{};
  if (!HasExtensionToken(ReadExtensionString(), "GL_ARB_vertex_buffer_object")) return false;
  // Fetched into a local table and copied only when complete. The && stops at the first missing
  // function, and the global table never holds part of the set.
  BufferEntryPoints e;
  const bool all = FetchEntryPoint(e.glGenBuffersARB, "glGenBuffersARB") &&
                   FetchEntryPoint(e.glBindBufferARB, "glBindBufferARB") &&
                   FetchEntryPoint(e.glBufferDataARB, "glBufferDataARB") &&
                   FetchEntryPoint(e.glDeleteBuffersARB, "glDeleteBuffersARB");
  if (all) g_bufferEntryPoints = e;
  return all;
}

// [SECTION] InitRenderer

bool InitRenderer() {
  for (auto& slot : g_slotLoadedModel) slot = -1;
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  // The framebuffer-object extension and its functions: without them nothing can be drawn.
  const std::string ext = ReadExtensionString();
  if (!HasExtensionText(ext, "EXT_framebuffer_object") || !HasExtensionToken(ext, "GL_EXT_framebuffer_object"))
    return FailAndExit("EXT_framebuffer_object extension was not found", -1);
  if (!FetchFboEntryPoints()) return FailAndExit("One or more EXT_framebuffer_object functions were not found", -1);
  const FboEntryPoints& fbo = g_fboEntryPoints;

  // This only reserves the two names; each framebuffer comes into being when it is first bound.
  fbo.glGenFramebuffersEXT(1, &g_sceneFbo);
  fbo.glGenFramebuffersEXT(1, &g_resolveFbo);
  g_sceneDepthRb = CreateRenderbuffer(GL_DEPTH_COMPONENT24, g_settings.width, g_settings.height);
  g_reflectionDepthRb = CreateRenderbuffer(GL_DEPTH_COMPONENT24, 256, 256);
  fbo.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);

  // Anti-aliasing: the setting keeps its stored value; the storage gets what the driver offers.
  g_settings.pendingAntiAliasing = g_settings.antiAliasing;
  // Set before the tests below, so each way past them without multisample storage leaves the scene
  // passes on the plain route.
  g_effectiveSamples = 0;
  // The blit is as necessary as the storage: a multisample renderbuffer cannot be sampled as a
  // texture, so ResolveRectInto has to copy the picture out.
  const bool multisample = HasExtensionToken(ext, "GL_EXT_framebuffer_multisample") &&
                           HasExtensionToken(ext, "GL_EXT_framebuffer_blit") &&
                           fbo.glRenderbufferStorageMultisampleEXT && fbo.glBlitFramebufferEXT;
  if (g_settings.antiAliasing > 0 && multisample) {
    // Starts at 0, so a query that writes nothing ends in a clamped count of 0 and no multisample
    // storage.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
    const int samples = ClampSampleCount(g_settings.antiAliasing, maxSamples);
    if (samples > 0) CreateMultisampleTargets(samples);
  }

  // Framebuffer 0 is bound here with or without anti-aliasing, so this asks about the window's own
  // framebuffer. The texture targets do not exist yet and are checked by CheckTargetSets.
  const GLenum status = fbo.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT) return RejectFramebufferStatus(status);
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);

  g_maxAnisotropy = 0;
  if (HasExtensionToken(ext, "GL_EXT_texture_filter_anisotropic"))
    glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &g_maxAnisotropy);
  // On a software rasterizer anisotropic filtering at any level costs more than the whole rest of
  // a race frame (llvmpipe: the road and the city several times over), so textures go without.
  if (IsSoftwareRenderer(ReadRendererString())) g_maxAnisotropy = 0;

  InitPrecisionTimer();

  // The model drawers, the HUD and the menus call the multitexture functions unconditionally,
  // and every scene and post target is a rectangle texture.
  const bool multitexture = LoadMultitextureEntryPoints();
  // LoadMultitextureEntryPoints matches loosely: letters in the right order within a longer name
  // are enough. The names are therefore asked for again with HasExtensionToken before the start-up
  // goes on.
  if (!multitexture || !HasExtensionToken(ext, "GL_ARB_multitexture") ||
      !HasExtensionToken(ext, "GL_EXT_texture_env_combine"))
    return FailWithMessage("GL_ARB_multitexture or GL_EXT_texture_env_combine extension was not found");
  if (!HasExtensionToken(ext, "GL_ARB_texture_rectangle"))
    return FailWithMessage("GL_ARB_texture_rectangle extension was not found");
  LoadBufferEntryPoints();  // optional: without it the models draw from client arrays

  SetGlobalState();
  LoadEarlyAssets();

  g_requestedScreen = ScreenId::MainMenu;
  g_shownScreen = ScreenId::None;

  // Comes after LoadEarlyAssets, because the menu textures must take the first names, and after
  // the rectangle check, because most of these textures are of that kind.
  CreateTargetTextures(ext);
  if (!CheckTargetSets()) return false;

  LoadEffects();
  return LinkShaderPrograms();
}

// [SECTION] deletion

void DeleteRenderTargetTextures() {
  GLuint* names[] = {&g_mainPassTex, &g_nearPassTex, &g_frameOutputTex, &g_smokeLayerTex, &g_postTexA,
                     &g_postTexB,    &g_postTexC,    &g_routeMapTex,    &g_reflectionTex, &g_screenCopyTex};
  for (GLuint* name : names) {
    if (*name) glDeleteTextures(1, name);
    *name = 0;
  }
  for (CarPaintSheets& sheets : g_carPaintTex) {
    if (sheets.body) glDeleteTextures(1, &sheets.body);
    if (sheets.second) glDeleteTextures(1, &sheets.second);
    sheets = CarPaintSheets{};
  }
}

// Without anti-aliasing the two multisample names are 0 and DeleteRenderbuffer passes over them.
void DeleteFramebuffers() {
  DeleteRenderbuffer(g_sceneDepthRb);
  DeleteRenderbuffer(g_reflectionDepthRb);
  DeleteRenderbuffer(g_msColorRb);
  DeleteRenderbuffer(g_msDepthRb);
  for (GLuint* name : {&g_sceneFbo, &g_resolveFbo}) {
    if (*name && g_fboEntryPoints.glDeleteFramebuffersEXT) g_fboEntryPoints.glDeleteFramebuffersEXT(1, name);
    *name = 0;
  }
  // The multisample buffers are gone, so EffectiveSamples must no longer send a pass to them.
  g_effectiveSamples = 0;
}
