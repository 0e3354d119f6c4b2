// The race world and the garage.
//
// [SECTION] Models of the two stages
// [SECTION] The race cars
// [SECTION] LoadWorld
// [SECTION] LoadGarage
#include "game/world_loader.h"

#include <cstdlib>
#include <string>

#include "core/data_files.h"
#include "core/model_drawing.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "frontend/front_end.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "race/street_objects.h"
#include "render/checkpoint_gate.h"

namespace {

constexpr const char* kWorldModels = "base/world/models/";
constexpr const char* kWorldTextures = "base/world/textures/";
constexpr const char* kGarage = "base/garage/";

// [SECTION] Models of the two stages

std::string In(const char* folder, const std::string& file) { return folder + file; }

// Replaces a stage model by one loaded from the file.
void Load(SbmModel*& model, const std::string& file, const char* textureFolder, bool tangents) {
  // The old model goes before the new one is read, so the two are not held together.
  DeleteModel(model);
  model = LoadModelFile(file.c_str(), textureFolder, tangents);
}

void DeleteGarageModels() {
  for (SbmModel** m : {&g_modelGarage, &g_modelSpecial, &g_modelGround, &g_modelGlassGarage, &g_modelTrees,
                       &g_modelGarageLight})
    DeleteModel(*m);
}

void DeleteWorldModels() {
  for (SbmModel** m : {&g_modelPhysic, &g_modelMainRoad, &g_modelMainMap, &g_modelMainTransparency, &g_modelAddMap,
                       &g_modelAddTransparency, &g_modelObjects, &g_modelLight})
    DeleteModel(*m);
}

void LoadWorldModels(int track) {
  Load(g_modelPhysic, In(kWorldModels, "physic.sbm"), nullptr, false);
  Load(g_modelMainRoad, In(kWorldModels, "main_road.sbm"), kWorldTextures, true);
  Load(g_modelMainMap, In(kWorldModels, "main_map.sbm"), kWorldTextures, false);
  Load(g_modelMainTransparency, In(kWorldModels, "main_transparency.sbm"), kWorldTextures, false);
  Load(g_modelAddMap, In(kWorldModels, "add_map.sbm"), nullptr, false);
  Load(g_modelAddTransparency, In(kWorldModels, "add_transparency.sbm"), nullptr, false);
  Load(g_modelLight, In(kWorldModels, "light.sbm"), nullptr, false);
  // Works on the model just loaded, so it must follow the load.
  g_modelLight->ExtractLightPositions();
  // A track without a placement file gets an empty placement: no street objects.
  DeleteModel(g_modelObjects);
  g_modelObjects = new SbmModel;
  if (track >= 1 && track <= kRaceCount)
    g_modelObjects->Load(In(kWorldModels, "objects" + std::to_string(track) + ".sbm").c_str());
}

// The body of every race world's physics: the world goes with all its bodies, so nothing may
// point at them any more.
void DestroyPhysicsWorld() {
  // Without a world there is nothing to take down, so a garage load outside a race passes through
  // here unchanged.
  if (!g_simulator) return;
  neSimulator::DestroySimulator(g_simulator);
  g_simulator = nullptr;
  for (Car& car : g_cars) car.body = nullptr;
  for (CityCar& car : g_cityCars) car.body = nullptr;
  for (StreetObject& object : g_streetObjects) {
    for (auto& body : object.bodies) body = nullptr;
    // The count and the active flag go down with the pointers, so no later loop over the bodies
    // meets a null one.
    object.bodyCount = 0;
    object.active = 0;
  }
  for (auto& row : g_impactSounds)
    for (ImpactSound& sound : row) sound = ImpactSound{};
}

// A null file leaves no track loaded. With a file but play false, the track is loaded and stays
// silent.
void SwitchMusic(const char* file, bool play) {
  if (g_settings.musicOn) g_sndMusic.Stop();
  g_sndMusic.Release();
  if (file) {
    g_sndMusic.Load(file, true);
    if (play) g_sndMusic.Play();
  }
}

}  // namespace

void LoadGarageModels() {
  Load(g_modelGarage, In(kGarage, "garage.sbm"), kGarage, false);
  Load(g_modelSpecial, In(kGarage, "special.sbm"), kGarage, true);
  Load(g_modelGround, In(kGarage, "ground.sbm"), kGarage, true);
  Load(g_modelGlassGarage, In(kGarage, "glass_garage.sbm"), nullptr, false);
  Load(g_modelTrees, In(kGarage, "trees.sbm"), kGarage, false);
  Load(g_modelGarageLight, In(kGarage, "light.sbm"), nullptr, false);
  g_modelGarageLight->ExtractLightPositions();
}

// The order matters for the player's car: LoadCar(0) takes its model from g_currentCar, so the car
// is restored before it.
void LoadFirstAssets() {
  LoadBmpTextures();
  LoadTgaTextures();
  InitGameTables();
  RestorePlayerCar();
  LoadCar(0);
  LoadCityCars();
  LoadObjects();
  LoadWheelSupportModel();
  LoadGarageModels();
}

// [SECTION] The race cars

void LoadCar(int slot) {
  // A slot outside the table is ignored.
  if (slot < 0 || slot >= kCarSlotCount) return;
  LoadCarModels(slot, slot == 0 ? g_currentCar.model : g_cars[slot].model.Get());
}

void ChooseRaceCarModels(std::int32_t models[4]) {
  for (int i = 0; i < 4; ++i) models[i] = 0;
  // A LAN game leaves here with every slot at model 0, before any random draw.
  if (g_netRole != NetRole::Offline) return;
  switch (static_cast<GameMode>(g_career.gameMode)) {
    case GameMode::Career: models[0] = g_career.careerCarModel; break;
    case GameMode::QuickRace: models[0] = g_career.quickRaceCar; break;
    case GameMode::PoliceChase: models[0] = g_career.policeCarModel; break;
  }
  // A Chase race overrides the choice made by game mode, and does so before the opponents are
  // drawn, so that they avoid this model too.
  if (g_career.raceType == static_cast<std::int32_t>(RaceType::Chase)) models[0] = g_currentCar.model;
  // Each opponent is a street car that no earlier slot drives.
  for (int slot = 1; slot < 4; ++slot) {
    bool taken = true;
    // Draws again until the model differs from all earlier slots: with 2 and 5 taken, a draw of 5
    // is thrown away. The loop can end only while some street model is still free, so the street
    // car count must stay above three.
    while (taken) {
      models[slot] = std::rand() % kStreetCarModelCount;
      taken = false;
      for (int earlier = 0; earlier < slot; ++earlier) taken = taken || models[earlier] == models[slot];
    }
  }
  // Replaces the street car drawn for slot 3 by PoliceA or the model numbered right after it.
  if (g_career.raceType == static_cast<std::int32_t>(RaceType::Pursuit))
    models[3] = static_cast<std::int32_t>(CarModel::PoliceA) + std::rand() % 2;
}

// [SECTION] LoadWorld

void LoadWorld(int track) {
  // The old music stops before the long load; the race track starts only at the end, when the race
  // state and physics are set up.
  SwitchMusic(nullptr, false);

  std::int32_t models[4];
  ChooseRaceCarModels(models);
  for (int slot = 0; slot < 4; ++slot) {
    Car& car = g_cars[slot];
    // The slot's parts, styles and paint are copied from the catalogue before LoadCar runs,
    // because LoadCar reads the model of slots 1 to 3 from g_cars.
    const std::int32_t m = models[slot];
    // A model number outside the catalogue (from an edited career file) keeps the car's looks.
    if (m >= 0 && m < kCatalogueSize) {
      const CarConfig& record = g_carCatalogue[m];
      for (int i = 0; i < 6; ++i) car.partChoices[i] = record.partChoices[i];
      for (int i = 0; i < 2; ++i) car.styleChoices[i] = record.styleChoices[i];
      for (int i = 0; i < 3; ++i) car.paint[i] = record.paint[i];
      car.extraChoice = record.extraChoice;
      car.reserved = record.reserved;
      car.model = record.model;
    } else {
      car.model = m;
    }
    // Raised before the first LoadCar, so each car loads with the flag already set; LoadGarage
    // lowers it.
    g_raceWorldLoaded = 1;
    LoadCar(slot);
  }

  // The garage models go before the world's are loaded, so the two stages are not held in memory
  // together.
  DeleteGarageModels();
  LoadRacePath(track);
  LoadWorldModels(track);
  // Reads the placement that LoadWorldModels has just made, which exists even for a track without
  // a file.
  PlaceStreetObjects(*g_modelObjects);
  BuildWorldQuadtree();

  g_lapCount = 4;
  // The race begins held. RunRaceTimer keeps a short race's timer at its full time until this is
  // cleared.
  g_raceHeld = 1;
  g_raceOver = 0;
  g_raceTimedOut = 0;
  g_raceFlowClock = 7.0f;
  g_gateCheckpoint = 0;
  g_gateFade = 1.0f;
  // The camera's headings and up vectors outlive a race, so they are set afresh here and the last
  // race's view does not carry over.
  g_camTargetHeading.x = 1.0f;
  g_camTargetHeading.z = 0.0f;
  g_camHeading.x = -5.5f;
  g_camHeading.z = -1.0f;
  g_camUpRaw = neV3::Make(0, 1, 0);
  g_camUpDraw = neV3::Make(0, 1, 0);
  // The car slots are used again for each race, so the race, lap and best times of the last one
  // are cleared.
  for (int slot = 0; slot < 4; ++slot) {
    Car& car = g_cars[slot];
    car.raceMinutes = 0;
    car.raceSeconds = 0;
    car.raceHundredths = 0;
    car.lapMinutes = 0;
    car.lapSeconds = 0;
    car.lapHundredths = 0;
    car.bestMinutes = 0;
    car.bestSeconds = 0;
    car.bestHundredths = 0;
  }
  g_resultBooked = 0;
  g_countdownBeeps = 0;

  // Comes after the cars, the world models and the street objects are in place, and makes the
  // world that DestroyPhysicsWorld later takes down.
  InitPhysics();

  // Picks one of four tracks: a draw of 7 gives 7 % 4 + 1, so 4.wav. It is loaded even with the
  // music off, only not played.
  const std::string music = "base/music/" + std::to_string(std::rand() % 4 + 1) + ".wav";
  SwitchMusic(music.c_str(), g_settings.musicOn != 0);
}

// [SECTION] LoadGarage

void LoadGarage() {
  // NetShutdown sets the role to Offline, so on a restart the LoadWorld that follows chooses its
  // cars as for an offline race.
  if (g_netRole == NetRole::Host || g_netRole == NetRole::Client) NetShutdown();
  StopRaceSounds();
  SwitchMusic(nullptr, false);
  // Physics was set up last in LoadWorld and goes first here, which also clears the body pointers
  // held by the cars and street objects.
  DestroyPhysicsWorld();
  DeleteWorldModels();
  DestroyWorldQuadtree();
  g_raceFlowClock = 0.0f;
  g_raceHeld = 1;
  g_raceOver = 0;
  g_raceTimedOut = 0;
  g_raceWorldLoaded = 0;
  LoadGarageModels();
  // While a race is the requested screen the menu track is loaded but not played. A restart goes
  // on to LoadWorld, which releases it again.
  SwitchMusic("base/music/menu.wav", g_settings.musicOn && g_requestedScreen.Load() != ScreenId::Race);
}
