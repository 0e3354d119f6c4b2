// The long race soak: scripts/soak.sh runs it once per race type.
//
//   race_soak [--minutes N] [--race-type circle|speedtrap|pursuit|chase|all] [--tracks 1,10,19]
//             [--fps N] [--cut SECONDS] [--stuck-limit SECONDS] [--data FOLDER]
//
// It prints a line per race and the totals, and ends with 0 only when no check failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "support/race_soak.h"

namespace {

bool ParseRaceTypes(const std::string& text, SoakOptions* options) {
  const struct {
    const char* name;
    RaceType type;
  } kTypes[] = {{"circle", RaceType::Circle},
                {"speedtrap", RaceType::SpeedTrap},
                {"pursuit", RaceType::Pursuit},
                {"chase", RaceType::Chase}};
  if (text == "all") return true;
  for (const auto& t : kTypes) {
    if (text == t.name) {
      options->raceTypes = {t.type};
      return true;
    }
  }
  return false;
}

bool ParseTracks(const std::string& text, SoakOptions* options) {
  options->tracks.clear();
  std::istringstream list(text);
  for (std::string item; std::getline(list, item, ',');) {
    char* end = nullptr;
    const long track = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || track < 1 || track > kCareerRaceCount) return false;
    options->tracks.push_back(static_cast<int>(track));
  }
  return !options->tracks.empty();
}

bool ParseNumber(const char* text, double low, double high, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
  *value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  options.data = "base";
  options.minutes = 30.0;
  options.printRaces = true;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    double number = 0.0;
    bool ok = value != nullptr;
    if (ok && flag == "--minutes") {
      ok = ParseNumber(value, 0.01, 100000.0, &options.minutes);
    } else if (ok && flag == "--race-type") {
      ok = ParseRaceTypes(value, &options);
    } else if (ok && flag == "--tracks") {
      ok = ParseTracks(value, &options);
    } else if (ok && flag == "--fps") {
      ok = ParseNumber(value, 10.0, 1000.0, &number);
      options.framesPerSecond = static_cast<int>(number);
    } else if (ok && flag == "--cut") {
      ok = ParseNumber(value, 0.0, 1e6, &options.raceCutSeconds);
    } else if (ok && flag == "--stuck-limit") {
      ok = ParseNumber(value, 1.0, 1e6, &options.stuckLimitSeconds);
    } else if (ok && flag == "--data") {
      options.data = value;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "race_soak: bad or missing value for %s (see the head of race_soak_main.cpp)\n", argv[i]);
      return 2;
    }
    ++i;
  }
  const SoakFigures figures = RunRaceSoak(options);
  const std::string description = DescribeSoak(figures);
  // The race lines went out as the races ended; the rest are the totals and the faults.
  std::printf("%s", description.substr(description.find("steps ")).c_str());
  return figures.faults.empty() ? 0 : 1;
}
