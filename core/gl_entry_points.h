// The GL extension string and the extension entry points, with the tables through which all code
// calls the framebuffer, multitexture and shader-object functions (the renderer's start-up fills
// them), and the texture-unit helpers over the multitexture table.
// Under GLX and EGL every name that starts with "gl" resolves to some address, so whether a
// feature exists is decided from the extension string; a null entry point only adds a failure.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// The extension string of the current context ("" when it has none), or the stand-in a test set.
std::string ReadExtensionString();
// Makes ReadExtensionString answer this text (tests); nullptr gives the context's string again.
void SetExtensionStringForTest(const char* extensions);

// The renderer string of the current context ("" when it has none), or the stand-in a test set.
std::string ReadRendererString();
// Makes ReadRendererString answer this text (tests); nullptr gives the context's string again.
void SetRendererStringForTest(const char* renderer);
// True when the renderer string names one of Mesa's software rasterizers.
bool IsSoftwareRenderer(const std::string& renderer);

// True when name is one whole word of the space-separated list.
bool HasExtensionToken(const std::string& extensions, const char* name);
// True when text occurs anywhere in the list (a plain substring search).
bool HasExtensionText(const std::string& extensions, const char* text);

// Looks up one entry point by name into slot. True when it resolved.
void* LookUpEntryPoint(const char* name);
template <class Function>
bool FetchEntryPoint(Function& slot, const char* name) {
  slot = reinterpret_cast<Function>(LookUpEntryPoint(name));
  return slot != nullptr;
}

// The framebuffer-object functions, in the order they are fetched.
struct FboEntryPoints {
  PFNGLISRENDERBUFFEREXTPROC glIsRenderbufferEXT = nullptr;
  PFNGLBINDRENDERBUFFEREXTPROC glBindRenderbufferEXT = nullptr;
  PFNGLDELETERENDERBUFFERSEXTPROC glDeleteRenderbuffersEXT = nullptr;
  PFNGLGENRENDERBUFFERSEXTPROC glGenRenderbuffersEXT = nullptr;
  PFNGLRENDERBUFFERSTORAGEEXTPROC glRenderbufferStorageEXT = nullptr;
  PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC glRenderbufferStorageMultisampleEXT = nullptr;
  PFNGLBLITFRAMEBUFFEREXTPROC glBlitFramebufferEXT = nullptr;
  PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC glGetRenderbufferParameterivEXT = nullptr;
  PFNGLISFRAMEBUFFEREXTPROC glIsFramebufferEXT = nullptr;
  PFNGLBINDFRAMEBUFFEREXTPROC glBindFramebufferEXT = nullptr;
  PFNGLDELETEFRAMEBUFFERSEXTPROC glDeleteFramebuffersEXT = nullptr;
  PFNGLGENFRAMEBUFFERSEXTPROC glGenFramebuffersEXT = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC glCheckFramebufferStatusEXT = nullptr;
  PFNGLFRAMEBUFFERTEXTURE1DEXTPROC glFramebufferTexture1DEXT = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DEXTPROC glFramebufferTexture2DEXT = nullptr;
  PFNGLFRAMEBUFFERTEXTURE3DEXTPROC glFramebufferTexture3DEXT = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC glFramebufferRenderbufferEXT = nullptr;
  PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC glGetFramebufferAttachmentParameterivEXT = nullptr;
  PFNGLGENERATEMIPMAPEXTPROC glGenerateMipmapEXT = nullptr;
};

// The multitexture functions.
struct MultitextureEntryPoints {
  PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
  PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
  PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
  PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
  PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
};

// The shader-object functions, in the order they are fetched.
struct ShaderEntryPoints {
  PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
  PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
  PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
  PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
  PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
  PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
  PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
  PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
  PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
  PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
  PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
  PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
  PFNGLUNIFORM3FARBPROC glUniform3fARB = nullptr;
  PFNGLUNIFORM2FARBPROC glUniform2fARB = nullptr;
  PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
  PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
  PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;
};

// The vertex-buffer-object functions; all null where the driver has none (the models are then
// drawn from client arrays).
struct BufferEntryPoints {
  PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
  PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
  PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
  PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
};

// The tables every caller goes through; filled by the renderer's start-up.
extern FboEntryPoints g_fboEntryPoints;
extern MultitextureEntryPoints g_multitextureEntryPoints;
extern ShaderEntryPoints g_shaderEntryPoints;
extern BufferEntryPoints g_bufferEntryPoints;

// Makes a texture unit active (nothing when the driver has no multitexturing).
void SelectTextureUnit(GLenum unit);
// Makes a unit active, turns its 2D texturing on and binds the texture there.
void EnableTextureOn(GLenum unit, GLuint texture);

// Blending of the colour with these factors while the destination alpha stays as it is: the
// ground decals (shadows, underglow, skid marks) darken or tint the road without thinning the
// coverage that the composite lays the pass by. Plain glBlendFunc when the driver lacks it.
void BlendColourKeepAlpha(GLenum source, GLenum destination);
