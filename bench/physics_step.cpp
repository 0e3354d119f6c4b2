// One StepPhysics of a race on a city-sized terrain: four racing cars on their own wheels driving
// down a street (the player's with the throttle held, through its whole driver update and the
// race rules), four city cars driving the lanes, and 30 woken street-object bodies along the
// kerbs, a third of them knocked over. Prints the median and the 99th percentile of the step time
// (targets on the reference machine: 0.4 ms and 1.5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "race/street_objects.h"

namespace {

// A city of 1500 x 1500 on a street grid: flat ground in 25 x 25 quads (streets, pavements and
// yards), and on every block between the streets (20 wide, every 75 units) a building whose
// facades are modelled in bays and storeys: 56 000 triangles, near the 65 535 a model file holds.
struct CityMesh {
  std::vector<float> positions;
  std::vector<std::uint32_t> corners;

  std::uint32_t Vertex(float x, float y, float z) {
    positions.insert(positions.end(), {x, y, z});
    return static_cast<std::uint32_t>(positions.size() / 3 - 1);
  }
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    corners.insert(corners.end(), {a, b, c, a, c, d});
  }
  s32 TriangleCount() const { return static_cast<s32>(corners.size() / 3); }
  s32 VertexCount() const { return static_cast<s32>(positions.size() / 3); }
};

constexpr float kHalfSize = 750.0f;
constexpr int kGroundCells = 60;
constexpr float kBlockPitch = 75.0f;
constexpr float kStreetWidth = 20.0f;
constexpr int kFacadeBays = 5;
constexpr int kFacadeStoreys = 3;

CityMesh MakeCity() {
  CityMesh city;
  const float cell = 2 * kHalfSize / kGroundCells;
  const int row = kGroundCells + 1;
  for (int i = 0; i <= kGroundCells; ++i)
    for (int j = 0; j <= kGroundCells; ++j)
      city.Vertex(-kHalfSize + cell * static_cast<float>(i), 0.0f, -kHalfSize + cell * static_cast<float>(j));
  for (int i = 0; i < kGroundCells; ++i)
    for (int j = 0; j < kGroundCells; ++j) {
      const auto v = static_cast<std::uint32_t>(i * row + j);
      city.Quad(v, v + 1, v + static_cast<std::uint32_t>(row) + 1, v + static_cast<std::uint32_t>(row));
    }
  const int blocks = static_cast<int>(2 * kHalfSize / kBlockPitch);
  for (int bx = 0; bx < blocks; ++bx)
    for (int bz = 0; bz < blocks; ++bz) {
      const float x0 = -kHalfSize + kBlockPitch * static_cast<float>(bx) + kStreetWidth * 0.5f + 3.0f;
      const float z0 = -kHalfSize + kBlockPitch * static_cast<float>(bz) + kStreetWidth * 0.5f + 3.0f;
      const float x1 = x0 + kBlockPitch - kStreetWidth - 6.0f, z1 = z0 + kBlockPitch - kStreetWidth - 6.0f;
      const float h = 12.0f + static_cast<float>((bx * 7 + bz * 13) % 5) * 6.0f;
      auto wall = [&](float ax, float az, float cx, float cz) {
        std::uint32_t grid[kFacadeBays + 1][kFacadeStoreys + 1];
        for (int u = 0; u <= kFacadeBays; ++u)
          for (int w = 0; w <= kFacadeStoreys; ++w) {
            const float f = static_cast<float>(u) / kFacadeBays;
            grid[u][w] =
                city.Vertex(ax + (cx - ax) * f, h * static_cast<float>(w) / kFacadeStoreys, az + (cz - az) * f);
          }
        for (int u = 0; u < kFacadeBays; ++u)
          for (int w = 0; w < kFacadeStoreys; ++w)
            city.Quad(grid[u][w], grid[u + 1][w], grid[u + 1][w + 1], grid[u][w + 1]);
      };
      wall(x0, z0, x1, z0);
      wall(x1, z0, x1, z1);
      wall(x1, z1, x0, z1);
      wall(x0, z1, x0, z0);
      city.Quad(city.Vertex(x0, h, z0), city.Vertex(x1, h, z0), city.Vertex(x1, h, z1), city.Vertex(x0, h, z1));
    }
  return city;
}

// A woken street-object body standing weightless on the kerb, or a knocked one lying with gravity.
void StreetObjectBody(neSimulator* world, int id, neV3 pos, bool knocked) {
  neRigidBody* b = world->CreateRigidBody();
  neGeometry* g = b->AddGeometry();
  const neV3 size = knocked ? neV3::Make(2.4f, 1.7f, 1.7f) : neV3::Make(0.25f, 5.0f, 0.25f);
  g->SetBoxSize(size);
  g->SetMaterialIndex(static_cast<s32>(PhysicsMaterial::StreetObject));
  b->UpdateBoundingInfo();
  b->SetInertiaTensor(neBoxInertiaTensor(size, 8));
  b->SetMass(8);
  b->SetSleepingParameter(0);
  b->SetUserData(static_cast<std::uintptr_t>(id) * 10);
  b->GravityEnable(knocked);
  pos[1] = size[1] * 0.5f;
  b->SetPos(pos);
  neM3 heading;
  heading.RotateXYZ(neV3::Make(0, 0.37f * static_cast<float>(id), 0));
  b->SetRotation(heading);
  g_streetObjects[id].soundTimer = 10.0f;
}

constexpr float kStartX = -600.0f;
constexpr float kEndX = 600.0f;
constexpr float kCarSpeed = 30.0f;

constexpr float kPathSpacing = 7.0f;
constexpr int kCheckpointEvery = 30;

// The player's car starts its race again, as after a new race set-up.
void RestartPlayerRace() {
  Car& player = g_cars[0];
  player.lap = 0;
  player.nextCheckpoint = 0;
  player.checkpointsPassed = 0;
  player.pathIndex = 0;
  player.pathPoint = 0;
  player.pathFraction = 0;
  player.progress = 0;
}

void SetUpRace() {
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.cityTraffic = 2;
  g_extraVehicleCount = 4;
  g_netRole = NetRole::Offline;
  g_streetObjectCount = 0;
  g_raceHeld = 0;
  g_raceOver = 0;
  g_carRatingAccel = 0.75f;
  // The race path runs down the street z = 0, one point every 7 units, a checkpoint every 30;
  // the cars line up on the grid behind point 0.
  int last = 0;
  for (float x = kStartX + 20; x < kEndX + 20; x += kPathSpacing, ++last) {
    g_racePath[last].position = neV3::Make(x, 1.15f, 0);
    g_racePath[last].kind = last % kCheckpointEvery == 0 ? 1 : 0;
  }
  g_racePathLast = last - 1;
  InitPhysics();
  const CityMesh city = MakeCity();
  BuildTerrainFromTriangles(g_simulator, city.positions.data(), city.VertexCount(), city.corners.data(),
                            city.TriangleCount());
  for (int i = 0; i < kRaceCarCount; ++i) {
    neV3 p = g_cars[i].body->GetPos();
    p[1] = 1.0f;
    g_cars[i].body->SetPos(p);
    g_cars[i].body->SetVelocity(neV3::Make(kCarSpeed, 0, 0));
    // The computer drivers are not written yet either: the opponents keep a steady drive force.
    if (i > 0) g_cars[i].driveForce = 90.0f;
  }
  // The player drives with the throttle down.
  g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::Accel)]] = 1;
  for (int k = 0; k < kCityCarCount; ++k) {
    // In the traffic lanes beside the racing line, two driving each way.
    CityCar& car = g_cityCars[k];
    const int f = 30 + 9 * k, step = k % 2 ? -1 : 1;
    car.direction = k % 2;
    const neV3 start = CityLanePoint(f, f - step);
    car.Place(start, V3Normalized(CityLanePoint(f + step, f) - start));
    car.pathIndex = f + step;
  }
  g_streetObjectCount = 30;
  for (int n = 0; n < 30; ++n) {
    const float x = kStartX + 40.0f + 12.0f * static_cast<float>(n);
    StreetObjectBody(g_simulator, n, neV3::Make(x, 0, n % 2 ? 9.0f : -9.0f), n % 3 == 0);
  }
  g_previousPhysicsStep = 0;
  g_stepSeconds = 1.0f / 60.0f;
  g_timeScale = 100.0f / 60.0f;
}

// Cars that reach the end of the street start again at its beginning.
void KeepCarsOnTheStreet() {
  for (int i = 0; i < kRaceCarCount; ++i) {
    neV3 p = g_cars[i].body->GetPos();
    if (p[0] < kEndX && p[1] > -5.0f) continue;
    p[0] = kStartX;
    p[1] = 1.0f;
    p[2] = i % 2 ? -3.0f : 3.0f;
    g_cars[i].body->SetPos(p);
    g_cars[i].body->SetVelocity(neV3::Make(kCarSpeed, 0, 0));
    g_cars[i].body->SetAngularMomentum(neV3::Make(0, 0, 0));
    g_cars[i].body->SetRotation(g_cars[i].startRotation);
    if (i == 0) RestartPlayerRace();
  }
}

void StepPhysicsOnACity(benchmark::State& state) {
  SetUpRace();
  for (int i = 0; i < 120; ++i) StepPhysics();  // let the contacts form
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    KeepCarsOnTheStreet();
    const auto start = std::chrono::steady_clock::now();
    StepPhysics();
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(samples.begin(), samples.end());

  // What the player's car did: it should be in top gear at its top speed, upright.
  state.counters["player_gear"] = g_cars[0].gear.Get();
  state.counters["player_speed"] = g_cars[0].speed;
  state.counters["player_upright"] = g_cars[0].body->GetRotationM3()[1][1];
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  state.counters["triangles"] = g_simulator->GetTerrainTriangleCount();
  neSimulator::DestroySimulator(g_simulator);
  g_simulator = nullptr;
}
BENCHMARK(StepPhysicsOnACity)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
