// The TGA image files of the game: uncompressed true colour, 24 or 32 bits, no identification
// field, no colour map, rows stored bottom-up. Reading and writing, with no GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TgaImage {
  int width = 0;
  int height = 0;
  int components = 0;                // 3 (RGB) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;  // RGB or RGBA, tightly packed, rows in file order (bottom first)
};

// The only header start accepted: no identification field, no colour map, image type 2
// (uncompressed true colour), empty colour-map fields and origin (0, 0).
inline constexpr std::uint8_t kTgaHeaderStart[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr std::size_t kTgaHeaderSize = 18;
// Larger files are not read at all (a 4096 x 4096 32-bit image is 64 MiB).
inline constexpr std::size_t kTgaMaxFileSize = 80u << 20;

// Parses a whole TGA file. The 12 header bytes above must match exactly; width and height must
// be above 0, the depth 24 or 32 bits, and every pixel must be in the file (bytes after the
// pixels are ignored). Blue-green-red(-alpha) becomes red-green-blue(-alpha). The descriptor
// byte is not read, so a file marked top-left comes out upside down. False for any other file,
// with image left empty.
bool DecodeTga(std::span<const std::uint8_t> file, TgaImage* image);
// Reads and parses a TGA file; false when it is missing, larger than kTgaMaxFileSize or rejected.
bool ReadTgaFile(const char* path, TgaImage* image);

// The bytes of a TGA file for width x height pixels of `components` bytes each (3: RGB, 24 bits;
// 4: RGBA, 32 bits), given in red-green-blue(-alpha) order, bottom row first, exactly
// width x height x components bytes. Empty when the arguments do not make such an image
// (a side outside 1..65535, another component count, a wrong pixel count).
std::vector<std::uint8_t> EncodeTga(int width, int height, int components,
                                    std::span<const std::uint8_t> bottomUpPixels);
// Writes that file; false when the arguments are rejected or the file cannot be written.
bool WriteTga(const std::string& path, int width, int height, int components,
              std::span<const std::uint8_t> bottomUpPixels);
