// Renderer start-up: extension checks, entry points, framebuffers, render-target textures, the
// global GL state, the early assets, the particle emitters and the shader programs.
#pragma once

#include <cstdint>
#include <string>

#include "core/gl_entry_points.h"

extern std::int32_t g_blurTexWidth;  // size of the small post-processing textures (256 x 192)
extern std::int32_t g_blurTexHeight;

// Framebuffers (no storage of their own: each pass attaches what it draws into).
extern GLuint g_sceneFbo;            // the scene passes with anti-aliasing, then blitted
extern GLuint g_resolveFbo;          // every render-to-texture pass
// Renderbuffers.
extern GLuint g_sceneDepthRb;        // DEPTH_COMPONENT24, render size
extern GLuint g_reflectionDepthRb;   // DEPTH_COMPONENT24, 256 x 256
extern GLuint g_msColorRb;           // RGBA8, render size, EffectiveSamples(); 0 without anti-aliasing
extern GLuint g_msDepthRb;           // DEPTH_COMPONENT24, the same
// Rectangle textures (texel coordinates), render size, RGBA8.
extern GLuint g_mainPassTex;
extern GLuint g_nearPassTex;
extern GLuint g_frameOutputTex;
extern GLuint g_smokeLayerTex;
// Rectangle textures, post size (g_blurTexWidth x g_blurTexHeight), RGBA16F (RGBA8 without
// half-float support, where the bloom clamps at 1).
extern GLuint g_postTexA;
extern GLuint g_postTexB;
extern GLuint g_postTexC;
// 2D textures.
extern GLuint g_routeMapTex;         // 1024 x 1024, clamp
extern GLuint g_reflectionTex;       // 256 x 256, repeat
extern GLuint g_screenCopyTex;       // render size, clamp
struct CarPaintSheets {
  GLuint body = 0;    // 1024 x 1024
  GLuint second = 0;  // 1024 x 512
};
extern CarPaintSheets g_carPaintTex[4];  // car slots 0 to 3

// Samples of the scene framebuffer's storage: the anti-aliasing setting clamped to what the
// driver offers, 0 when anti-aliasing is off or unavailable. Every "anti-aliasing on" test of
// the scene passes asks this, never g_settings.antiAliasing.
int EffectiveSamples();
// The sample count to ask for: requested clamped to maxSamples, 0 when either is below 1.
int ClampSampleCount(int requested, int maxSamples);

// A render-target texture of that size, filtering linearly, with that wrap, its storage left
// undefined.
GLuint CreateTargetTexture(GLenum target, int width, int height, GLint internalFormat, GLenum type, GLint wrap);
// Runs the start-up with the main context current. False when the start-up failed; a missing
// framebuffer-object extension or function, or an unusable render target, ends the process.
bool InitRenderer();
// Fetches the six multitexture functions when the extension list names both GL_ARB_multitexture
// and GL_EXT_texture_env_combine. False otherwise, with nothing fetched.
bool LoadMultitextureEntryPoints();
// Fetches the four vertex-buffer-object functions when the extension list names
// GL_ARB_vertex_buffer_object. False otherwise, or when one is missing, with the table left null.
bool LoadBufferEntryPoints();
// True when some newline-separated line of list holds the letters of word in order, adjacent or
// not (an exact name always matches).
bool HasExtensionWord(const std::string& list, const char* word);

// Deletes the render-target textures (exit).
void DeleteRenderTargetTextures();
// Deletes the framebuffers and renderbuffers, when the start-up made them (exit).
void DeleteFramebuffers();
