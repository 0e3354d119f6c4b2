// The full-screen shader passes into the small post-processing textures (256 x 192): the bloom
// chain, the motion blur and the blurred tyre-smoke layer. Main thread only.
//
// The chains the callers run (source -> target, mode):
//   race frame, motion blur: RadialBlur g_frameOutputTex -> g_postTexA (FullSizeSource),
//     g_postTexA -> g_postTexB (Vertical).
//   race frame, bloom: Blur g_mainPassTex -> g_postTexC (FullSizeSource), Blur g_postTexC ->
//     g_postTexB (Vertical), HDR g_postTexB -> g_postTexA (Vertical), Blur g_postTexA ->
//     g_postTexB (Horizontal), Blur g_postTexB -> g_postTexA (VerticalAgain).
//   race scene, blur smoke: BlurSmoke g_smokeLayerTex -> g_postTexA (FullSizeSource),
//     g_postTexA -> g_postTexB (Vertical).
//   garage scene: the bloom chain from g_frameOutputTex.
// The bloom ends in g_postTexA, which the HUD or the front end adds over the picture.
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "core/screen_words.h"
#include "render/shader_programs.h"

// Which way a pass runs: FullSizeSource reads a render-size texture and shrinks it to the post
// size in the same pass; the others read a post-size texture texel for texel.
enum class PostPassMode : std::int32_t { FullSizeSource = 0, Vertical = 1, Horizontal = 2, VerticalAgain = 3 };

// One pass of program id (Blur, HDR, RadialBlur or BlurSmoke; any other id draws nothing) from
// the rectangle texture source into the post texture target, which is not cleared first. The
// source is bound on the active unit, which must be unit 0. The HDR pass of a race frame also
// fades g_crashFlash. Returns with framebuffer 0 bound, the viewport (0, 0, W, H) of the chosen
// resolution, the modelview the identity, the projection as it was, no program current, 2D
// texturing on, rectangle texturing off and the depth test on; blending, the active unit and the
// depth mask stay as the caller set them.
void PostProcessPass(ShaderId id, GLuint source, GLuint target, PostPassMode mode);

// The bloom chain of a composited picture: Blur source -> firstTarget (FullSizeSource), Blur
// firstTarget -> g_postTexB (Vertical), HDR g_postTexB -> g_postTexA (Vertical), Blur g_postTexA
// -> g_postTexB (Horizontal), Blur g_postTexB -> g_postTexA (VerticalAgain). Returns as
// PostProcessPass does, with rectangle texturing off and 2D texturing on.
void RunBloomChain(GLuint source, GLuint firstTarget);

// [SECTION] What the passes upload, apart from GL (the tests check these)

struct PostVec2 {
  float x = 0.0f;
  float y = 0.0f;
};

// The render size the full-size passes read: the chosen resolution, or the size of the start-up's
// render targets when the index lies outside the table.
void PostFullSize(int* width, int* height);

// Blur and BlurSmoke tap spacing in source texels: FullSizeSource (width / postWidth rounded
// down, 0), so 4 at 1024 and 6 at 1680; Vertical and VerticalAgain (0, 1); Horizontal (1, 0).
PostVec2 BlurTexOffset(PostPassMode mode, int fullWidth, int postWidth);

// What the HDR pass uploads for one frame, and the crash flash it leaves.
struct HdrFrameInputs {
  ScreenId shown = ScreenId::None;
  ScreenId requested = ScreenId::None;
  float fadeFirstHalfRemaining = 0.0f;  // the menus' fade curve, 1 as a fade-in starts
  float overlayFlash = 0.0f;            // countdown and results flash, 0..1
  float crashFlash = 0.0f;              // 1 right after the player's car crashed
  float recoveryFlash = 0.0f;           // the player car's recovery flash, 0..1 (frame copy)
  float timeScale = 0.0f;               // frame factor
};
struct HdrFrameUniforms {
  bool upload = false;  // false: the race is shown but another screen requested; the program keeps its values
  float exposure = 0.5f;
  float gamma = 0.5f;
  float crashFlash = 0.0f;  // the flash after this pass
};
// Menus: exposure 0.5 - 0.4 x the fade curve (0.5 on RaceOver), gamma 0.5. Race shown and
// requested: gamma 0.5 - 0.4 x min(overlay + crash flash, 1), exposure 0.5 - 0.3 x
// sin(pi/2 x recovery flash), and the crash flash lowered by 0.01 x frame factor, never below 0.
HdrFrameUniforms ChooseHdrUniforms(const HdrFrameInputs& in);
