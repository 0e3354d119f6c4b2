// The hand-over of a race to the loader and back, and what the single race screen hands over.
#include <gtest/gtest.h>

#include "menu_state.h"
#include "core/data_files.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "frontend/race_handover.h"
#include "frontend/rating_bar.h"
#include "frontend/single_race.h"
#include "platform/virtual_keys.h"
#include "race/car.h"
#include "render/route_map.h"

namespace {

class RaceHandoverTest : public MenuStateTest {};

TEST_F(RaceHandoverTest, QuickRaceFromStartToRace) {
  // Start! on the settled single race asks for the race and leaves for the loading screen.
  Show(ScreenId::SingleRace, 1.0f);
  Hold(kVkReturn);
  ASSERT_TRUE(MenuButtonInput(455, 82, MenuKey::Enter, 4));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::LoadingRace);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);

  // The fade-out switches to the loading screen, which waits for the worker's answer.
  for (int i = 0; i < 70 && g_shownScreen.Load() != ScreenId::LoadingRace; ++i) AdvanceScreenFade();
  ASSERT_EQ(g_shownScreen.Load(), ScreenId::LoadingRace);
  EXPECT_FALSE(RaceLoadReady());

  g_loadStage = LoadStage::RaceLoaded;
  g_simToggle = 1;
  g_renderToggle = 0;
  ASSERT_TRUE(RaceLoadReady());
  StartLoadedRace();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::Race);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Race);
  EXPECT_EQ(g_simToggle.Load(), g_renderToggle.Load()) << "the worker runs the first step";
  EXPECT_EQ(g_raceTimerMinutes, 5);
  EXPECT_EQ(g_raceTimerSeconds, 59.0f);
}

TEST_F(RaceHandoverTest, RaceOverAsksForTheGarageOnceFadedIn) {
  Show(ScreenId::RaceOver, 0.99f);
  ServeRaceOver();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
  g_screenFade = 0.999f;
  ServeRaceOver();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::GarageRequested);
}

TEST_F(RaceHandoverTest, RaceOverPicksTheNextScreen) {
  struct Case {
    const char* name;
    RaceType type;
    GameMode mode;
    float arrest;
    ScreenId next;
    int cursor;
  };
  const Case cases[] = {
      {"circle", RaceType::Circle, GameMode::QuickRace, 0, ScreenId::Results, 0},
      {"speed trap", RaceType::SpeedTrap, GameMode::Career, 0, ScreenId::Results, 0},
      {"pursuit, free", RaceType::Pursuit, GameMode::QuickRace, 99.9f, ScreenId::Results, 0},
      // An arrest leads to the screen of the race's own game mode, as leaving the race does.
      {"pursuit, arrested in a quick race", RaceType::Pursuit, GameMode::QuickRace, 100, ScreenId::SingleRace, 0},
      {"pursuit, arrested in the career", RaceType::Pursuit, GameMode::Career, 100, ScreenId::CareerHub, 0},
      {"chase in the career", RaceType::Chase, GameMode::Career, 0, ScreenId::CareerHub, 0},
      {"police chase", RaceType::Chase, GameMode::PoliceChase, 0, ScreenId::PoliceChase, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(ScreenId::RaceOver, 1.0f);
    g_career.raceType = static_cast<int>(c.type);
    g_career.gameMode = static_cast<int>(c.mode);
    g_career.openChaseLevels = 4;
    g_cars[0].arrest = c.arrest;
    g_loadStage = LoadStage::GarageLoaded;
    g_mouseClicked = 1;
    ServeRaceOver();
    EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
    EXPECT_EQ(g_requestedScreen.Load(), c.next);
    EXPECT_EQ(g_menuCursor, c.cursor);
    EXPECT_EQ(g_screenFade, -1.0f);
    EXPECT_EQ(g_mouseClicked, 0);
    AdvanceScreenFade();
    EXPECT_EQ(g_shownScreen.Load(), c.next) << "switched without a fade-out";
  }
  g_cars[0].arrest = 0.0f;
}

TEST_F(RaceHandoverTest, RestartAndExitAnswers) {
  Show(ScreenId::RestartRace, 0.4f);
  g_loadStage = LoadStage::RaceRequested;
  ServeRestartOrExit();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::RestartRace) << "still loading";

  g_loadStage = LoadStage::RaceLoaded;
  g_simToggle = 0;
  g_renderToggle = 1;
  ServeRestartOrExit();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::Race);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Race);
  EXPECT_EQ(g_screenFade, 0.0f);
  EXPECT_EQ(g_simToggle.Load(), 1);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);

  const std::pair<GameMode, ScreenId> exits[] = {{GameMode::Career, ScreenId::CareerHub},
                                                 {GameMode::QuickRace, ScreenId::SingleRace},
                                                 {GameMode::PoliceChase, ScreenId::PoliceChase}};
  for (const auto& [mode, screen] : exits) {
    Show(ScreenId::ExitRace, 1.0f);
    g_career.gameMode = static_cast<int>(mode);
    g_loadStage = LoadStage::GarageLoaded;
    g_menuCursor = 3;
    ServeRestartOrExit();
    EXPECT_EQ(g_requestedScreen.Load(), screen);
    EXPECT_EQ(g_screenFade, -1.0f);
    EXPECT_EQ(g_menuCursor, 0);
    EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
  }
}

TEST_F(RaceHandoverTest, SingleRaceRatingsAndCarSwap) {
  // The car on show's ratings plus 0.05 per tuning level, at most 1, go to the race.
  g_currentCar.acceleration = 0.8f;
  g_currentCar.speed = 0.95f;
  g_currentCar.handling = 0.5f;
  g_currentCar.tuningLevel = 2;
  RateCarOnShow();
  EXPECT_NEAR(g_carRatingAccel, 0.9f, 1e-5f);
  EXPECT_EQ(g_carRatingSpeed, 1.0f);
  EXPECT_NEAR(g_carRatingHandling, 0.6f, 1e-5f);

  // The rolled car goes on show once the screen has settled at 0.999.
  SelectCatalogueCar(0);
  g_career.quickRaceCar = 14;
  Show(ScreenId::SingleRace, 0.99f);
  ServeSingleRaceCarSwap();
  EXPECT_EQ(g_currentCar.model, 0);
  g_screenFade = 0.999f;
  ServeSingleRaceCarSwap();
  EXPECT_EQ(g_currentCar.model, 14);
  EXPECT_EQ(g_currentCar.tuningLevel, 0);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_carSwapPending, 1);

  // Change during the reload rolls again, but the next reload waits for this swap to end.
  g_career.quickRaceCar = 2;
  ServeSingleRaceCarSwap();
  EXPECT_EQ(g_currentCar.model, 14);

  // A career file's car outside the street cars starts no swap.
  g_loadStage = LoadStage::Ready;
  g_carSwapPending = 0;
  g_carSwapCurtain = 0.0f;
  g_career.quickRaceCar = 15;
  ServeSingleRaceCarSwap();
  EXPECT_EQ(g_currentCar.model, 14);
}

TEST_F(RaceHandoverTest, RouteMapPlacement) {
  float u, v;
  RouteMapTexel(0, 0, &u, &v);
  EXPECT_NEAR(u, 559.1f, 0.05f);
  EXPECT_NEAR(v, 331.8f, 0.05f);

  // Without GL (no framebuffer here) the centre and radius are still worked out.
  g_racePathLast = 0;
  g_racePath[0].position[0] = 0;
  g_racePath[0].position[2] = 0;
  RenderRouteMap();
  EXPECT_EQ(g_routeMapRadius, 0.0f);
  EXPECT_NEAR(g_routeMapCentre[0], (512.0f - 559.104f) * 0.2636f, 1e-3f);

  // Two points 1000 apart along x: the mean halfway, the radius half their distance in texels.
  g_racePathLast = 1;
  g_racePath[1].position[0] = 1000;
  g_racePath[1].position[2] = 0;
  RenderRouteMap();
  EXPECT_NEAR(g_routeMapRadius, 0.45f * 1024.0f / 2.0f, 1e-2f);
  EXPECT_NEAR(g_routeMapCentre[1], (512.0f - 331.776f) * 0.2636f, 1e-3f);
}

}  // namespace
