#include "tools/image_writers.h"

// Interim encoders: they give way to the game's own TGA and BMP writers once those exist.
namespace {
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<std::uint8_t> EncodeTgaPicture(int width, int height, const std::vector<std::uint8_t>& rgba,
                                           int bitsPerPixel) {
  std::vector<std::uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, static_cast<unsigned>(width));
  Put16(out, static_cast<unsigned>(height));
  out.push_back(static_cast<std::uint8_t>(bitsPerPixel));
  out.push_back(bitsPerPixel == 32 ? 0x08 : 0x00);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      if (bitsPerPixel == 32) out.push_back(p[3]);
    }
  return out;
}

std::vector<std::uint8_t> EncodeBmpPicture(int width, int height, const std::vector<std::uint8_t>& rgba) {
  const unsigned row = (static_cast<unsigned>(width) * 3 + 3) & ~3u;
  const unsigned data = row * static_cast<unsigned>(height);
  std::vector<std::uint8_t> out = {'B', 'M'};
  Put32(out, 54 + data);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(width));
  Put32(out, static_cast<unsigned>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, data);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
    }
    for (unsigned pad = static_cast<unsigned>(width) * 3; pad < row; ++pad) out.push_back(0);
  }
  return out;
}
