#include "game/quick_race.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/hand_over.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "frontend/race_handover.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/career.h"
#include "race/race_flow.h"
#include "race/race_rules.h"
#include "render/frame_profile.h"
#include "render/race_scene.h"
#include "render/route_map.h"

namespace {

enum class QuickRacePhase { None, Requested, Loading, Racing };

QuickRaceRequest g_request;
QuickRacePhase g_phase = QuickRacePhase::None;
std::uint64_t g_lastFrameNs = 0;
std::vector<double> g_frameMs;
std::string g_timesPath;  // where every race frame's time goes at the end, when asked
std::int32_t g_finishRaceSteps = 0;  // set before the worker starts, then only read
std::int32_t g_finishStepCount = 0;  // worker thread only
std::string g_referencePath;  // where the full-screen pass times go at the end, when asked
std::vector<double> g_referenceMs;
std::string g_profilePath;  // where the pass times go at the end, when asked
std::vector<std::vector<double>> g_profileRows;  // per frame: its time, then each pass's

constexpr int kReferenceEvery = 10;  // race frames between two measurements of the yardstick
constexpr int kReferencePasses = 3;  // passes per measurement, each timed on its own

void RequestRace() {
  const std::int32_t track = g_request.track;
  g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  g_career.quickRaceTrack = track;
  const std::int32_t type = g_career.raceTypeBySlot[track - 1];  // the table is indexed by track - 1
  // Quick races are never Chase races; the career's table is trusted only for the other types.
  g_career.raceType = type >= 0 && type < static_cast<std::int32_t>(RaceType::Chase)
                          ? type
                          : static_cast<std::int32_t>(RaceType::Circle);
  g_loadStage = LoadStage::RaceRequested;
  g_requestedScreen = ScreenId::LoadingRace;
  g_shownScreen = ScreenId::LoadingRace;
}

// The file of a variable, or null (with a line on stderr) when it cannot be written.
std::FILE* OpenOutput(const char* variable, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) std::fprintf(stderr, "%s: cannot write %s\n", variable, path.c_str());
  return file;
}

void WriteValues(const char* variable, const std::string& path, const std::vector<double>& values) {
  if (path.empty()) return;
  std::FILE* file = OpenOutput(variable, path);
  if (!file) return;
  for (double ms : values) std::fprintf(file, "%.3f\n", ms);
  std::fclose(file);
}

// The profile's columns of the drawing thread's own processor time are named by this and the
// pass, after the passes' own columns.
constexpr const char* kProfileCpuPrefix = "cpu: ";

void WriteProfile() {
  if (g_profilePath.empty()) return;
  std::FILE* file = OpenOutput("MARROWGATE_QUICK_RACE_PROFILE", g_profilePath);
  if (!file) return;
  std::fputs("frame", file);
  for (int i = 0; i < kFrameSectionCount; ++i) std::fprintf(file, "\t%s", FrameSectionName(static_cast<FrameSection>(i)));
  for (int i = 0; i < kFrameSectionCount; ++i)
    std::fprintf(file, "\t%s%s", kProfileCpuPrefix, FrameSectionName(static_cast<FrameSection>(i)));
  std::fputc('\n', file);
  for (const std::vector<double>& row : g_profileRows) {
    for (std::size_t i = 0; i < row.size(); ++i) std::fprintf(file, i == 0 ? "%.3f" : "\t%.3f", row[i]);
    std::fputc('\n', file);
  }
  std::fclose(file);
}

// The frame's time and the times of its passes, as the profile measured them.
void KeepProfileRow(double frameMs) {
  std::vector<double> row{frameMs};
  const double* sections = FrameSectionMilliseconds();
  row.insert(row.end(), sections, sections + kFrameSectionCount);
  const double* cpu = FrameSectionCpuMilliseconds();
  row.insert(row.end(), cpu, cpu + kFrameSectionCount);
  g_profileRows.push_back(std::move(row));
}

// The yardstick between two frames, at the size of the scene's targets; the next frame is timed
// from its end.
void MeasureReference() {
  for (int i = 0; i < kReferencePasses; ++i)
    g_referenceMs.push_back(MeasureFullScreenPassMs(g_settings.width, g_settings.height));
  g_lastFrameNs = PlatformNanoseconds();
}

void TimeRaceFrame() {
  const std::uint64_t now = PlatformNanoseconds();
  if (g_lastFrameNs != 0) {
    g_frameMs.push_back(static_cast<double>(now - g_lastFrameNs) / 1e6);
    if (g_frameProfileOn) KeepProfileRow(g_frameMs.back());
  }
  g_lastFrameNs = now;
  if (g_request.frameLimit > 0 && static_cast<std::int32_t>(g_frameMs.size()) >= g_request.frameLimit) {
    const FrameTimeFigures figures = SummariseFrameTimes(g_frameMs);
    std::fprintf(stderr, "Race frames: %zu, median %.2f ms, 95th percentile %.2f ms\n", g_frameMs.size(),
                 figures.medianMs, figures.p95Ms);
    WriteValues("MARROWGATE_QUICK_RACE_TIMES", g_timesPath, g_frameMs);
    WriteValues("MARROWGATE_QUICK_RACE_REFERENCE", g_referencePath, g_referenceMs);
    WriteProfile();
    g_frameProfileOn = false;
    g_quitRequested = 1;
    g_request.frameLimit = 0;
    return;
  }
  if (!g_referencePath.empty() && g_frameMs.size() % kReferenceEvery == 0) MeasureReference();
}

}  // namespace

std::int32_t ParseBoundedNumber(const char* name, const char* text, long low, long high) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) {
    std::fprintf(stderr, "%s: \"%s\" is not a number from %ld to %ld; ignored.\n", name, text, low, high);
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

QuickRaceRequest ParseQuickRaceRequest(const char* track, const char* frames) {
  QuickRaceRequest request;
  request.track = ParseBoundedNumber("MARROWGATE_QUICK_RACE", track, 1, kQuickRaceTrackCount);
  if (request.track != 0) request.frameLimit = ParseBoundedNumber("MARROWGATE_QUICK_RACE_FRAMES", frames, 1, 1000000);
  return request;
}

void ReadQuickRaceRequest() {
  g_request = ParseQuickRaceRequest(std::getenv("MARROWGATE_QUICK_RACE"), std::getenv("MARROWGATE_QUICK_RACE_FRAMES"));
  g_phase = g_request.track != 0 ? QuickRacePhase::Requested : QuickRacePhase::None;
  g_frameMs.clear();
  const auto text = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  g_timesPath = text("MARROWGATE_QUICK_RACE_TIMES");
  g_referencePath = text("MARROWGATE_QUICK_RACE_REFERENCE");
  g_profilePath = text("MARROWGATE_QUICK_RACE_PROFILE");
  g_referenceMs.clear();
  g_profileRows.clear();
  g_frameProfileOn = g_request.frameLimit > 0 && !g_profilePath.empty();
  g_raceFrameSavings = !(g_request.frameLimit > 0 && text("MARROWGATE_QUICK_RACE_SAVINGS") == "0");
  if (g_request.frameLimit > 0) g_frameMs.reserve(static_cast<std::size_t>(g_request.frameLimit));
  g_finishRaceSteps = ParseFinishRaceSteps(std::getenv("MARROWGATE_FINISH_RACE"));
  g_finishStepCount = 0;
}

std::int32_t ParseFinishRaceSteps(const char* steps) {
  return ParseBoundedNumber("MARROWGATE_FINISH_RACE", steps, 1, 1000000);
}

void ServeFinishRaceRequest() {
  if (g_finishRaceSteps <= 0) return;
  if (g_raceOver || g_raceHeld) {
    g_finishStepCount = 0;
    return;
  }
  if (++g_finishStepCount < g_finishRaceSteps) return;
  g_finishStepCount = 0;
  FinishRaceAhead();
}

void FinishRaceAhead() {
  Car& player = g_cars[0];
  float leader = 0.0f;
  for (int slot = 1; slot < kRaceCarCount; ++slot) leader = std::max(leader, g_cars[slot].progress.Get());
  player.progress = std::max(player.progress.Get(), leader + 8.0f);  // two seconds ahead
  player.place = PlaceFromProgress(player);  // the wheel step may not run again before the result
  player.lap = g_lapCount.Get();
  if (TimeTotal(player.bestMinutes, player.bestSeconds, player.bestHundredths) <= 0.0f) {
    player.bestMinutes = player.raceMinutes.Get();
    player.bestSeconds = player.raceSeconds.Get();
    player.bestHundredths = player.raceHundredths.Get();
  }
  EndRace();
}

void ServeQuickRaceRequest() {
  switch (g_phase) {
    case QuickRacePhase::None: return;
    case QuickRacePhase::Requested:
      if (g_introLoading.Load()) return;
      RequestRace();
      g_phase = QuickRacePhase::Loading;
      return;
    case QuickRacePhase::Loading:
      // The loading screen starts the race once the worker has loaded it, as for a race chosen in
      // the menus; whichever of the two sees the answer first starts it.
      if (g_shownScreen.Load() != ScreenId::Race) {
        if (!RaceLoadReady()) return;
        RenderRouteMap();
        StartLoadedRace();
      }
      g_phase = QuickRacePhase::Racing;
      return;
    case QuickRacePhase::Racing:
      if (g_shownScreen.Load() == ScreenId::Race) TimeRaceFrame();
      return;
  }
}

FrameTimeFigures SummariseFrameTimes(std::vector<double> milliseconds) {
  FrameTimeFigures figures;
  if (milliseconds.empty()) return figures;
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::size_t n = milliseconds.size();
  figures.medianMs = n % 2 == 1 ? milliseconds[n / 2] : 0.5 * (milliseconds[n / 2 - 1] + milliseconds[n / 2]);
  // Nearest rank: the smallest value with at least 95 % of the values at or below it.
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
  figures.p95Ms = milliseconds[std::max<std::size_t>(rank, 1) - 1];
  return figures;
}
