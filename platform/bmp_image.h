// The BMP image files of the game: uncompressed 24-bit Windows bitmaps. The reader hands over the
// same record the auxiliary GL library's loader gave: width, height and tightly packed RGB
// pixels, bottom row first. Reading and writing, with no GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // RGB, 3 bytes a pixel, no row padding, bottom row first
};

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;
inline constexpr int kBmpMaxSide = 16384;  // the largest texture side the GL takes
inline constexpr std::size_t kBmpMaxFileSize = 1200u << 20;

// Parses a whole BMP file: "BM", a pixel-data offset inside the file and past the headers, an
// info header of 40 bytes or one of its longer versions (52, 56, 108, 124), width 1..16384,
// height 1..16384 either way up (a negative height is a top-down file and is turned bottom-up),
// one plane, 24 bits a pixel, no compression, and every padded row in the file. The file-size,
// image-size, resolution and palette fields mean nothing for such a file and are not read.
// False for any other file, with image left empty.
bool DecodeBmp(std::span<const std::uint8_t> file, RgbImage* image);
// Reads and parses a BMP file; false when it is missing, too large or rejected.
bool ReadBmpFile(const char* path, RgbImage* image);

// The bytes of a 24-bit BMP file (bottom-up, rows padded to 4 bytes) for width x height RGB
// pixels, bottom row first, exactly width x height x 3 bytes. Empty when a side is outside
// 1..16384 or the pixel count is wrong.
std::vector<std::uint8_t> EncodeBmp(int width, int height, std::span<const std::uint8_t> bottomUpRgb);
// Writes that file; false when the arguments are rejected or the file cannot be written.
bool WriteBmp(const std::string& path, int width, int height, std::span<const std::uint8_t> bottomUpRgb);
