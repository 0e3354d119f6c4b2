#include <cstddef>
#include <cstdint>

#include "core/tga_image.h"
#include "fuzz_check.h"

// Whatever the bytes, the reader either rejects them or gives an image that writes and reads
// back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TgaImage image;
  if (!DecodeTga({data, size}, &image)) {
    FUZZ_CHECK(image.pixels.empty() && image.width == 0);
    return 0;
  }
  FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
                                        static_cast<std::size_t>(image.components));
  TgaImage again;
  FUZZ_CHECK(DecodeTga(EncodeTga(image.width, image.height, image.components, image.pixels), &again));
  FUZZ_CHECK(again.pixels == image.pixels);
  return 0;
}
