#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/world_quadtree.h"
#include "fuzz_check.h"

// The first five bytes give the models' group counts (0..7); the rest is the cell file. Whatever
// the bytes, a file that reads gives 1024 cells shaped by those counts, and writing its cells
// back gives a file of the same length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kWorldLayerCount) return 0;
  WorldGroupCounts groups{};
  for (int m = 0; m < kWorldLayerCount; ++m) groups[static_cast<std::size_t>(m)] = data[m] & 7;
  const std::span<const std::uint8_t> file(data + kWorldLayerCount, size - kWorldLayerCount);
  std::vector<QuadCell> cells;
  if (!DecodeQuadCells(file, groups, &cells)) {
    FUZZ_CHECK(cells.empty());
    return 0;
  }
  FUZZ_CHECK(cells.size() == static_cast<std::size_t>(kQuadCellCount));
  for (const QuadCell& c : cells)
    for (int m = 0; m < kWorldLayerCount; ++m)
      FUZZ_CHECK(c.lists[static_cast<std::size_t>(m)].size() == static_cast<std::size_t>(groups[static_cast<std::size_t>(m)]));
  std::int32_t last = 0;
  std::memcpy(&last, file.data(), 4);
  const std::vector<std::uint8_t> again = EncodeQuadCells(std::span(cells).first(static_cast<std::size_t>(last) + 1));
  FUZZ_CHECK(again.size() == file.size());
  return 0;
}
