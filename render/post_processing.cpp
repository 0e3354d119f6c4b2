/*
 * Runs the bloom as full-screen passes over rectangle textures, whose coordinates count texels
 * instead of running from 0 to 1. RunBloomChain orders five passes; each PostProcessPass attaches
 * its target to the shared g_resolveFbo, lets SetUpProgram choose the program and uniforms, and
 * draws one quad over the post size. ChooseHdrUniforms touches no globals: SetUpProgram gathers
 * its inputs and writes the faded crash flash back.
 */
#include "render/post_processing.h"

#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/shader_uniforms.h"
#include "race/car.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "render/frame_profile.h"
#include "render/renderer_startup.h"

void PostFullSize(int* width, int* height) {
  const int index = g_settings.resolutionIndex;
  const bool known = index >= 0 && index < kResolutionCount;
  *width = known ? kResolutions[index].width : g_settings.width;
  *height = known ? kResolutions[index].height : g_settings.height;
}

PostVec2 BlurTexOffset(PostPassMode mode, int fullWidth, int postWidth) {
  switch (mode) {
    case PostPassMode::FullSizeSource:
      // Whole-number division: 1024 over 256 gives an offset of 4 texels, 1000 over 256 one of 3.
      // A post width of 0 gives no offset.
      return {postWidth > 0 ? static_cast<float>(fullWidth / postWidth) : 0.0f, 0.0f};
    case PostPassMode::Horizontal:
      return {1.0f, 0.0f};
    case PostPassMode::Vertical:
    case PostPassMode::VerticalAgain:
      break;
  }
  return {0.0f, 1.0f};
}

HdrFrameUniforms ChooseHdrUniforms(const HdrFrameInputs& in) {
  HdrFrameUniforms out;
  out.crashFlash = in.crashFlash;
  if (in.shown != ScreenId::Race) {
    // A remaining fade of 1 gives 0.1, and 0 gives 0.5. RaceOver keeps the struct's own exposure.
    if (in.shown != ScreenId::RaceOver) out.exposure = 0.5f - 0.4f * in.fadeFirstHalfRemaining;
    out.upload = true;
  } else if (in.requested == ScreenId::Race) {
    // The two flashes together count up to 1: 0.3 and 0.2 give 0.5 - 0.4 * 0.5 = 0.3. The crash
    // flash counts here with its value before this frame's fading.
    out.gamma = 0.5f - 0.4f * std::min(in.overlayFlash + in.crashFlash, 1.0f);
    if (in.crashFlash > 0.0f) out.crashFlash = std::max(in.crashFlash - 0.01f * in.timeScale, 0.0f);
    out.exposure = 0.5f - 0.3f * std::sin(1.5707963f * in.recoveryFlash);
    out.upload = true;
  }
  return out;
}

namespace {

// Returns null for an id it has no case for, and PostProcessPass then draws nothing. An HDR call
// also fades g_crashFlash during a race, so a second HDR pass in a frame would fade it twice as
// fast.
const ShaderUniforms* SetUpProgram(ShaderId id, PostPassMode mode, int fullWidth, int fullHeight) {
  const ShaderEntryPoints& gl = g_shaderEntryPoints;
  switch (id) {
    case ShaderId::Blur:
    case ShaderId::BlurSmoke: {
      const bool smoke = id == ShaderId::BlurSmoke;
      const ShaderUniforms& u = smoke ? g_blurSmokeUniforms : g_blurUniforms;
      gl.glUseProgramObjectARB(smoke ? g_blurSmokeProgram : g_blurProgram);
      gl.glUniform1iARB(u.decal, 0);
      const PostVec2 offset = BlurTexOffset(mode, fullWidth, g_blurTexWidth);
      gl.glUniform2fARB(u.texOffset, offset.x, offset.y);
      gl.glUniform1fARB(u.intensity, 1.0f);
      return &u;
    }
    case ShaderId::HDR: {
      gl.glUseProgramObjectARB(g_hdrProgram);
      gl.glUniform1iARB(g_hdrUniforms.decal, 0);
      gl.glUniform1iARB(g_hdrUniforms.decal2, 1);
      HdrFrameInputs in;
      in.shown = g_shownScreen.Load();
      in.requested = g_requestedScreen.Load();
      in.fadeFirstHalfRemaining = g_fadeFirstHalfRemaining;
      in.overlayFlash = g_overlayFlash;
      in.crashFlash = g_crashFlash;
      in.recoveryFlash = g_cars[0].recoveryFlashDraw;
      in.timeScale = g_timeScale;
      const HdrFrameUniforms hdr = ChooseHdrUniforms(in);
      // The worker may set the flash again between the read and this write; that crash then
      // shows no flash.
      if (hdr.crashFlash != in.crashFlash) g_crashFlash = hdr.crashFlash;
      // Without an upload the program keeps its last exposure and gamma, since uniform values
      // persist in the program object.
      if (hdr.upload) {
        gl.glUniform1fARB(g_hdrUniforms.exposure, hdr.exposure);
        gl.glUniform1fARB(g_hdrUniforms.gamma, hdr.gamma);
      }
      return &g_hdrUniforms;
    }
    case ShaderId::RadialBlur: {
      gl.glUseProgramObjectARB(g_radialBlurProgram);
      gl.glUniform1iARB(g_radialBlurUniforms.decal, 0);
      gl.glUniform1fARB(g_radialBlurUniforms.Speed, g_cars[0].speedFactorDraw);
      // Horizontal and VerticalAgain keep the size of the last RadialBlur pass.
      if (mode == PostPassMode::FullSizeSource)
        gl.glUniform2fARB(g_radialBlurUniforms.TexSize, static_cast<float>(fullWidth),
                          static_cast<float>(fullHeight));
      else if (mode == PostPassMode::Vertical)
        gl.glUniform2fARB(g_radialBlurUniforms.TexSize, static_cast<float>(g_blurTexWidth),
                          static_cast<float>(g_blurTexHeight));
      return &g_radialBlurUniforms;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void PostProcessPass(ShaderId id, GLuint source, GLuint target, PostPassMode mode) {
  const FboEntryPoints& fbo = g_fboEntryPoints;
  int fullWidth = 0, fullHeight = 0;
  PostFullSize(&fullWidth, &fullHeight);
  const float postW = static_cast<float>(g_blurTexWidth), postH = static_cast<float>(g_blurTexHeight);

  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
  fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, target, 0);
  // Drops any depth buffer: one of another size than the target could make the framebuffer
  // incomplete, and the pass doesn't test depth.
  fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);

  glViewport(0, 0, g_blurTexWidth, g_blurTexHeight);
  // Acts on the current matrix mode, so the pass must be entered in modelview mode. The modelview
  // isn't saved and ends as the identity.
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, postW, 0, postH, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_DEPTH_TEST);

  if (SetUpProgram(id, mode, fullWidth, fullHeight)) {
    const bool full = mode == PostPassMode::FullSizeSource;
    // In texels: a 1024 x 768 source is squeezed whole into the post size, while the other modes
    // read a source of the post size one to one.
    const float s = full ? static_cast<float>(fullWidth) : postW, t = full ? static_cast<float>(fullHeight) : postH;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, source);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(s, 0);
    glVertex3f(postW, 0, 0);
    glTexCoord2f(s, t);
    glVertex3f(postW, postH, 0);
    glTexCoord2f(0, t);
    glVertex3f(0, postH, 0);
    glEnd();
  }

  g_shaderEntryPoints.glUseProgramObjectARB(0);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Framebuffer 0 and the full-size viewport are set outright, so a caller drawing to another
  // framebuffer must bind it again.
  fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glViewport(0, 0, fullWidth, fullHeight);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
}

// The result ends in g_postTexA. No pass may read the texture it writes, so source must differ
// from firstTarget, and firstTarget from g_postTexB. g_postTexA will do as firstTarget, since the
// second pass has read it before the HDR pass overwrites it.
void RunBloomChain(GLuint source, GLuint firstTarget) {
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  PostProcessPass(ShaderId::Blur, source, firstTarget, PostPassMode::FullSizeSource);
  MarkFrameSection(FrameSection::BloomReduce);
  PostProcessPass(ShaderId::Blur, firstTarget, g_postTexB, PostPassMode::Vertical);
  MarkFrameSection(FrameSection::BloomVertical);
  // For HDR the mode only sets how much of the source the quad covers; Vertical stands for a
  // source of the post size.
  PostProcessPass(ShaderId::HDR, g_postTexB, g_postTexA, PostPassMode::Vertical);
  MarkFrameSection(FrameSection::BloomHdr);
  PostProcessPass(ShaderId::Blur, g_postTexA, g_postTexB, PostPassMode::Horizontal);
  MarkFrameSection(FrameSection::BloomHorizontal);
  PostProcessPass(ShaderId::Blur, g_postTexB, g_postTexA, PostPassMode::VerticalAgain);
  MarkFrameSection(FrameSection::BloomVerticalAgain);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
}
