/*
 * Checks the TGA encoder and decoder on byte vectors, without GL. A patterned image is encoded,
 * its header is compared byte by byte, and decoding must give the same pixels back. Spoiled copies
 * of a good file must be refused and leave the image empty. The file functions are tried only on
 * paths that cannot be opened.
 */
#include "core/tga_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pixels whose bytes all differ, so any swap or shift shows.
Bytes Pattern(int width, int height, int components) {
  Bytes p(static_cast<std::size_t>(width * height * components));
  // The bytes run 3, 10, 17 and so on. As 7 is odd, none repeats within the first 256, which
  // covers the images whose pixels are compared.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(7 * i + 3);
  return p;
}

TEST(Tga, RoundTripKeepsSizeComponentsAndRowOrder) {
  for (int components : {3, 4}) {
    SCOPED_TRACE(components);
    // Width and height differ so that exchanging them would show in the header and in the decoded
    // size.
    const Bytes pixels = Pattern(3, 2, components);
    const Bytes file = EncodeTga(3, 2, components, pixels);
    ASSERT_EQ(file.size(), kTgaHeaderSize + pixels.size());
    // The exact header, then blue-green-red(-alpha) in the file.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), Bytes(std::begin(kTgaHeaderStart), std::end(kTgaHeaderStart)));
    // Bytes 12 and 14 are the low halves of the 16-bit width and height.
    EXPECT_EQ(file[12], 3);
    EXPECT_EQ(file[14], 2);
    EXPECT_EQ(file[16], components * 8);
    // The low bits of the descriptor give the number of alpha bits per pixel, 8 for a 32-bit file.
    EXPECT_EQ(file[17], components == 4 ? 0x08 : 0x00);
    // The first pixel is 3, 10, 17 in memory, so the file holds 17 at byte 18 and 3 at byte 20.
    EXPECT_EQ(file[18], pixels[2]);
    EXPECT_EQ(file[20], pixels[0]);

    TgaImage image;
    ASSERT_TRUE(DecodeTga(file, &image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.components, components);
    EXPECT_EQ(image.pixels, pixels);  // first stored row first: the bottom row
  }
}

TEST(Tga, DescriptorAndTrailingBytesAreIgnored) {
  const Bytes pixels = Pattern(2, 2, 4);
  Bytes file = EncodeTga(2, 2, 4, pixels);
  file[17] = 0x28;  // top-left origin: still read as bottom-up, so the picture comes out upside down
  // The image ends at byte 18 + 16 = 34. Extra bytes after that are accepted, while a file that is
  // too short is not.
  file.insert(file.end(), {1, 2, 3, 4, 5});
  TgaImage image;
  ASSERT_TRUE(DecodeTga(file, &image));
  EXPECT_EQ(image.pixels, pixels);
}

TEST(Tga, MalformedFilesAreRejected) {
  // The good file has 18 header bytes and 24 pixel bytes. Each case damages its own copy in one
  // respect, so a refusal can be traced to that change.
  const Bytes good = EncodeTga(4, 2, 3, Pattern(4, 2, 3));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // The shortened files end at or between header fields. The huge size asks for 65535 x 65535 x 3
  // bytes, about 12.9 billion, which does not fit in 32 bits, from a file with 24 pixel bytes.
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }},
      {"inside the fixed start", [](Bytes& f) { f.resize(11); }},
      {"after the fixed start", [](Bytes& f) { f.resize(12); }},
      {"inside the size fields", [](Bytes& f) { f.resize(15); }},
      {"without the descriptor", [](Bytes& f) { f.resize(17); }},
      {"header only", [](Bytes& f) { f.resize(18); }},
      {"one pixel byte short", [](Bytes& f) { f.pop_back(); }},
      {"identification field", [](Bytes& f) { f[0] = 4; }},
      {"colour map", [](Bytes& f) { f[1] = 1; }},
      {"run-length encoded", [](Bytes& f) { f[2] = 10; }},
      {"grey scale", [](Bytes& f) { f[2] = 3; }},
      {"colour-map fields", [](Bytes& f) { f[5] = 8; }},
      {"origin x", [](Bytes& f) { f[8] = 1; }},
      {"origin y", [](Bytes& f) { f[11] = 1; }},
      {"zero width", [](Bytes& f) { f[12] = f[13] = 0; }},
      {"zero height", [](Bytes& f) { f[14] = f[15] = 0; }},
      {"huge size", [](Bytes& f) { f[12] = f[13] = f[14] = f[15] = 0xFF; }},
      {"8 bits", [](Bytes& f) { f[16] = 8; }},
      {"16 bits", [](Bytes& f) { f[16] = 16; }},
      {"15 bits", [](Bytes& f) { f[16] = 15; }},
      {"0 bits", [](Bytes& f) { f[16] = 0; }},
      {"33 bits", [](Bytes& f) { f[16] = 33; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = good;
    c.spoil(file);
    TgaImage image;
    // A stale width shows that a failed decode clears the image instead of leaving the old values.
    image.width = 99;
    EXPECT_FALSE(DecodeTga(file, &image));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.components, 0);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(Tga, EncoderRejectsWhatNoReaderTakes) {
  EXPECT_TRUE(EncodeTga(0, 2, 3, {}).empty());
  // 65536 is one more than the 16-bit width field can hold.
  EXPECT_TRUE(EncodeTga(65536, 1, 3, Pattern(65536, 1, 3)).empty());
  EXPECT_TRUE(EncodeTga(2, 2, 2, Pattern(2, 2, 2)).empty());
  // Four components were supplied for a three-component image: 16 bytes where 12 are needed.
  EXPECT_TRUE(EncodeTga(2, 2, 3, Pattern(2, 2, 4)).empty());
  EXPECT_FALSE(WriteTga("/nonexistent-folder/x.tga", 1, 1, 3, Pattern(1, 1, 3)));
}

TEST(Tga, MissingFileIsRejected) {
  TgaImage image;
  EXPECT_FALSE(ReadTgaFile("/nonexistent-folder/x.tga", &image));
  // A null path counts as a missing file.
  EXPECT_FALSE(ReadTgaFile(nullptr, &image));
}

}  // namespace
