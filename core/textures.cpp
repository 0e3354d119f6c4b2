/*
 * Turns image files into OpenGL textures, singly or for whole numbered tables. The loaders decode
 * the file first and create a texture name only once the pixels are in memory, so a failed read
 * creates nothing. The new name is then bound, and the filter, wrap, anisotropy and upload helpers
 * act on whatever is bound, which makes the bind the step that must precede them. A GL context
 * must be current on the calling thread. The anisotropy helper also depends on g_settings and
 * g_maxAnisotropy being filled in beforehand.
 */
#include "core/textures.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/save_files.h"
#include "core/tga_image.h"

GlTexture g_tgaTextures[kTgaTextureCount];
std::uint32_t g_bmpTextures[kBmpTextureCount] = {};
std::uint32_t g_menuBmpTextures[kMenuBmpTextureCount] = {};
std::int32_t g_maxAnisotropy = 0;

namespace {

constexpr GLenum kTextureMaxAnisotropy = 0x84FE;  // GL_TEXTURE_MAX_ANISOTROPY_EXT
constexpr GLint kCompressedRgb = 0x84ED;           // GL_COMPRESSED_RGB_ARB
constexpr GLint kCompressedRgba = 0x84EE;          // GL_COMPRESSED_RGBA_ARB
constexpr int kMenuBmpNumbers[kMenuBmpTextureCount] = {42, 41, 37, 40};

// Accepts whole names only: a search for GL_EXT_texture must not succeed on GL_EXT_texture3D, so a
// match needs a space or an end of the list on both sides. After a partial match the search goes
// on one character further.
bool HasGlExtension(const char* token) {
  const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (list == nullptr) return false;
  const std::size_t length = std::strlen(token);
  for (const char* p = std::strstr(list, token); p != nullptr; p = std::strstr(p + 1, token)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == ' ' || p[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

// The reader hands over tightly packed rows, whatever the width; the context's unpack alignment
// (4 by default) would skew any 24-bit row that is not a multiple of four bytes.
void BuildMipmaps(GLint internalFormat, int width, int height, GLenum format, const std::uint8_t* pixels) {
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // A row of three RGB pixels is 9 bytes, but under an alignment of 4 GL would step 12 from row to
  // row. The former value is put back afterwards so that other uploads keep their setting.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// Fills level 0 alone, so the bound texture needs a minification filter without mipmaps; with GL's
// default one it would be incomplete and not be sampled. Unlike gluBuild2DMipmaps, this path does
// not rescale the image.
void SingleLevel(int width, int height, const std::uint8_t* pixels) {
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

// One less than the driver's largest value (15 for 16), and only where the driver has a range:
// with none the value would be invalid.
void SetAnisotropy() {
  if (g_settings.anisotropy != 1 || g_maxAnisotropy < 2) return;
  // The smallest range let through, 2, gives int(1.9) = 1, the lowest level GL accepts.
  const auto level = static_cast<float>(static_cast<int>(static_cast<float>(g_maxAnisotropy) - 0.1f));
  glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, level);
}

void SetFilters(GLint minFilter, GLint magFilter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void SetWrap(GLint wrap) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// The texture stays bound on return, and the callers' parameter and upload calls rely on that.
GLuint NewBoundTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  return name;
}

// Stops at the first image that cannot be read. Those already read stay in the caller's vector and
// are freed with it; no GL call is made here.
bool ReadImages(const int* numbers, int count, std::vector<std::unique_ptr<RgbImage>>* images) {
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<RgbImage> image = LoadBMPImage(BmpTexturePath(numbers[i]).c_str());
    if (!image) return false;
    images->push_back(std::move(image));
  }
  return true;
}

// Works on the texture the caller has bound. Entries 3 to 5 get unfiltered texels and a single
// level, the rest a mipmap chain. Clamping keeps linear filtering from mixing in texels of the
// opposite edge, which would show as a seam.
void UploadBmpTableEntry(int entry, const RgbImage& image) {
  if (entry >= 3 && entry <= 5) {
    SetWrap(GL_CLAMP_TO_EDGE);
    SetFilters(GL_NEAREST, GL_NEAREST);
    SingleLevel(image.width, image.height, image.pixels.data());
    return;
  }
  SetWrap(entry >= 14 && entry <= 18 ? GL_CLAMP_TO_EDGE : GL_REPEAT);  // 14..18: the sky-box faces
  SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  BuildMipmaps(GL_RGB, image.width, image.height, GL_RGB, image.pixels.data());
}

}  // namespace

std::string TgaTexturePath(int slot) {
  char path[40];
  // %02d pads to two digits, so slot 7 gives tex07.tga. Even the longest int needs only 33 of the
  // 40 bytes, terminator included.
  std::snprintf(path, sizeof path, "base/textures/tex%02d.tga", slot);
  return path;
}

std::string BmpTexturePath(int entry) {
  char path[40];
  std::snprintf(path, sizeof path, "base/textures/tex%02d.bmp", entry);
  return path;
}

GlTexture::~GlTexture() { Delete(); }

void GlTexture::Delete() {
  // kNoTexture, not 0, marks an empty object, so a second Delete makes no GL call.
  if (name != kNoTexture) {
    const GLuint n = name;
    glDeleteTextures(1, &n);
  }
  name = kNoTexture;
  width = height = components = 0;
}

bool GlTexture::ReadTga(const char* fileName, int filter) {
  if (fileName == nullptr) return false;
  TgaImage image;
  if (!ReadTgaFile(fileName, &image)) return false;
  // Only after the new file has decoded: a failed read must leave the old texture usable.
  Delete();
  width = image.width;
  height = image.height;
  components = image.components;
  name = NewBoundTexture();
  switch (filter) {
    case 0: SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR); break;
    case 1: SetFilters(GL_LINEAR, GL_LINEAR); break;
    case 2: SetFilters(GL_NEAREST, GL_NEAREST); break;
    // The new texture then keeps GL's defaults, nearest-mipmap-linear and linear, which work
    // because all levels are built below.
    default: break;
  }
  const GLenum format = components == 3 ? GL_RGB : GL_RGBA;
  BuildMipmaps(static_cast<GLint>(format), width, height, format, image.pixels.data());
  return true;
}

std::uint32_t LoadTGATexture(const char* fileName, bool compress) {
  if (fileName == nullptr) return 0;
  TgaImage image;
  if (!ReadTgaFile(fileName, &image)) return 0;
  const GLuint name = NewBoundTexture();
  SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  SetWrap(GL_REPEAT);
  SetAnisotropy();
  const bool rgb = image.components == 3;
  // Without the compression extension the setting is ignored.
  GLint internalFormat = rgb ? GL_RGB : GL_RGBA;
  // Only the internal format changes: the pixels are still handed over as plain RGB or RGBA, and
  // the driver compresses them on upload.
  if (compress && HasGlExtension("GL_ARB_texture_compression")) internalFormat = rgb ? kCompressedRgb : kCompressedRgba;
  BuildMipmaps(internalFormat, image.width, image.height, rgb ? GL_RGB : GL_RGBA, image.pixels.data());
  return name;
}

std::unique_ptr<RgbImage> LoadBMPImage(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  auto image = std::make_unique<RgbImage>();
  if (!ReadBmpFile(fileName, image.get())) return nullptr;
  return image;
}

std::uint32_t LoadBMPTexture(const char* fileName) {
  const std::unique_ptr<RgbImage> image = LoadBMPImage(fileName);
  if (!image || image->pixels.empty()) return 0;
  const GLuint name = NewBoundTexture();
  SetAnisotropy();
  SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  BuildMipmaps(GL_RGB, image->width, image->height, GL_RGB, image->pixels.data());
  return name;
}

void LoadTgaTextures() {
  for (int slot = 1; slot < kTgaTextureCount; ++slot) {
    const bool readAtStartUp = slot == 18 || slot == 41 || slot == 42 || slot == 49 || (slot >= 51 && slot <= 54);
    if (readAtStartUp) continue;
    const bool linear = slot == 7 || slot == 11 || slot == 44 || slot == 48 || slot == 58;
    // The result is not checked: a slot whose file fails stays as it was and the loop goes on,
    // unlike the all-or-nothing BMP tables.
    g_tgaTextures[slot].ReadTga(TgaTexturePath(slot).c_str(), linear ? 1 : 0);
  }
}

int LoadBmpTextures() {
  int numbers[kBmpTextureCount];
  for (int i = 0; i < kBmpTextureCount; ++i) numbers[i] = i;
  std::vector<std::unique_ptr<RgbImage>> images;
  // All images are held in memory before the first name is generated; this is what makes a failure
  // leave g_bmpTextures untouched.
  if (!ReadImages(numbers, kBmpTextureCount, &images)) return 0;
  glGenTextures(kBmpTextureCount, g_bmpTextures);
  for (int entry = 0; entry < kBmpTextureCount; ++entry) {
    glBindTexture(GL_TEXTURE_2D, g_bmpTextures[entry]);
    UploadBmpTableEntry(entry, *images[static_cast<std::size_t>(entry)]);
  }
  return 1;
}

int LoadMenuBmpTextures() {
  std::vector<std::unique_ptr<RgbImage>> images;
  if (!ReadImages(kMenuBmpNumbers, kMenuBmpTextureCount, &images)) return 0;
  glGenTextures(kMenuBmpTextureCount, g_menuBmpTextures);
  for (int i = 0; i < kMenuBmpTextureCount; ++i) {
    const RgbImage& image = *images[static_cast<std::size_t>(i)];
    glBindTexture(GL_TEXTURE_2D, g_menuBmpTextures[i]);
    SetFilters(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
    BuildMipmaps(GL_RGB, image.width, image.height, GL_RGB, image.pixels.data());
  }
  return 1;
}

// Must run while the context is still current. The table's destructors run at program exit, and
// the emptied slots then make no GL call.
void DeleteTgaTextures() {
  for (GlTexture& texture : g_tgaTextures) texture.Delete();
}
