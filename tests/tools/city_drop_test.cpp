// The collision model in the game's physics world: a car body dropped on every track's start grid
// comes to rest on the road, upright, where it was put, with all four wheel sensors on the road.
#include <gtest/gtest.h>

#include <cmath>

#include "core/data_files.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/world_models.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/street_objects.h"
#include "tools/world_files.h"

namespace {

TEST(CityPhysics, CarsDroppedOnEveryStartGridComeToRestOnTheRoad) {
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.cityTraffic = 0;
  g_extraVehicleCount = 0;
  g_netRole = NetRole::Offline;
  g_streetObjectCount = 0;
  for (int track = 1; track <= 30; ++track) {
    SCOPED_TRACE("track " + std::to_string(track));
    std::vector<PathPoint> path;
    ASSERT_TRUE(DecodeRacePath(WorldFiles().at("world/races/" + std::to_string(track) + ".ai"), &path));
    for (std::size_t i = 0; i < path.size(); ++i) g_racePath[i] = path[i];
    g_racePathLast = static_cast<std::int32_t>(path.size()) - 1;
    g_modelPhysic = new SbmModel;
    ASSERT_TRUE(DecodeSbm(WorldFiles().at("world/models/physic.sbm"), g_modelPhysic));
    InitPhysics();
    ASSERT_EQ(g_modelPhysic, nullptr);  // the world took it
    neV3 start[kRaceCarCount];
    for (int i = 0; i < kRaceCarCount; ++i) start[i] = g_cars[i].body->GetPos();
    for (int step = 0; step < 150; ++step) g_simulator->Advance(1.0f / 24.0f, 4);
    for (int i = 0; i < kRaceCarCount; ++i) {
      SCOPED_TRACE("car " + std::to_string(i));
      neRigidBody* body = g_cars[i].body;
      const neV3 at = body->GetPos(), v = body->GetVelocity();
      EXPECT_LT(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 0.05f);
      EXPECT_GT(body->GetRotationM3()[1][1], 0.99f);  // upright
      EXPECT_LT(std::hypot(at[0] - start[i][0], at[2] - start[i][2]), 0.5f);
      // Resting on the road (on its corners until the wheels carry it, about 0.85..1.0 up).
      EXPECT_GT(at[1], 0.75f);
      EXPECT_LT(at[1], 1.15f);
      body->BeginIterateSensor();
      for (int w = 0; w < kWheelCount; ++w) {
        neSensor* sensor = body->GetNextSensor();
        ASSERT_NE(sensor, nullptr);
        EXPECT_GT(sensor->GetDetectDepth(), 0.0f) << "wheel " << w;
        EXPECT_EQ(sensor->GetDetectRigidBody(), nullptr) << "wheel " << w;
        EXPECT_NEAR(sensor->GetDetectContactPoint()[1], 0.0f, 0.02f) << "wheel " << w;
        EXPECT_GT(sensor->GetDetectNormal()[1], 0.99f) << "wheel " << w;
      }
    }
    neSimulator::DestroySimulator(g_simulator);
    g_simulator = nullptr;
  }
}

}  // namespace
