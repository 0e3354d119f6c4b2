/*
 * Converts between BMP file bytes and packed RGB pixels whose bottom row comes first. Reading
 * passes the bytes from ReadFileBytes to DecodeBmp, which takes the header fields in file order
 * through a ByteReader, rejects what it does not handle, and only then sizes and fills the image.
 * Writing runs the other way: WriteBmp has EncodeBmp build the whole file in memory before the
 * disk is touched. Both directions share PaddedRowBytes, because a stored row can be longer than a
 * packed one.
 */
#include "platform/bmp_image.h"

#include "platform/file_bytes.h"

namespace {

// Rounds three bytes a pixel up to a multiple of 4: width 5 gives 15 + 3 = 18, masked to 16.
std::size_t PaddedRowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

bool KnownInfoHeaderSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> file, RgbImage* image) {
  *image = RgbImage{};
  ByteReader in(file);
  const std::uint8_t b = in.U8();
  const std::uint8_t m = in.U8();
  in.Skip(4 + 2 + 2);  // file size and the two reserved words
  const std::uint32_t pixelOffset = in.U32();
  const std::uint32_t infoSize = in.U32();
  const std::int32_t width = in.I32();
  const std::int32_t height = in.I32();
  const std::uint16_t planes = in.U16();
  const std::uint16_t bitsPerPixel = in.U16();
  const std::uint32_t compression = in.U32();
  // A file that ends inside the headers is caught here, since reads after the first failure give
  // 0.
  if (!in.Ok() || b != 'B' || m != 'M') return false;
  if (!KnownInfoHeaderSize(infoSize) || planes != 1 || bitsPerPixel != 24 || compression != 0) return false;
  // Bounding height before it is negated keeps -height in range, even for the lowest 32-bit value.
  if (width < 1 || width > kBmpMaxSide || height == 0 || height < -kBmpMaxSide || height > kBmpMaxSide)
    return false;
  const bool topDown = height < 0;
  const int rows = topDown ? -height : height;
  if (pixelOffset < kBmpFileHeaderSize + infoSize || pixelOffset > file.size()) return false;
  const std::size_t rowBytes = PaddedRowBytes(width);
  // The offset is already known to lie within the file, so the subtraction cannot wrap.
  if (rowBytes * static_cast<std::size_t>(rows) > file.size() - pixelOffset) return false;

  image->width = width;
  image->height = rows;
  const std::size_t packed = static_cast<std::size_t>(width) * 3;
  image->pixels.resize(packed * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* src = file.data() + pixelOffset + rowBytes * static_cast<std::size_t>(r);
    // A top-down file is flipped here: with 3 rows, stored row 0 goes to output row 2.
    const int outRow = topDown ? rows - 1 - r : r;
    std::uint8_t* dst = image->pixels.data() + packed * static_cast<std::size_t>(outRow);
    for (std::size_t i = 0; i < packed; i += 3) {
      dst[i] = src[i + 2];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i];
    }
  }
  return true;
}

bool ReadBmpFile(const char* path, RgbImage* image) {
  *image = RgbImage{};
  std::vector<std::uint8_t> bytes;
  return ReadFileBytes(path, kBmpMaxFileSize, &bytes) && DecodeBmp(bytes, image);
}

std::vector<std::uint8_t> EncodeBmp(int width, int height, std::span<const std::uint8_t> bottomUpRgb) {
  if (width < 1 || width > kBmpMaxSide || height < 1 || height > kBmpMaxSide) return {};
  const std::size_t packed = static_cast<std::size_t>(width) * 3;
  if (bottomUpRgb.size() != packed * static_cast<std::size_t>(height)) return {};
  const std::size_t rowBytes = PaddedRowBytes(width);
  const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(height);
  const std::size_t headers = kBmpFileHeaderSize + kBmpInfoHeaderSize;
  ByteWriter out;
  out.U8('B');
  out.U8('M');
  out.U32(static_cast<std::uint32_t>(headers + dataBytes));
  out.U32(0);  // reserved
  out.U32(static_cast<std::uint32_t>(headers));
  out.U32(kBmpInfoHeaderSize);
  out.I32(width);
  out.I32(height);  // positive: bottom-up
  out.U16(1);       // planes
  out.U16(24);
  out.U32(0);  // no compression
  out.U32(static_cast<std::uint32_t>(dataBytes));
  out.I32(2835);  // 72 dots per inch, both ways
  out.I32(2835);
  out.U32(0);  // no palette
  out.U32(0);
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* src = bottomUpRgb.data() + packed * static_cast<std::size_t>(r);
    for (std::size_t i = 0; i < packed; i += 3) {
      out.U8(src[i + 2]);
      out.U8(src[i + 1]);
      out.U8(src[i]);
    }
    // Width 5 needs 16 - 15 = 1 zero byte.
    out.Zeros(rowBytes - packed);
  }
  return std::move(out.Result());
}

bool WriteBmp(const std::string& path, int width, int height, std::span<const std::uint8_t> bottomUpRgb) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(width, height, bottomUpRgb);
  // Empty bytes mean rejected arguments, so a file already at path is then left untouched.
  return !bytes.empty() && WriteFileBytes(path, bytes);
}
