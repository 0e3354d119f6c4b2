// The police-chase screen: the level cards' layout, the locks beyond the open levels, the level
// and police car written for the race, the police car put on show once the row has settled, and
// Start! waiting for that car.
#include <gtest/gtest.h>

#include <cmath>

#include "menu_state.h"
#include "frontend/police_chase.h"
#include "platform/virtual_keys.h"

namespace {

class PoliceChaseTest : public MenuStateTest {
 protected:
  void SetUp() override {
    MenuStateTest::SetUp();
    Show(ScreenId::PoliceChase, 1.0f);
    g_chaseRepeatTimer = 0.0f;
  }
  // One frame of the row's input with only this key held (0: none), after a frame with none.
  static void Frame(int vk) {
    ReleaseAll();
    if (vk) Hold(vk);
    PoliceChaseListInput(kPoliceChaseCards);
  }
  // Frames of the row's easing and the screen's car swap until the turn has settled.
  static void Settle() {
    for (int frame = 0; frame < 300 && std::fabs(g_carouselSpin) >= 0.1f; ++frame) {
      EaseLevelRow();
      ServePoliceCarSwap();
    }
    ServePoliceCarSwap();
  }
  static void PressStart() {
    ReleaseAll();
    Hold(kVkReturn);
    MenuButtonInput(618, 23, MenuKey::Enter, 4);
  }
};

TEST_F(PoliceChaseTest, CardLayoutAtRest) {
  struct Case {
    float angle, offset, weight, scale;
  };
  for (const Case& c : {Case{0, 0, 1, 1}, Case{90, 43.9f, 0.75f, 0.82f}, Case{180, 76.5f, 0.305f, 0.51f},
                        Case{270, 105.8f, 0, 0.3f}, Case{-90, -43.9f, 0.75f, 0.82f}, Case{-810, -254.7f, 0, 0.3f}}) {
    SCOPED_TRACE(c.angle);
    const LevelCardLayout card = LevelCardAt(c.angle);
    EXPECT_NEAR(card.offset, c.offset, 0.06f);  // the rows are rounded
    EXPECT_NEAR(card.weight, c.weight, 0.006f);
    EXPECT_NEAR(card.scale, c.scale, 0.006f);
  }
  EXPECT_EQ(LevelCardAt(20.0f).weight, 1.0f) << "full weight within 25 of the middle";
}

TEST_F(PoliceChaseTest, ANewCareerOpensLevelOneOnly) {
  ASSERT_EQ(g_career.openChaseLevels, 1);
  Frame(0);
  EXPECT_EQ(g_career.policeChaseLevel, 1);
  EXPECT_EQ(g_career.policeCarModel, 15);
  EXPECT_FALSE(LevelLocked(0));
  for (int card = 1; card < kPoliceChaseCards; ++card) EXPECT_TRUE(LevelLocked(card)) << card;

  Frame(kVkRight);
  EXPECT_EQ(g_listSelection, 0);
  EXPECT_EQ(g_carouselSpin, 0.0f);
  EXPECT_TRUE(Played(1)) << "the refusal sound";
  EXPECT_FALSE(Played(2));
  EXPECT_EQ(g_carouselAngle, 90.0f) << "the refusal kick";

  // A selection beyond the open levels (a cursor from elsewhere) is brought back.
  g_listSelection = 6;
  KeepLevelInRange();
  EXPECT_EQ(g_listSelection, 0);
}

TEST_F(PoliceChaseTest, EveryOpenLevelWritesItsLevelAndPoliceCar) {
  g_career.openChaseLevels = 10;
  for (int card = 0; card < kPoliceChaseCards; ++card) EXPECT_FALSE(LevelLocked(card)) << card;
  Frame(0);
  for (int card = 0; card < kPoliceChaseCards; ++card) {
    SCOPED_TRACE(card);
    EXPECT_EQ(g_listSelection, card);
    EXPECT_EQ(g_career.policeChaseLevel, card + 1);
    EXPECT_EQ(g_career.policeCarModel, card % 2 == 0 ? 15 : 16);
    g_carouselSpin = 0.0f;
    Frame(kVkRight);  // written at once, while the row still turns
  }
  EXPECT_EQ(g_listSelection, 9);
  EXPECT_TRUE(Played(1)) << "Right at level 10 is refused";

  // Left steps back; Enter on the row only clicks.
  g_carouselSpin = 0.0f;
  Frame(kVkLeft);
  EXPECT_EQ(g_career.policeChaseLevel, 9);
  RecordedMenuSounds().clear();
  Frame(kVkReturn);
  EXPECT_EQ(g_inputLatch, 1);
  EXPECT_TRUE(Played(0) && Played(5));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase);
}

TEST_F(PoliceChaseTest, HeldRightRepeatsUpToTheHighestOpenLevel) {
  g_career.openChaseLevels = 4;
  ReleaseAll();
  Hold(kVkRight);
  int firstRepeat = -1;
  for (int frame = 0; frame < 100; ++frame) {
    const int before = g_listSelection;
    PoliceChaseListInput(kPoliceChaseCards);
    if (g_listSelection == 2 && before == 1) firstRepeat = frame;
  }
  EXPECT_EQ(g_listSelection, 3);
  EXPECT_NEAR(firstRepeat, 36, 1) << "0.35 s after the first step";

  // The mouse held in the left hot spot (window y downward) steps back.
  ReleaseAll();
  g_mouseLeftDown = 1;
  g_menuMouseX = 100;
  g_menuMouseY = 507;  // the bound itself is outside
  PoliceChaseListInput(kPoliceChaseCards);
  EXPECT_EQ(g_listSelection, 3);
  g_menuMouseY = 506;
  PoliceChaseListInput(kPoliceChaseCards);
  EXPECT_EQ(g_listSelection, 2);
}

TEST_F(PoliceChaseTest, ThePoliceCarFollowsTheRowAndStartWaitsForIt) {
  g_career.openChaseLevels = 3;
  SelectCatalogueCar(4);  // the main menu's career car on show
  Frame(0);

  // The first reload waits for the fade to complete.
  Show(ScreenId::PoliceChase, 0.99f);
  ServePoliceCarSwap();
  EXPECT_EQ(g_currentCar.model, 4);
  PressStart();
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase) << "refused before the fade is complete";
  Show(ScreenId::PoliceChase, 1.0f);
  ServePoliceCarSwap();
  EXPECT_EQ(g_currentCar.model, 15);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  PressStart();
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase) << "refused during the reload";
  g_loadStage = LoadStage::Ready;
  while (g_carSwapPending) FallCarSwapCurtain();

  // Level 2 wants the other police car; Start! within the settle time is refused, though the
  // gate of the fade, the swap and the load is open.
  Frame(kVkRight);
  ASSERT_EQ(g_career.policeCarModel, 16);
  ServePoliceCarSwap();
  EXPECT_EQ(g_currentCar.model, 15) << "no reload while the row turns";
  PressStart();
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
  EXPECT_EQ(g_inputLatch, 1) << "the press is used up";

  Settle();
  EXPECT_EQ(g_currentCar.model, 16);
  EXPECT_EQ(g_chaseLoadAlpha, 0.0f);
  g_loadStage = LoadStage::Ready;
  while (g_carSwapPending) FallCarSwapCurtain();
  PressStart();
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::LoadingRace);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
  EXPECT_EQ(g_career.raceType, static_cast<int>(RaceType::Chase));
  EXPECT_EQ(g_career.policeChaseLevel, 2);
  EXPECT_EQ(g_currentCar.model, 16);
}

}  // namespace
