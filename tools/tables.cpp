// Small binary tables of base/: the car-lamp table optica.ini.
#include "core/data_files.h"
#include "tools/generator.h"
#include "tools/lamp_table.h"

// Copies kLampPoints, four points of three values for each lamp family, into a zeroed OpticaTable,
// encodes it, and queues the result as the job that adds optica.ini.
std::vector<std::uint8_t> EncodeLampTable() {
  OpticaTable table = {};
  for (int r = 0; r < kLampFamilies; ++r)
    for (int p = 0; p < 4; ++p)
      for (int c = 0; c < 3; ++c) table[r][p][c] = kLampPoints[r][p][c];
  return EncodeOptica(table);
}

void AddTableJobs(JobList& jobs) {
  jobs.push_back({"optica.ini", [](JobResult& out) { AddFile(out, "optica.ini", EncodeLampTable()); }});
}
