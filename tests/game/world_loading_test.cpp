// The race world and the garage loaded in turn from a small written data folder: what each stage
// holds, what it leaves behind, the race cars chosen, and the race state a load resets. No GL
// context: the fixture's materials name no textures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/data_files.h"
#include "core/model_drawing.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "core/hand_over.h"
#include "core/screen_words.h"
#include "frontend/menu_button.h"
#include "game/world_loader.h"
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
#include "support/fixture_race.h"
#include "support/scratch_folder.h"

namespace {

// Loads the race world and the garage in turn on the test's own thread and checks the globals that
// each load fills, clears or resets. The two pointer lists hold the models of one stage each:
// after a load one list must be set and the other null. SetUp prepares a quick race for every
// test, and a test changes the career, catalogue or car globals before it calls LoadWorld or
// ChooseRaceCarModels, since the results depend on them. TearDown goes back to the garage, so no
// race world is left standing for the next test.
std::vector<SbmModel*> WorldModelPointers() {
  return {g_modelMainRoad, g_modelMainMap, g_modelMainTransparency, g_modelAddMap,
          g_modelAddTransparency, g_modelLight, g_modelObjects};
}
// Copies the pointers as they are at the call, so a list must be fetched again after every load;
// one kept from before would show the old stage.
std::vector<SbmModel*> GarageModelPointers() {
  return {g_modelGarage, g_modelSpecial, g_modelGround, g_modelGlassGarage, g_modelTrees, g_modelGarageLight};
}

class WorldLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::PrepareQuickRace(RaceType::Circle, 1);
  }
  void TearDown() override {
    LoadGarage();
    // The car choice test turns this into a host, and the role would carry over to the tests after
    // it.
    g_netRole = NetRole::Offline;
  }

  // A failed ASSERT here leaves only this helper, not the test that called it. The null checks
  // come first so that the later lines can follow the pointers.
  static void ExpectRaceStage(int track) {
    for (SbmModel* m : WorldModelPointers()) ASSERT_NE(m, nullptr) << track;
    for (SbmModel* m : GarageModelPointers()) EXPECT_EQ(m, nullptr) << track;
    EXPECT_EQ(g_modelPhysic, nullptr) << "the physics world took the collision model";
    EXPECT_EQ(g_raceWorldLoaded, 1);
    // g_racePathLast is the index of the last path point, not the count, hence the one added.
    EXPECT_EQ(g_racePathLast + 1, static_cast<int>(fixture::FixturePath().size()));
    ASSERT_NE(g_quadRoot, nullptr);
    ASSERT_EQ(g_quadCells.size(), static_cast<std::size_t>(kQuadCellCount));
    EXPECT_EQ(g_quadCellCount, kQuadCellCount);
    ASSERT_NE(g_simulator, nullptr);
    EXPECT_GT(g_simulator->GetTerrainTriangleCount(), 0);
    for (int slot = 0; slot < 4; ++slot) EXPECT_NE(g_cars[slot].body, nullptr) << slot;
    EXPECT_EQ(g_streetObjectCount, 3 + track);  // two lamps, a sign and `track` skips
    EXPECT_EQ(g_streetLightCount, 6);
    // The world's triangles came through the cell file.
    std::size_t road = 0;
    // The sum runs over all cells, so a triangle lost on the way or filed in two cells would both
    // change the total. The fixture street gives one road triangle per 10 units of its length.
    for (const QuadCell& cell : g_quadCells) road += cell.lists[0][1].triangles.size();
    EXPECT_EQ(road, static_cast<std::size_t>((fixture::kStreetTo - fixture::kStreetFrom) / 10));
  }

  static void ExpectGarageStage() {
    for (SbmModel* m : WorldModelPointers()) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(g_modelPhysic, nullptr);
    for (SbmModel* m : GarageModelPointers()) EXPECT_NE(m, nullptr);
    EXPECT_EQ(g_raceWorldLoaded, 0);
    EXPECT_EQ(g_quadRoot, nullptr);
    EXPECT_TRUE(g_quadCells.empty());
    EXPECT_EQ(g_simulator, nullptr);
    // The bodies go with the physics world, so a pointer still set after g_simulator is null would
    // point at freed memory.
    for (const Car& car : g_cars) EXPECT_EQ(car.body, nullptr);
    for (const CityCar& car : g_cityCars) EXPECT_EQ(car.body, nullptr);
    EXPECT_EQ(g_streetLightCount, 4) << "the garage lamps";
  }

  // As a member it is made before SetUp and removed after TearDown, so the LoadGarage call in
  // TearDown still runs inside the scratch folder.
  ScratchFolder scratch_;
};

TEST_F(WorldLoading, RaceAndGarageTakeTurnsWithoutLeavingAModelBehind) {
  // Tracks 1, 2, 3, the garage between them, ten times; the model count in the garage stage
  // must not grow (the four race slots keep their car models across both stages).
  int garageModels = -1;
  for (int cycle = 0; cycle < 10; ++cycle) {
    const int track = 1 + cycle % 3;
    LoadWorld(track);
    ExpectRaceStage(track);
    LoadGarage();
    ExpectGarageStage();
    // The count is taken after the first full cycle, not before it, because that first race load
    // fills the car slots, which then stay filled.
    if (cycle == 0) garageModels = ModelBase::LiveCount();
    EXPECT_EQ(ModelBase::LiveCount(), garageModels) << "cycle " << cycle;
  }
}

TEST_F(WorldLoading, ARaceWithoutAPlacementFileHasNoStreetObjects) {
  // The fixture has no placement file for track 31. The load must still finish: the objects model
  // exists but is empty, and the rest of the world is there.
  LoadWorld(31);
  ASSERT_NE(g_modelObjects, nullptr);
  EXPECT_TRUE(g_modelObjects->triangles.empty());
  EXPECT_EQ(g_streetObjectCount, 0);
  ASSERT_NE(g_quadRoot, nullptr);
}

TEST_F(WorldLoading, TheRaceCarsFollowTheGameModeAndRaceType) {
  // Each source of the player's car gets its own number: 12 for the current car, 5 for the career
  // car, 16 for the police car, and 3 for the quick race car. The model in slot 0 thus tells which
  // source was used.
  g_carCatalogue[12].model = 12;
  g_currentCar.model = 12;
  g_career.careerCarModel = 5;
  g_career.policeCarModel = 16;
  struct Case {
    const char* what;
    GameMode mode;
    RaceType type;
    std::int32_t player;
  } cases[] = {
      {"quick race", GameMode::QuickRace, RaceType::Circle, 3},
      {"career", GameMode::Career, RaceType::SpeedTrap, 5},
      {"police chase level", GameMode::PoliceChase, RaceType::Circle, 16},
      {"chase in a career", GameMode::Career, RaceType::Chase, 12},
      {"chase in a quick race", GameMode::QuickRace, RaceType::Chase, 12},
      {"pursuit", GameMode::QuickRace, RaceType::Pursuit, 3},
  };
  for (const Case& c : cases)
    for (unsigned start = 1; start <= 40; ++start) {
      // The other cars are drawn with rand, so forty fixed seeds try many draws and a failure can
      // be repeated.
      std::srand(start);
      g_career.gameMode = static_cast<std::int32_t>(c.mode);
      g_career.raceType = static_cast<std::int32_t>(c.type);
      std::int32_t models[4];
      ChooseRaceCarModels(models);
      EXPECT_EQ(models[0], c.player) << c.what;
      // A set drops duplicates, so four models drawn as 3, 7, 7, 15 would leave a size of 3 and
      // fail.
      EXPECT_EQ(std::set<std::int32_t>(models, models + 4).size(), 4u) << c.what << ": four different cars";
      for (int slot = 1; slot < 3; ++slot) EXPECT_TRUE(models[slot] >= 0 && models[slot] < 15) << c.what;
      if (c.type == RaceType::Pursuit)
        EXPECT_TRUE(models[3] == 15 || models[3] == 16) << c.what << ": a police car in slot 3";
      else
        EXPECT_TRUE(models[3] >= 0 && models[3] < 15) << c.what;
    }

  // The career globals still hold the pursuit case from the loop, so this also shows that the LAN
  // role goes before the game mode and race type.
  g_netRole = NetRole::Host;
  std::int32_t lan[4];
  ChooseRaceCarModels(lan);
  for (std::int32_t m : lan) EXPECT_EQ(m, 0) << "every car of a LAN race is model 0";
}

TEST_F(WorldLoading, AChaseRaceIsDrivenInThePoliceCarTheMenusChose) {
  struct Case {
    const char* what;
    GameMode mode;
    ScreenId screen;
    std::int32_t onShow;  // the car on show when Start! is pressed
    std::int32_t police;
  } cases[] = {
      {"career Chase race, the briefing has not put the police car on show", GameMode::Career, ScreenId::Briefing, 5, 16},
      {"career Chase race, the police car on show", GameMode::Career, ScreenId::Briefing, 15, 15},
      {"police chase, level 2", GameMode::PoliceChase, ScreenId::PoliceChase, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_career.gameMode = static_cast<std::int32_t>(c.mode);
    g_career.raceType = static_cast<std::int32_t>(RaceType::Chase);
    g_career.careerCarModel = 5;
    g_career.policeCarModel = c.police;
    g_careerPoliceModel = c.police;
    // In the first case car 5 is on show while the police car is 16, so the race gets the right
    // car only if the menu transition switches to it.
    SelectCatalogueCar(c.onShow);
    g_shownScreen = c.screen;
    g_requestedScreen = c.screen;
    g_screenFade = 1.0f;
    g_loadStage = LoadStage::Ready;
    // Enter only raises the request. No worker thread runs in this test, so LoadWorld is called by
    // hand below to answer it.
    ApplyMenuTransition(c.screen, MenuKey::Enter);
    ASSERT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
    LoadWorld(4);
    EXPECT_EQ(g_cars[0].model, c.police) << "the police model runs the siren and the light bar";
    EXPECT_EQ(g_slotLoadedModel[0], c.police) << "and its body is the one loaded";
    // The triangle count shows which body file was really read: police car 16 has 17 triangles in
    // the group, while car 5 would have 6.
    EXPECT_EQ(g_carModels[0]->groups[0].triangleIndices.size(), static_cast<std::size_t>(c.police + 1));
    LoadGarage();
    EXPECT_EQ(g_currentCar.model, c.police) << "the garage shows the car the race was driven in";
  }
  // Keeps a race request from staying pending for the tests that follow.
  g_loadStage = LoadStage::Ready;
}

TEST_F(WorldLoading, ARaceLoadGivesEachCarItsCatalogueLooksAndModels) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  // The paint is compared with the record of whichever model was drawn, so the test holds whether
  // or not the seed picks car 7.
  g_carCatalogue[7].paint[1] = 0.625f;
  std::srand(3);
  LoadWorld(1);
  EXPECT_EQ(g_cars[0].model, 3);
  EXPECT_TRUE(g_cars[3].model == 15 || g_cars[3].model == 16);
  for (int slot = 0; slot < 4; ++slot) {
    const CarConfig& record = g_carCatalogue[g_cars[slot].model];
    EXPECT_EQ(g_cars[slot].paint[1], record.paint[1]) << slot;
    EXPECT_EQ(g_cars[slot].partChoices[5], record.partChoices[5]) << slot;
    ASSERT_NE(g_carModels[slot], nullptr) << slot;
    // The fixture's body of model m has m + 1 triangles per group.
    const std::int32_t drawn = slot == 0 ? g_currentCar.model : g_cars[slot].model.Get();
    // The body in slot 0 follows g_currentCar, while the other slots follow the model chosen for
    // their own car.
    EXPECT_EQ(g_slotLoadedModel[slot], drawn) << slot;
    EXPECT_EQ(g_carModels[slot]->groups[0].triangleIndices.size(), static_cast<std::size_t>(drawn + 1)) << slot;
  }
}

TEST_F(WorldLoading, ARaceLoadResetsTheRaceState) {
  // Every value set here differs from the one expected after the load, so a field that the load
  // forgets to reset cannot pass by chance.
  g_lapCount = 9;
  g_raceHeld = 0;
  g_raceOver = 1;
  g_raceFlowClock = 3.0f;
  g_gateCheckpoint = 17;
  g_gateFade = -2.0f;
  g_camUpRaw = neV3::Make(0.3f, 0.9f, 0);
  g_camUpDraw = neV3::Make(0.3f, 0.9f, 0);
  g_resultBooked = 1;
  g_countdownBeeps = 5;
  for (int slot = 0; slot < 4; ++slot) {
    g_cars[slot].raceMinutes = 2;
    g_cars[slot].lapSeconds = 12;
    g_cars[slot].bestHundredths = 55.0f;
  }
  LoadWorld(2);
  EXPECT_EQ(g_lapCount, 4);
  EXPECT_EQ(g_raceHeld, 1);
  EXPECT_EQ(g_raceOver, 0);
  EXPECT_EQ(g_raceFlowClock, 7.0f);
  EXPECT_EQ(g_gateCheckpoint, 0);
  EXPECT_EQ(g_gateFade, 1.0f);
  EXPECT_EQ(g_camUpRaw[1], 1.0f);
  EXPECT_EQ(g_camUpDraw[0], 0.0f);
  EXPECT_EQ(g_camUpDraw[1], 1.0f);
  EXPECT_EQ(g_resultBooked, 0);
  EXPECT_EQ(g_countdownBeeps, 0);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(g_cars[slot].raceMinutes, 0);
    EXPECT_EQ(g_cars[slot].lapSeconds, 0);
    EXPECT_EQ(g_cars[slot].bestHundredths, 0.0f);
  }

  // The garage load resets the clock to 0, not to the 7 of a race load. g_raceHeld is still 1 from
  // LoadWorld, so that check shows only that the garage leaves the cars held.
  g_raceFlowClock = 4.0f;
  g_raceOver = 1;
  LoadGarage();
  EXPECT_EQ(g_raceFlowClock, 0.0f);
  EXPECT_EQ(g_raceHeld, 1);
  EXPECT_EQ(g_raceOver, 0);
}

}  // namespace
