// The street objects' share of a race step with a full table: 1000 objects of every kind along
// both kerbs of a 1500-unit street, the player's car passing them at 40 units a second so that
// objects keep waking ahead of it and going back to sleep behind it. One iteration is one race
// step of the objects: UpdateStreetObjects, the snapshot the step takes for the drawing and the
// frame's copy of it (the physics step itself is bench_physics_step's). Prints the median and
// the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/data_files.h"
#include "core/object_placement.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/street_objects.h"

namespace {

constexpr float kStartX = -750.0f;
constexpr float kSpacing = 3.0f;  // 500 objects a kerb
constexpr float kStepAdvance = 40.0f / 60.0f;

void SetUpRace() {
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.cityTraffic = 0;
  g_extraVehicleCount = 0;
  g_netRole = NetRole::Offline;
  for (int i = 0; i < 2; ++i) g_racePath[i].position = neV3::Make(kStartX + 10.0f * static_cast<float>(i + 1), 1.15f, 0);
  g_racePathLast = 1;
  SbmModel placement;
  placement.groups.resize(kStreetObjectKindCount);
  for (int n = 0; n < kStreetObjectCapacity; ++n) {
    const float x = kStartX + kSpacing * static_cast<float>(n / 2);
    const float z = n % 2 ? 9.0f : -9.0f;
    // The base, a point along the kerb, and one above the base.
    placement.vertices.push_back({{x, 0.0f, z}});
    placement.vertices.push_back({{x + 1.0f, 0.0f, z}});
    placement.vertices.push_back({{x, 1.0f, z}});
    ModelTriangle t;
    for (int c = 0; c < 3; ++c) t.vertexIndices[c] = static_cast<std::uint32_t>(placement.vertices.size() - 3 + c);
    placement.triangles.push_back(t);
    placement.groups[static_cast<std::size_t>(n % kStreetObjectKindCount)].triangleIndices.push_back(n);
  }
  PlaceStreetObjects(placement);
  InitPhysics();
}

void StreetObjectStep(benchmark::State& state) {
  SetUpRace();
  neRigidBody* player = g_cars[0].body;
  float x = kStartX;
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(state.max_iterations));
  int awake = 0;
  for (auto _ : state) {
    x = x > -kStartX ? kStartX : x + kStepAdvance;
    player->SetPos(neV3::Make(x, 1.0f, 3.0f));
    const auto start = std::chrono::steady_clock::now();
    UpdateStreetObjects();
    TakeStreetObjectSnapshot();
    TakeStreetObjectDrawCopy();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    awake = std::max(awake, static_cast<int>(g_streetObjectsDraw.awakeCount));
  }
  std::sort(samples.begin(), samples.end());
  state.counters["objects"] = g_streetObjectCount;
  state.counters["most_awake"] = awake;
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  neSimulator::DestroySimulator(g_simulator);
  g_simulator = nullptr;
}
BENCHMARK(StreetObjectStep)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
