/*
 * Converts between TGA file bytes and RGB or RGBA pixels in memory. Decoding checks the fixed
 * header start, the size and the depth before it takes the pixel data; encoding writes the same
 * layout, so its output can be decoded again. Both directions swap red and blue, because the file
 * stores blue first. ReadTgaFile and WriteTga add the file access around them.
 */
#include "core/tga_image.h"

#include <algorithm>

#include "platform/file_bytes.h"

// The image is emptied first and filled only after the last check, so a false return leaves it
// empty, not half filled.
bool DecodeTga(std::span<const std::uint8_t> file, TgaImage* image) {
  *image = TgaImage{};
  ByteReader in(file);
  const std::span<const std::uint8_t> start = in.Bytes(sizeof kTgaHeaderStart);
  if (!in.Ok() || !std::equal(start.begin(), start.end(), kTgaHeaderStart)) return false;
  const int width = in.U16();
  const int height = in.U16();
  const int bitsPerPixel = in.U8();
  in.Skip(1);  // descriptor
  if (!in.Ok() || width == 0 || height == 0) return false;
  // Only 24 and 32 bits are true colour in the layout the textures use; 8- and 16-bit files
  // would be read as if they had four bytes a pixel and run past their data.
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return false;
  const int bytesPerPixel = bitsPerPixel / 8;
  // Widened before multiplying: 65535 x 65535 x 4 is about 17 billion and would overflow an int.
  // Data shorter than this fails the check below; bytes after it are ignored.
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                           static_cast<std::size_t>(bytesPerPixel);
  const std::span<const std::uint8_t> data = in.Bytes(size);
  if (!in.Ok()) return false;

  image->width = width;
  image->height = height;
  image->components = bytesPerPixel;
  image->pixels.assign(data.begin(), data.end());
  // Swaps the first and third byte of each pixel, so 10, 20, 30 becomes 30, 20, 10. A fourth byte,
  // alpha, keeps its place.
  for (std::size_t i = 0; i < size; i += static_cast<std::size_t>(bytesPerPixel))
    std::swap(image->pixels[i], image->pixels[i + 2]);
  return true;
}

bool ReadTgaFile(const char* path, TgaImage* image) {
  *image = TgaImage{};
  std::vector<std::uint8_t> bytes;
  return ReadFileBytes(path, kTgaMaxFileSize, &bytes) && DecodeTga(bytes, image);
}

std::vector<std::uint8_t> EncodeTga(int width, int height, int components,
                                    std::span<const std::uint8_t> bottomUpPixels) {
  // The header holds each dimension in 16 bits, so a larger one would be cut.
  if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) return {};
  if (components != 3 && components != 4) return {};
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                           static_cast<std::size_t>(components);
  // A 2 x 2 image with 3 components needs exactly 12 bytes; the loop below indexes without further
  // checks.
  if (bottomUpPixels.size() != size) return {};
  ByteWriter out;
  out.Bytes(kTgaHeaderStart);
  out.U16(static_cast<std::uint16_t>(width));
  out.U16(static_cast<std::uint16_t>(height));
  out.U8(static_cast<std::uint8_t>(components * 8));
  out.U8(components == 4 ? 0x08 : 0x00);  // alpha bits; origin bottom-left
  for (std::size_t i = 0; i < size; i += static_cast<std::size_t>(components)) {
    out.U8(bottomUpPixels[i + 2]);
    out.U8(bottomUpPixels[i + 1]);
    out.U8(bottomUpPixels[i]);
    if (components == 4) out.U8(bottomUpPixels[i + 3]);
  }
  return std::move(out.Result());
}

bool WriteTga(const std::string& path, int width, int height, int components,
              std::span<const std::uint8_t> bottomUpPixels) {
  const std::vector<std::uint8_t> bytes = EncodeTga(width, height, components, bottomUpPixels);
  // An empty result means the arguments were refused, since a valid image has at least its header;
  // no file is written then.
  return !bytes.empty() && WriteFileBytes(path, bytes);
}
