// A small race for the race tests: a race path, an optional flat terrain of modest quads, the
// race-wide state of a running race and the driving keys.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/player_car.h"
#include "race/race_flow.h"
#include "race/street_objects.h"

namespace race_test {

inline neV3 V(float x, float y, float z) { return neV3::Make(x, y, z); }

// Path points at the given places, at the height a path has above its road; kind 1 at the listed
// indices (point 0 is always the start line).
inline void SetPath(const std::vector<neV3>& points, std::initializer_list<int> checkpoints) {
  for (int i = 0; i < kRacePathCapacity; ++i) g_racePath[i] = PathPoint{};
  for (std::size_t i = 0; i < points.size(); ++i) g_racePath[i].position = points[i];
  for (int c : checkpoints) g_racePath[c].kind = 1;
  g_racePath[0].kind = 1;
  g_racePathLast = static_cast<std::int32_t>(points.size()) - 1;
}

// A straight path along +x from the origin, one point every 7 units.
inline std::vector<neV3> StraightLine(int count) {
  std::vector<neV3> points;
  for (int i = 0; i < count; ++i) points.push_back(V(7.0f * static_cast<float>(i), 1.15f, 0));
  return points;
}

// Flat ground at y = 0 over [x0, x1] x [z0, z1] in quads of 50.
inline void FlatGround(float x0, float x1, float z0, float z1) {
  std::vector<float> positions;
  std::vector<std::uint32_t> corners;
  const int nx = static_cast<int>((x1 - x0) / 50.0f), nz = static_cast<int>((z1 - z0) / 50.0f);
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= nz; ++j) positions.insert(positions.end(), {x0 + 50.0f * i, 0.0f, z0 + 50.0f * j});
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      const auto a = static_cast<std::uint32_t>(i * (nz + 1) + j), b = a + 1;
      const auto c = a + static_cast<std::uint32_t>(nz + 1), d = c + 1;
      corners.insert(corners.end(), {a, b, d, a, d, c});
    }
  BuildTerrainFromTriangles(g_simulator, positions.data(), static_cast<s32>(positions.size() / 3), corners.data(),
                            static_cast<s32>(corners.size() / 3));
}

inline void ReleaseKeys() {
  for (auto& k : g_keys) k = 0;
}
inline void Press(KeyAction action, bool down = true) {
  g_keys[g_settings.keyBindings[static_cast<int>(action)]] = down ? 1 : 0;
}

// Every race-wide value as a running offline Circle race has it, sound off, 100 steps a second.
inline void StartRunningRace() {
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.cityTraffic = 0;
  g_extraVehicleCount = 0;
  g_netRole = NetRole::Offline;
  g_netState = NetStatePacket{};
  g_streetObjectCount = 0;
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  g_carRatingAccel = 0.75f;
  g_raceHeld = 0;
  g_raceOver = 0;
  g_raceFlowClock = 0.0f;
  g_lapCount = 4;
  g_previousPhysicsStep = 0;
  g_stepSeconds = 0.01f;
  g_timeScale = 1.0f;
  ReleaseKeys();
  for (Car& car : g_cars) {
    car.model = 0;
    car.gear = 0;
    car.rpm = car.rpmShown = 1000;
    car.launch = car.slide = car.burnout = 0;
    car.brakeHeld = car.reverseArmed = 0;
    car.nitroFlame = 0;
    car.backfire = 0;
    car.velocity = V(0, 0, 0);
    car.speedFactor = 0;
    car.steerSmoothed = 0;
    car.recoveryFlash = 0;
    car.raceMinutes = car.raceSeconds = car.lapMinutes = car.lapSeconds = 0;
    car.bestMinutes = car.bestSeconds = 0;
    car.raceHundredths = car.lapHundredths = car.bestHundredths = 0;
  }
}

// The opponents stand aside, far off the path, so the player's car drives alone.
inline void MoveOpponentsAside() {
  for (int i = 1; i < kRaceCarCount; ++i) g_cars[i].body->SetPos(V(20.0f * static_cast<float>(i), 1.0f, -400.0f));
}
// ... and out of the race (slot -1), so no computer driver takes them back to the path.
inline void ParkOpponents() {
  MoveOpponentsAside();
  for (int i = 1; i < kRaceCarCount; ++i) g_cars[i].slot = -1;
}

inline void DestroyWorld() {
  neSimulator::DestroySimulator(g_simulator);
  g_simulator = nullptr;
  ReleaseKeys();
}

inline void Drive(int steps) {
  for (int i = 0; i < steps; ++i) StepPhysics();
}

}  // namespace race_test
