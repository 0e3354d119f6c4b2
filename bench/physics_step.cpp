// One StepPhysics of a race on a city-sized terrain, 60 race steps a second: four racing cars on
// their own wheels round a closed route through the city, the player's with the accelerator held
// and the steering keys pressed to keep its line (through its whole driver update and the race
// rules), the three rivals in the hands of the computer drivers, four city cars in the traffic
// lanes kept near the player by the traffic management, and 30 woken street-object bodies along
// the kerbs, a third of them knocked over. Prints the median and the 99th percentile of the step
// time (targets on the reference machine: 0.4 ms and 1.5 ms), also in processor time, which a
// busy shared machine disturbs less, with counters that show the scene happened: the player in
// top gear near top speed, every car moving. When they show otherwise the benchmark fails:
// figures from another scene than this one say nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/vector_math.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "race/street_objects.h"

namespace {

// [SECTION] The route: an oval of two straights down the streets z = 300 and z = -300 joined by
// half circles, driven anticlockwise seen from above (left turns).

constexpr float kHalfStraight = 375.0f;
constexpr float kStraightZ = 300.0f;
constexpr float kBendRadius = kStraightZ;
constexpr float kPi = 3.14159265f;
constexpr float kRouteLength = 4 * kHalfStraight + 2 * kPi * kBendRadius;
constexpr int kPathPoints = 483;  // about 7 units apart
constexpr int kCheckpointEvery = 30;

// The route's centre line at distance s from its start, the start of the straight z = 300.
neV3 RoutePoint(float s) {
  s = std::fmod(std::fmod(s, kRouteLength) + kRouteLength, kRouteLength);
  const float straight = 2 * kHalfStraight, bend = kPi * kBendRadius;
  if (s < straight) return neV3::Make(-kHalfStraight + s, 0, kStraightZ);
  s -= straight;
  if (s < bend) {
    const float a = s / kBendRadius;
    return neV3::Make(kHalfStraight + kBendRadius * std::sin(a), 0, kBendRadius * std::cos(a));
  }
  s -= bend;
  if (s < straight) return neV3::Make(kHalfStraight - s, 0, -kStraightZ);
  const float a = (s - straight) / kBendRadius;
  return neV3::Make(-kHalfStraight - kBendRadius * std::sin(a), 0, -kBendRadius * std::cos(a));
}

// Right of the way along d, in the ground plane (a vehicle's +z).
neV3 RightOf(neV3 d) { return V3Normalized(neV3::Make(-d[2], 0, d[0])); }

// [SECTION] The city: 1500 x 1500 of flat ground in 25 x 25 quads, and a street grid (30 wide,
// every 75 units) with a building on every block the route leaves standing, its facades modelled
// in bays and storeys: about 50 000 triangles, near the 65 535 a model file holds.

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
constexpr float kStreetWidth = 30.0f;
constexpr float kPavement = 3.0f;
constexpr float kRouteClearance = 17.0f;  // from the centre line to any building, also in the bends
constexpr int kFacadeBays = 5;
constexpr int kFacadeStoreys = 3;

bool BlockInTheWay(float x0, float z0, float x1, float z1) {
  for (float s = 0; s < kRouteLength; s += 3.0f) {
    const neV3 p = RoutePoint(s);
    const float dx = std::max({x0 - p[0], 0.0f, p[0] - x1});
    const float dz = std::max({z0 - p[2], 0.0f, p[2] - z1});
    if (dx * dx + dz * dz < kRouteClearance * kRouteClearance) return true;
  }
  return false;
}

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
      const float x0 = -kHalfSize + kBlockPitch * static_cast<float>(bx) + kStreetWidth * 0.5f + kPavement;
      const float z0 = -kHalfSize + kBlockPitch * static_cast<float>(bz) + kStreetWidth * 0.5f + kPavement;
      const float x1 = x0 + kBlockPitch - kStreetWidth - 2 * kPavement;
      const float z1 = z0 + kBlockPitch - kStreetWidth - 2 * kPavement;
      if (BlockInTheWay(x0, z0, x1, z1)) continue;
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

// [SECTION] The race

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

constexpr float kPathY = 1.15f;
constexpr float kStartSpeed = 28.0f;
constexpr float kKerb = 13.0f;            // street objects, beyond the traffic lanes at 8
constexpr float kObjectsFrom = 2 * kHalfStraight + kPi * kBendRadius + 60.0f;  // on the second straight
constexpr float kPlayerLine = -3.0f;      // left of the centre line: the inside of every bend
constexpr int kPlayerAimAhead = 4;        // path points
constexpr float kSteerDeadBand = 0.005f;  // radians
constexpr float kWheelBase = 4.5f;        // about that of the player's car

constexpr float kStartAt[kRaceCarCount] = {125.0f, 85.0f, 45.0f, 5.0f};  // along the route

// A car at distance s along the route, `line` right of the centre, on its way at the start speed,
// one lap begun; a computer driver aims at the path points ahead of it.
void RollingStart(Car& car, float s, float line) {
  const neV3 p = RoutePoint(s), d = V3Normalized(RoutePoint(s + 1) - p);
  car.body->SetPos(p + RightOf(d) * line + neV3::Make(0, 1.0f, 0));
  neM3 facing;
  facing.RotateXYZ(neV3::Make(0, -HeadingDeltaNormalized(d, neV3::Make(1, 0, 0)), 0));
  car.body->SetRotation(facing);
  car.body->SetVelocity(d * kStartSpeed);
  car.lap = 1;
  car.nextCheckpoint = kCheckpointEvery;
  const int ahead = static_cast<int>(std::ceil(s / kRouteLength * kPathPoints)) % kPathPoints;
  car.aiTarget = ahead;
  car.aiLookAhead = ahead + 3;
}

void SetUpRace() {
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.cityTraffic = 2;
  g_extraVehicleCount = 4;
  g_netRole = NetRole::Offline;
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  g_streetObjectCount = 0;
  g_raceHeld = 0;
  g_raceOver = 0;
  g_lapCount = 1000;  // the race never ends within the run
  g_carRatingAccel = 0.75f;
  // The race path round the route, a checkpoint every 30 points.
  for (int i = 0; i < kPathPoints; ++i) {
    g_racePath[i].position = RoutePoint(kRouteLength * static_cast<float>(i) / kPathPoints) + neV3::Make(0, kPathY, 0);
    g_racePath[i].kind = i % kCheckpointEvery == 0 ? 1 : 0;
  }
  g_racePathLast = kPathPoints - 1;
  InitPhysics();
  const CityMesh city = MakeCity();
  BuildTerrainFromTriangles(g_simulator, city.positions.data(), city.VertexCount(), city.corners.data(),
                            city.TriangleCount());
  // A rolling start in single file, the player leading and the rivals behind it on the centre
  // line, each beyond the distance the computer drivers keep: from the grid, where the drivers
  // ignore each other, four cars abreast at this speed pile up.
  for (int i = 0; i < kRaceCarCount; ++i) RollingStart(g_cars[i], kStartAt[i], i == 0 ? kPlayerLine : 0.0f);
  g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::Accel)]] = 1;
  g_streetObjectCount = 30;
  for (int n = 0; n < 30; ++n) {
    const float s = kObjectsFrom + 12.0f * static_cast<float>(n);
    const neV3 p = RoutePoint(s), d = RoutePoint(s + 1) - p;
    StreetObjectBody(g_simulator, n, p + RightOf(d) * (n % 2 ? kKerb : -kKerb), n % 3 == 0);
  }
  g_previousPhysicsStep = 0;
  g_stepSeconds = 1.0f / 60.0f;
  g_timeScale = 100.0f / 60.0f;
}

// The player's hands: the steering key towards a point a few path points ahead on the player's
// line, held while the wheel is turned less than that point asks for (the turn a car of this
// wheel base needs to pass through it) and let go once it is turned that far, as a player holds
// a line.
void SteerPlayer(int* nearestPoint) {
  const Car& car = g_cars[0];
  const neV3 at = car.body->GetPos();
  int best = *nearestPoint;
  for (int k = -10; k <= 30; ++k) {
    const int j = (*nearestPoint + k + kPathPoints) % kPathPoints;
    if (V3Distance(at, g_racePath[j].position) < V3Distance(at, g_racePath[best].position)) best = j;
  }
  *nearestPoint = best;
  const neV3 a = g_racePath[(best + kPlayerAimAhead) % kPathPoints].position;
  const neV3 b = g_racePath[(best + kPlayerAimAhead + 1) % kPathPoints].position;
  neV3 toAim = a + RightOf(b - a) * kPlayerLine - at;
  toAim[1] = 0;
  neV3 forward = car.body->GetRotationM3()[0];
  forward[1] = 0;
  const float e = HeadingDeltaNormalized(V3Normalized(forward), V3Normalized(toAim));  // > 0: to the left
  const float wanted = std::atan(2.0f * kWheelBase * std::sin(e) / V3Length(toAim));
  const bool left = wanted > kSteerDeadBand && car.steer < wanted;
  const bool right = wanted < -kSteerDeadBand && car.steer > wanted;
  g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::SteerLeft)]] = left ? 1 : 0;
  g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::SteerRight)]] = right ? 1 : 0;
}

// [SECTION] What the counters watch

// The speed the speed resistance holds every car to: above it no drive force can push a car.
constexpr float kTopSpeed = 32.0f;
constexpr float kNearTopSpeed = 0.8f * kTopSpeed;
constexpr std::int32_t kFourthGear = 4;
constexpr float kLeastShareInScene = 0.9f;  // of the timed steps with the player in its scene
// A car that moves less than kStuckDistance in kStuckSteps (5 s of race time) is stuck.
constexpr float kStuckDistance = 10.0f;
constexpr int kStuckSteps = 300;

// This thread's processor time: unlike the wall clock it leaves out the time other programs of a
// shared machine take the processor from the step.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec);
}

double Percentile(std::vector<double>* samples, double share) {
  std::sort(samples->begin(), samples->end());
  return (*samples)[std::min(samples->size() - 1, static_cast<std::size_t>(share * static_cast<double>(samples->size())))];
}

struct MovementWatch {
  neV3 anchor{};
  int since = 0;
  int stuckTimes = 0;

  void Start(const neV3& at) {
    anchor = at;
    since = 0;
  }
  void Step(const neV3& at) {
    if (V3Distance(at, anchor) > kStuckDistance) {
      Start(at);
    } else if (++since == kStuckSteps) {
      ++stuckTimes;
    }
  }
};

void StepPhysicsOnACity(benchmark::State& state) {
  SetUpRace();
  int nearestPoint = 0;
  for (int i = 0; i < 120; ++i) {  // let the contacts form and the traffic come in
    SteerPlayer(&nearestPoint);
    ManageTraffic();
    StepPhysics();
  }
  std::vector<double> samples, cpuSamples;
  samples.reserve(static_cast<std::size_t>(state.max_iterations));
  cpuSamples.reserve(static_cast<std::size_t>(state.max_iterations));
  MovementWatch racers[kRaceCarCount], cityCars[kCityCarCount];
  for (int i = 0; i < kRaceCarCount; ++i) racers[i].Start(g_cars[i].body->GetPos());
  for (int k = 0; k < kCityCarCount; ++k) cityCars[k].Start(g_cityCars[k].body->GetPos());
  int inScene = 0, lowGear = 0, slow = 0, cityCarsNear = 0;
  double speedSum[kRaceCarCount] = {};
  const std::int32_t lapAtStart = g_cars[0].lap;
  for (auto _ : state) {
    SteerPlayer(&nearestPoint);
    ManageTraffic();
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    StepPhysics();
    const auto end = std::chrono::steady_clock::now();
    cpuSamples.push_back(ThreadCpuMs() - cpuStart);
    samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());

    const Car& player = g_cars[0];
    const bool topGear = player.gear >= kFourthGear, fast = player.speed >= kNearTopSpeed;
    inScene += topGear && fast;
    lowGear += !topGear;
    slow += !fast;
    for (int i = 0; i < kRaceCarCount; ++i) {
      racers[i].Step(g_cars[i].body->GetPos());
      speedSum[i] += V3Length(g_cars[i].body->GetVelocity());
    }
    // A city car far from the player waits to be brought ahead of it, parked or not.
    for (int k = 0; k < kCityCarCount; ++k) {
      cityCarsNear += !g_cityCars[k].farAway;
      if (g_cityCars[k].farAway)
        cityCars[k].Start(g_cityCars[k].body->GetPos());
      else
        cityCars[k].Step(g_cityCars[k].body->GetPos());
    }
  }
  const double steps = static_cast<double>(samples.size());

  state.counters["median_ms"] = Percentile(&samples, 0.5);
  state.counters["p99_ms"] = Percentile(&samples, 0.99);
  state.counters["median_cpu_ms"] = Percentile(&cpuSamples, 0.5);
  state.counters["p99_cpu_ms"] = Percentile(&cpuSamples, 0.99);
  state.counters["triangles"] = g_simulator->GetTerrainTriangleCount();
  state.counters["in_scene_share"] = inScene / steps;
  state.counters["low_gear_share"] = lowGear / steps;
  state.counters["slow_share"] = slow / steps;
  state.counters["player_speed"] = speedSum[0] / steps;
  for (int i = 1; i < kRaceCarCount; ++i) state.counters["rival" + std::to_string(i) + "_speed"] = speedSum[i] / steps;
  state.counters["player_laps"] = g_cars[0].lap - lapAtStart;
  state.counters["city_cars_near"] = cityCarsNear / steps;  // within 250 of the player, on average
  int stuckRacers = 0, stuckCityCars = 0;
  for (const MovementWatch& w : racers) stuckRacers += w.stuckTimes > 0;
  for (const MovementWatch& w : cityCars) stuckCityCars += w.stuckTimes > 0;
  state.counters["stuck_racers"] = stuckRacers;
  state.counters["stuck_city_cars"] = stuckCityCars;

  std::string failure;
  if (inScene / steps < kLeastShareInScene) {
    char line[160];
    std::snprintf(line, sizeof line, "the player was in top gear near top speed for only %.0f%% of the run",
                  100.0 * inScene / steps);
    failure = line;
  }
  if (stuckRacers > 0 || stuckCityCars > 0) {
    if (!failure.empty()) failure += "; ";
    failure += std::to_string(stuckRacers) + " racing and " + std::to_string(stuckCityCars) + " city cars got stuck";
  }
  if (!failure.empty()) state.SkipWithError(("not the scene this benchmark is for: " + failure).c_str());
  neSimulator::DestroySimulator(g_simulator);
  g_simulator = nullptr;
}
BENCHMARK(StepPhysicsOnACity)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Fails the run when a benchmark reported an error, so that scripts and CI see it.
class ErrorCounter : public benchmark::ConsoleReporter {
 public:
  bool failed = false;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed = failed || run.error_occurred;
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCounter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.failed ? 1 : 0;
}
