#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data_files.h"
#include "fuzz_check.h"

// Whatever the bytes, a path that reads fits the table and writes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<PathPoint> points;
  if (!DecodeRacePath({data, size}, &points)) {
    FUZZ_CHECK(points.empty());
    return 0;
  }
  FUZZ_CHECK(!points.empty() && points.size() <= static_cast<std::size_t>(kRacePathCapacity));
  const std::vector<std::uint8_t> bytes = EncodeRacePath(points);
  FUZZ_CHECK(bytes.size() <= size && std::equal(bytes.begin(), bytes.end(), data));
  return 0;
}
