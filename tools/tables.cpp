// Small binary tables of base/: the car-lamp table optica.ini.
#include <cstring>

#include "tools/generator.h"
#include "tools/lamp_table.h"

std::vector<std::uint8_t> EncodeLampTable() {
  std::vector<std::uint8_t> bytes(kLampRows * 4 * 3 * 4, 0);
  for (int r = 0; r < kLampFamilies; ++r)
    for (int p = 0; p < 4; ++p)
      for (int c = 0; c < 3; ++c) {
        const float v = kLampPoints[r][p][c];
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        const std::size_t at = static_cast<std::size_t>(12 * r + 3 * p + c) * 4;
        for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(u >> (8 * b));
      }
  return bytes;
}

void AddTableJobs(JobList& jobs) {
  jobs.push_back({"optica.ini", [](JobResult& out) { AddFile(out, "optica.ini", EncodeLampTable()); }});
}
