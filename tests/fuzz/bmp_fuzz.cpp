#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/bmp_image.h"

// Whatever the bytes, the reader either rejects them or gives an image that writes and reads
// back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RgbImage image;
  if (!DecodeBmp({data, size}, &image)) {
    FUZZ_CHECK(image.pixels.empty() && image.width == 0);
    return 0;
  }
  FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
  RgbImage again;
  FUZZ_CHECK(DecodeBmp(EncodeBmp(image.width, image.height, image.pixels), &again));
  FUZZ_CHECK(again.pixels == image.pixels);
  return 0;
}
