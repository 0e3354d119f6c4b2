/*
 * Reads the context's description strings, searches them for features, and calls extension
 * functions through shared tables that start out all null. Each string reader answers a test's
 * text while its override flag is set and asks GL otherwise. The texture-unit helpers go through
 * the multitexture table, while the separate blend function sits in a local static outside the
 * tables.
 */
#include "core/gl_entry_points.h"

#include <cstring>

#include "platform/platform.h"

FboEntryPoints g_fboEntryPoints;
MultitextureEntryPoints g_multitextureEntryPoints;
ShaderEntryPoints g_shaderEntryPoints;
BufferEntryPoints g_bufferEntryPoints;

namespace {
bool g_extensionsOverridden = false;
std::string g_extensionsForTest;
bool g_rendererOverridden = false;
std::string g_rendererForTest;
}  // namespace

std::string ReadExtensionString() {
  if (g_extensionsOverridden) return g_extensionsForTest;
  // A core-profile context has no extension string: treat it as offering nothing.
  const GLubyte* text = glGetString(GL_EXTENSIONS);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void SetExtensionStringForTest(const char* extensions) {
  g_extensionsOverridden = extensions != nullptr;
  g_extensionsForTest = extensions ? extensions : "";
}

std::string ReadRendererString() {
  if (g_rendererOverridden) return g_rendererForTest;
  const GLubyte* text = glGetString(GL_RENDERER);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

void SetRendererStringForTest(const char* renderer) {
  g_rendererOverridden = renderer != nullptr;
  g_rendererForTest = renderer ? renderer : "";
}

bool IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

bool HasExtensionToken(const std::string& extensions, const char* name) {
  const std::size_t length = std::strlen(name);
  // Without this an empty name would match an empty list.
  if (length == 0) return false;
  // A hit inside a longer word only moves the search on by one character. For "GL_EXT_a" in
  // "GL_EXT_ab GL_EXT_a", the hit at 0 is followed by 'b' and fails; the hit at 10 follows a space
  // and ends with the string.
  for (std::size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name, at + 1)) {
    const bool startsWord = at == 0 || extensions[at - 1] == ' ';
    const std::size_t end = at + length;
    const bool endsWord = end == extensions.size() || extensions[end] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool HasExtensionText(const std::string& extensions, const char* text) {
  return extensions.find(text) != std::string::npos;
}

void* LookUpEntryPoint(const char* name) { return PlatformGetProcAddress(name); }

void BlendColourKeepAlpha(GLenum source, GLenum destination) {
  // Looked up on first use; a GL below 1.4 gives a null name or a stub, and the fallback.
  static const auto blendSeparate =
      reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(LookUpEntryPoint("glBlendFuncSeparate"));
  // Factors zero and one for alpha give source x 0 + destination x 1, the old value.
  if (blendSeparate != nullptr)
    blendSeparate(source, destination, GL_ZERO, GL_ONE);
  else
    glBlendFunc(source, destination);
}

void SelectTextureUnit(GLenum unit) {
  if (g_multitextureEntryPoints.glActiveTextureARB) g_multitextureEntryPoints.glActiveTextureARB(unit);
}

// The unit is selected first because the enable and the bind act on the active one; it stays
// active afterwards.
void EnableTextureOn(GLenum unit, GLuint texture) {
  SelectTextureUnit(unit);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
}
