// The generator's hand-over to the image file writers: pictures arrive as 8-bit RGBA rows, top row
// first, and leave as the bytes of the file format.
#pragma once

#include <cstdint>
#include <vector>

// Uncompressed true-colour TGA, 24 or 32 bits, rows bottom-up.
std::vector<std::uint8_t> EncodeTgaPicture(int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst,
                                           int bitsPerPixel);
// 24-bit BI_RGB BMP, rows bottom-up and padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmpPicture(int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst);
