// marrowgate-datagen: writes every generated file of the data folder, then checks the folder with
// the game's own readers.
//   marrowgate-datagen [--out DIR] [--stamp FILE] [--preview FILE.png] [--vehicles FILE.png] [--threads N]
//                      [--check-only] [--city-views DIR] [--city-figures]
// --vehicles writes the turntable sheet of the cars and city cars;
// --city-views writes the city's review pictures (map, routes, street-level views) and stops;
// --city-figures prints the city's triangle, light and object counts after the checks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/checks.h"
#include "tools/checks_world.h"
#include "tools/generator.h"
#include "tools/type_faces.h"
#include "tools/vehicle_preview.h"
#include "tools/world_preview.h"

int main(int argc, char** argv) {
  std::string out = "base", stamp, preview, cityViews, vehicles;
  int threads = 0;
  bool checkOnly = false, cityFigures = false;
  std::string manifest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--out" && hasValue) out = argv[++i];
    else if (arg == "--stamp" && hasValue) stamp = argv[++i];
    else if (arg == "--preview" && hasValue) preview = argv[++i];
    else if (arg == "--vehicles" && hasValue) vehicles = argv[++i];
    else if (arg == "--threads" && hasValue) threads = std::atoi(argv[++i]);
    else if (arg == "--check-only") checkOnly = true;
    else if (arg == "--city-views" && hasValue) cityViews = argv[++i];
    else if (arg == "--city-figures") cityFigures = true;
    else {
      std::fprintf(stderr,
                   "usage: %s [--out DIR] [--stamp FILE] [--preview FILE.png] [--vehicles FILE.png] [--threads N]"
                   " [--check-only] [--city-views DIR] [--city-figures]\n",
                   argv[0]);
      return 2;
    }
  }

  if (!cityViews.empty()) {
    std::string error;
    if (!WriteCityViews(cityViews, &error)) {
      std::fprintf(stderr, "datagen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  if (!checkOnly) {
    std::string missing;
    if (!TypefacesAvailable(&missing)) {
      std::fprintf(stderr, "datagen: typeface missing: %s (install fonts-dejavu-core)\n", missing.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const JobList jobs = AllJobs();
    const std::vector<JobResult> results = RunJobs(jobs, threads);
    bool failed = false;
    for (std::size_t i = 0; i < results.size(); ++i)
      for (const std::string& e : results[i].errors) {
        std::fprintf(stderr, "datagen: %s: %s\n", jobs[i].name.c_str(), e.c_str());
        failed = true;
      }
    if (failed) return 1;
    std::string error;
    if (!WriteResults(out, results, &error)) {
      std::fprintf(stderr, "datagen: %s\n", error.c_str());
      return 1;
    }
    if (!preview.empty() && !WriteContactSheet(preview, results)) {
      std::fprintf(stderr, "datagen: cannot write the contact sheet %s\n", preview.c_str());
      return 1;
    }
    if (!vehicles.empty() && !WriteVehicleSheet(vehicles, results)) {
      std::fprintf(stderr, "datagen: cannot write the vehicle sheet %s\n", vehicles.c_str());
      return 1;
    }
    std::size_t files = 0, bytes = 0;
    for (const JobResult& r : results)
      for (const GeneratedFile& f : r.files) {
        ++files;
        bytes += f.bytes.size();
      }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("datagen: %zu files, %.1f MB in %.1f s\n", files, bytes / 1048576.0, seconds);
    manifest = Manifest(results);
  }

  const std::vector<std::string> problems = CheckDataFolder(out);
  for (const std::string& p : problems) std::fprintf(stderr, "datagen check: %s\n", p.c_str());
  if (!problems.empty()) return 1;
  WorldFigures figures;
  if (cityFigures && MeasureWorld(out, &figures)) std::printf("datagen: %s\n", DescribeWorld(figures).c_str());
  // The manifest is the build's stamp: written only once the folder has passed its checks.
  if (!stamp.empty() && !manifest.empty()) {
    std::ofstream s(stamp, std::ios::binary);
    s << manifest;
    if (!s) {
      std::fprintf(stderr, "datagen: cannot write %s\n", stamp.c_str());
      return 1;
    }
  }
  return 0;
}
