#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/data_files.h"
#include "fuzz_check.h"

// Whatever the text, the parser ends, a short text leaves the table untouched, and a table it
// fills formats and parses back bit for bit (any not-a-number as a not-a-number).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FontWidths widths;
  for (float& w : widths) w = -7.0f;
  if (!ParseFontWidths({reinterpret_cast<const char*>(data), size}, widths)) {
    for (float w : widths) FUZZ_CHECK(w == -7.0f);
    return 0;
  }
  FontWidths again;
  FUZZ_CHECK(ParseFontWidths(FormatFontWidths(widths), again));
  for (int i = 0; i < kFontGlyphCount; ++i)
    FUZZ_CHECK(std::isnan(widths[i]) ? std::isnan(again[i]) : std::memcmp(&widths[i], &again[i], sizeof(float)) == 0);
  return 0;
}
