// OpenGL textures from the game's TGA and BMP files, and the numbered texture tables that the
// drawing code indexes by number everywhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bmp_image.h"

inline constexpr std::uint32_t kNoTexture = 0xFFFFFFFFu;  // a GlTexture with nothing loaded

// One texture read from a TGA file. Only the name is read by other code.
class GlTexture {
 public:
  GlTexture() = default;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture();

  // Reads an uncompressed 24- or 32-bit TGA and creates its texture with all mipmap levels.
  // Filter 0: minification linear-mipmap-linear, magnification linear; 1: both linear; 2: both
  // nearest; any other value sets none. No wrap mode, no anisotropy. False (and the object as it
  // was) when the name is null or the file is missing or rejected. A texture this object held
  // before is replaced.
  bool ReadTga(const char* fileName, int filter);
  // Deletes the texture; the object holds nothing afterwards.
  void Delete();

  std::uint32_t name = kNoTexture;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t components = 0;  // 3 or 4; 0 while nothing is loaded
};

inline constexpr int kTgaTextureCount = 61;
inline constexpr int kBmpTextureCount = 51;
inline constexpr int kMenuBmpTextureCount = 4;

extern GlTexture g_tgaTextures[kTgaTextureCount];             // slot N: base/textures/texNN.tga
extern std::uint32_t g_bmpTextures[kBmpTextureCount];         // entry N: base/textures/texNN.bmp; 0 until loaded
extern std::uint32_t g_menuBmpTextures[kMenuBmpTextureCount];  // tex42, tex41, tex37, tex40.bmp
// The driver's largest anisotropy, queried by the renderer start-up; 0 when the driver has none.
extern std::int32_t g_maxAnisotropy;

// "base/textures/texNN.tga" and "base/textures/texNN.bmp" for a slot or entry number.
std::string TgaTexturePath(int slot);
std::string BmpTexturePath(int entry);

// A model texture from a TGA file: minification linear-mipmap-linear, magnification linear, wrap
// repeat, anisotropy when it is on, and a compressed internal format when compress is set and
// the driver can compress. Returns the texture name, 0 when the file is missing or rejected.
std::uint32_t LoadTGATexture(const char* fileName, bool compress);
// Reads a BMP file into an RGB image; null for a null name or a missing or rejected file.
std::unique_ptr<RgbImage> LoadBMPImage(const char* fileName);
// A model texture from a BMP file: mipmaps from the RGB pixels, minification
// linear-mipmap-linear, magnification linear, anisotropy when it is on, wrap left at the default.
// Returns the texture name, 0 when no image was read.
std::uint32_t LoadBMPTexture(const char* fileName);

// Reads every TGA slot that the renderer start-up does not read (1..17, 19..40, 43..48, 50,
// 55..60, rising), filter 1 for slots 7, 11, 44, 48 and 58 and 0 for the others. Worker thread.
void LoadTgaTextures();
// Reads all 51 BMP images and, only when every one was read, creates the 51 textures of
// g_bmpTextures. 1 when all were loaded, else 0 (and no texture is created). Worker thread.
int LoadBmpTextures();
// The same all-or-nothing rule for the four menu images into g_menuBmpTextures. Main thread.
int LoadMenuBmpTextures();
// Deletes the textures of the 61 TGA slots in slot order (window shutdown).
void DeleteTgaTextures();
