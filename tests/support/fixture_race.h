// The race the game tests load on the fixture world (support/fixture_world.h): an offline quick
// race in catalogue car 3 with sound and music off, after the first load's share of it (the car on
// show and the garage). The test then loads a track with LoadWorld.
#pragma once

#include <cstdint>

#include "core/model_loaders.h"
#include "core/save_files.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "support/fixture_world.h"

namespace fixture {

// Writes the fixture data into the current folder and prepares the race; city traffic at the
// given level (its cars are twice that).
inline void PrepareQuickRace(RaceType type, int cityTraffic) {
  WriteFixtureData(false);
  InitGameTables();
  g_settings.soundOn = 0;
  g_settings.musicOn = 0;
  g_settings.cityTraffic = cityTraffic;
  g_extraVehicleCount = 2 * cityTraffic;
  g_netRole = NetRole::Offline;
  g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  g_career.raceType = static_cast<std::int32_t>(type);
  g_career.quickRaceCar = 3;
  g_currentCar = g_carCatalogue[3];
  LoadCar(0);
  LoadGarageModels();
}

}  // namespace fixture
