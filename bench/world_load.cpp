// One LoadWorld of a generated race and one LoadGarage back, as the worker runs them: with the
// loading context current and glFinish before the clock stops, texture compression off, after
// the first load (textures, cars, city cars, street objects, garage). Run from the repository
// root under an X server (target on the reference machine: each below 1.5 s).
//
//   bench_world_load [--track=N] [google-benchmark options]
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/textures.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"

namespace {

int g_track = 7;

void BM_LoadWorld(benchmark::State& state) {
  for (auto _ : state) {
    LoadWorld(g_track);
    glFinish();
    state.PauseTiming();
    LoadGarage();
    glFinish();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_LoadGarage(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    LoadWorld(g_track);
    glFinish();
    state.ResumeTiming();
    LoadGarage();
    glFinish();
  }
}
BENCHMARK(BM_LoadGarage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

bool OpenContexts() {
  return PlatformStartVideo() && PlatformCreateMainWindow("world load", 64, 64, false) &&
         PlatformCreateMainContext() && PlatformCreateLoadWindow() && PlatformCreateLoadContext() &&
         PlatformMakeLoadContextCurrent(true);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--track=", 8) == 0) g_track = std::atoi(argv[i] + 8);
  benchmark::Initialize(&argc, argv);
  if (!std::filesystem::exists("base/world/models/qt.qt")) {
    std::fprintf(stderr, "No generated world in base/: run the build first, from the repository root.\n");
    return 1;
  }
  setenv("MARROWGATE_NO_MESSAGE_BOXES", "1", 1);
  if (!OpenContexts()) {
    std::fprintf(stderr, "No GL window: the benchmark needs an X server (DISPLAY).\n");
    return 1;
  }
  g_settings.textureCompression = 0;
  g_settings.soundOn = 0;
  g_settings.musicOn = 0;
  g_settings.cityTraffic = 2;
  g_extraVehicleCount = 4;
  g_netRole = NetRole::Offline;
  LoadFirstAssets();
  glFinish();
  g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  std::printf("track %d\n", g_track);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PlatformMakeLoadContextCurrent(false);
  PlatformDestroyMainWindow();
  PlatformStopVideo();
  return 0;
}
