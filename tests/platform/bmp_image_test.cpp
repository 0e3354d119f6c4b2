/*
 * Checks the BMP encoder and decoder against each other and against files patched by hand. The
 * tests encode a small made-up picture, change header fields or move bytes in the result, and
 * decode it again. In memory a picture has three bytes a pixel, red first, with the bottom row
 * first and no padding; in the file blue comes first and rows are padded to a multiple of four
 * bytes.
 */
#include "platform/bmp_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Neighbouring bytes differ, so swapped colours or rows show up. The first 0 comes at i = 51,
// where 256 wraps, past the 45 bytes of a 5 x 3 picture, so a pad byte there cannot be mistaken
// for a pixel.
Bytes Pattern(int width, int height) {
  Bytes p(static_cast<std::size_t>(width * height * 3));
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(5 * i + 1);
  return p;
}

// Copies the value in the host's byte order, which matches the file on little-endian machines. The
// offset is not checked: at + 4 must not pass the end of f.
void Put32(Bytes& f, std::size_t at, std::int32_t v) { std::memcpy(&f[at], &v, 4); }
void Put16(Bytes& f, std::size_t at, std::uint16_t v) { std::memcpy(&f[at], &v, 2); }

TEST(Bmp, RoundTripWithRowPadding) {
  // Width 5: 15 bytes a row in the picture, 16 in the file.
  const Bytes pixels = Pattern(5, 3);
  const Bytes file = EncodeBmp(5, 3, pixels);
  ASSERT_EQ(file.size(), 54u + 16u * 3u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(file[54], pixels[2]);  // blue first
  EXPECT_EQ(file[54 + 15], 0);     // the pad byte
  EXPECT_EQ(file[54 + 16], pixels[15 + 2]);

  RgbImage image;
  ASSERT_TRUE(DecodeBmp(file, &image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.pixels, pixels);
}

TEST(Bmp, TopDownFileComesOutBottomRowFirst) {
  const Bytes pixels = Pattern(4, 2);
  Bytes file = EncodeBmp(4, 2, pixels);
  // Swap the two stored rows and mark the file top-down: the same picture.
  std::swap_ranges(file.begin() + 54, file.begin() + 66, file.begin() + 66);
  // Offset 22 holds the height. The minus sign says the top row is stored first, so the decoder
  // must return 2 and reverse the rows.
  Put32(file, 22, -2);
  RgbImage image;
  ASSERT_TRUE(DecodeBmp(file, &image));
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, pixels);
}

TEST(Bmp, LongerInfoHeadersAndAPaletteGapAreRead) {
  const Bytes pixels = Pattern(2, 2);
  const Bytes plain = EncodeBmp(2, 2, pixels);
  Bytes file(plain.begin(), plain.begin() + 54);
  file.resize(14 + 124 + 8, 0);  // a version-5 info header and 8 bytes before the pixels
  // The pixels now start at 146 instead of 54; a decoder with a fixed offset would read header
  // zeros.
  Put32(file, 10, 14 + 124 + 8);
  Put32(file, 14, 124);
  file.insert(file.end(), plain.begin() + 54, plain.end());
  RgbImage image;
  ASSERT_TRUE(DecodeBmp(file, &image));
  EXPECT_EQ(image.pixels, pixels);
}

TEST(Bmp, MalformedFilesAreRejected) {
  // Two rows of 9 bytes padded to 12, after 54 header bytes, make 78. So even a pixel offset of 55
  // must fail: 55 + 24 = 79.
  const Bytes good = EncodeBmp(3, 2, Pattern(3, 2));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }},
      {"signature only", [](Bytes& f) { f.resize(2); }},
      {"file header only", [](Bytes& f) { f.resize(14); }},
      {"inside the info header", [](Bytes& f) { f.resize(30); }},
      {"headers only", [](Bytes& f) { f.resize(54); }},
      {"one pixel byte short", [](Bytes& f) { f.pop_back(); }},
      {"not BM", [](Bytes& f) { f[1] = 'A'; }},
      {"core header", [](Bytes& f) { Put32(f, 14, 12); }},
      {"unknown header size", [](Bytes& f) { Put32(f, 14, 41); }},
      {"header past the file", [](Bytes& f) { Put32(f, 14, 124); }},
      {"two planes", [](Bytes& f) { Put16(f, 26, 2); }},
      {"8 bits", [](Bytes& f) { Put16(f, 28, 8); }},
      {"32 bits", [](Bytes& f) { Put16(f, 28, 32); }},
      {"run-length", [](Bytes& f) { Put32(f, 30, 1); }},
      {"bit fields", [](Bytes& f) { Put32(f, 30, 3); }},
      {"zero width", [](Bytes& f) { Put32(f, 18, 0); }},
      {"negative width", [](Bytes& f) { Put32(f, 18, -3); }},
      {"huge width", [](Bytes& f) { Put32(f, 18, 0x7FFFFFFF); }},
      {"zero height", [](Bytes& f) { Put32(f, 22, 0); }},
      {"most negative height", [](Bytes& f) { Put32(f, 22, INT32_MIN); }},
      {"huge height", [](Bytes& f) { Put32(f, 22, 16385); }},
      {"offset inside the headers", [](Bytes& f) { Put32(f, 10, 53); }},
      {"offset past the end", [](Bytes& f) { Put32(f, 10, 0x7FFFFFF0); }},
      {"offset leaves the rows short", [](Bytes& f) { Put32(f, 10, 55); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = good;
    c.spoil(file);
    RgbImage image;
    EXPECT_FALSE(DecodeBmp(file, &image));
    // A decoder that stored the size before finishing its checks would fail here.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(Bmp, EncoderRejectsWhatNoReaderTakes) {
  EXPECT_TRUE(EncodeBmp(0, 1, {}).empty());
  EXPECT_TRUE(EncodeBmp(16385, 1, Pattern(16385, 1)).empty());
  // A 2 x 2 picture needs 12 bytes and gets 6.
  EXPECT_TRUE(EncodeBmp(2, 2, Pattern(2, 1)).empty());
  RgbImage image;
  EXPECT_FALSE(ReadBmpFile("/nonexistent-folder/x.bmp", &image));
}

}  // namespace
