/*
 * Reorders top-first RGBA pixels into the bottom-up rows the TGA and BMP encoders take, dropping
 * alpha where the format has none.
 */
#include "tools/image_writers.h"

#include "core/tga_image.h"
#include "platform/bmp_image.h"

namespace {
// The canvas rows (top first, RGBA) as the writers take them: bottom row first, `components`
// bytes a pixel.
std::vector<std::uint8_t> BottomUp(int width, int height, const std::vector<std::uint8_t>& rgba, int components) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width) * height * components);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      // In a 2 by 2 picture the first pixel out is y = 1, x = 0, at byte 8.
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out.insert(out.end(), p, p + components);
    }
  return out;
}
}  // namespace

std::vector<std::uint8_t> EncodeTgaPicture(int width, int height, const std::vector<std::uint8_t>& rgba,
                                           int bitsPerPixel) {
  // Gives 3 or 4; a larger value would make BottomUp copy beyond the four bytes of a pixel.
  const int components = bitsPerPixel / 8;
  return EncodeTga(width, height, components, BottomUp(width, height, rgba, components));
}

std::vector<std::uint8_t> EncodeBmpPicture(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return EncodeBmp(width, height, BottomUp(width, height, rgba, 3));
}
