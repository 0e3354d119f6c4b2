#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/data_files.h"
#include "fuzz_check.h"

// Whatever the bytes, a short file leaves the table untouched and a full one writes back the
// same 864 bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OpticaTable table;
  std::memset(table, 0x5A, sizeof table);
  if (!DecodeOptica({data, size}, table)) {
    FUZZ_CHECK(size < kOpticaFileSize);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(table);
    for (std::size_t i = 0; i < sizeof table; ++i) FUZZ_CHECK(raw[i] == 0x5A);
    return 0;
  }
  FUZZ_CHECK(std::memcmp(EncodeOptica(table).data(), data, kOpticaFileSize) == 0);
  return 0;
}
