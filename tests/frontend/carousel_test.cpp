// The carousel's steps, refusals, hold-to-repeat, easing and actions, and its arrows' motion.
#include <gtest/gtest.h>

#include <cmath>

#include "menu_state.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "frontend/option_screens.h"
#include "platform/virtual_keys.h"

namespace {

class CarouselTest : public MenuStateTest {
 protected:
  // One frame of the carousel with only this key held (0: none), after a frame with nothing held.
  static void Frame(int count, int vk) {
    ReleaseAll();
    if (vk) Hold(vk);
    CarouselInput(count);
  }
};

TEST_F(CarouselTest, StepsAndRefusals) {
  Show(ScreenId::CareerMenu, 1.0f);
  Frame(2, kVkRight);
  EXPECT_EQ(g_listSelection, 1);
  EXPECT_EQ(g_carouselSpin, 90.0f);
  EXPECT_EQ(g_carouselAngle, 90.0f);
  EXPECT_TRUE(Played(2));

  // At the last item a step is refused, but only once the strip has settled.
  RecordedMenuSounds().clear();
  g_carouselAngle = 0.0f;
  Frame(2, kVkRight);
  EXPECT_EQ(g_listSelection, 1);
  EXPECT_TRUE(RecordedMenuSounds().empty()) << "still spinning: no sound";
  EXPECT_EQ(g_carouselAngle, 0.0f) << "still spinning: no kick";
  EXPECT_EQ(g_inputLatch, 1) << "the press is used up";

  g_carouselSpin = 0.5f;
  Frame(2, kVkRight);
  EXPECT_EQ(g_listSelection, 1);
  EXPECT_TRUE(Played(1));
  EXPECT_EQ(g_carouselAngle, 90.0f);
  Frame(2, kVkRight);
  EXPECT_EQ(g_carouselAngle, 90.0f) << "the kick is clamped";

  // Left on item 0 is refused the same way.
  g_listSelection = 0;
  g_carouselSpin = 0.0f;
  RecordedMenuSounds().clear();
  Frame(2, kVkLeft);
  EXPECT_EQ(g_listSelection, 0);
  EXPECT_TRUE(Played(1));
  EXPECT_EQ(g_carouselAngle, 0.0f) << "kicked back from 90";

  // Left and right together step back only.
  g_listSelection = 1;
  ReleaseAll();
  Hold(kVkLeft);
  Hold(kVkRight);
  CarouselInput(2);
  EXPECT_EQ(g_listSelection, 0);

  // Nothing moves while a screen change is pending or before the fade has reached 0.95.
  g_requestedScreen = ScreenId::MainMenu;
  Frame(2, kVkRight);
  EXPECT_EQ(g_listSelection, 0);
  Show(ScreenId::CareerMenu, 0.9f);
  Frame(2, kVkRight);
  EXPECT_EQ(g_listSelection, 0);
}

TEST_F(CarouselTest, HeldKeyRepeats) {
  Show(ScreenId::CarMarket, 1.0f);
  ReleaseAll();
  Hold(kVkRight);
  int steps = 0;
  int firstRepeat = -1, secondRepeat = -1;
  for (int frame = 0; frame < 60; ++frame) {  // 60 frames of 10 ms, key held throughout
    const int before = g_listSelection;
    CarouselInput(15);
    if (g_listSelection != before) {
      ++steps;
      if (steps == 2) firstRepeat = frame;
      if (steps == 3) secondRepeat = frame;
    }
  }
  // The first step at once, the next about 0.35 s later, then every 0.09 s (a frame either way
  // for the rounding of the summed frame times).
  EXPECT_NEAR(firstRepeat, 36, 1);
  EXPECT_NEAR(secondRepeat - firstRepeat, 9, 1);

  ReleaseAll();
  CarouselInput(15);
  EXPECT_EQ(g_carouselRepeatTimer, 0.0f);
}

TEST_F(CarouselTest, MouseBoxesStepAndActivate) {
  Show(ScreenId::Options, 1.0f);
  ReleaseAll();
  g_mouseLeftDown = 1;
  g_menuMouseX = 700;  // right box, window y downward
  g_menuMouseY = 480;
  CarouselInput(3);
  EXPECT_EQ(g_listSelection, 1);

  ReleaseAll();
  g_mouseLeftDown = 1;
  g_menuMouseX = 400;
  g_menuMouseY = 510;  // the bound itself is outside
  CarouselInput(3);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Options);
  g_menuMouseY = 509;
  CarouselInput(3);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::SoundOptions);
  EXPECT_TRUE(Played(0) && Played(5));
}

TEST_F(CarouselTest, Easing) {
  g_carouselSpin = 90.0f;
  g_carouselAngle = -90.0f;
  EaseCarousel();
  EXPECT_NEAR(g_carouselSpin, 86.5f, 1e-4f);  // 0.1 x 90 capped at 3.5
  EXPECT_NEAR(g_carouselAngle, -67.5f, 1e-4f);
  for (int i = 0; i < 200; ++i) EaseCarousel();
  EXPECT_EQ(g_carouselSpin, 0.0f);
  EXPECT_EQ(g_carouselAngle, 0.0f);
  g_carouselSpin = -0.01f;  // the least step runs past 0: it stops there
  EaseCarousel();
  EXPECT_EQ(g_carouselSpin, 0.0f);
}

TEST_F(CarouselTest, MainMenuActions) {
  Show(ScreenId::MainMenu, 1.0f);
  g_career.firstStart = 1;
  ActivateCarouselItem(ScreenId::MainMenu, 0);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::NameEntry);
  EXPECT_EQ(g_career.firstStart, 0);
  EXPECT_EQ(g_career.gameMode, static_cast<int>(GameMode::Career));
  ActivateCarouselItem(ScreenId::MainMenu, 0);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::CareerMenu);

  g_menuCursor = 5;
  g_career.quickRaceTrack = 0;
  ActivateCarouselItem(ScreenId::MainMenu, 1);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::SingleRace);
  EXPECT_EQ(g_career.gameMode, static_cast<int>(GameMode::QuickRace));
  EXPECT_GE(g_career.quickRaceTrack, 1) << "rolled";
  EXPECT_EQ(g_menuCursor, 5);

  for (int open : {1, 10}) {
    g_career.openChaseLevels = open;
    ActivateCarouselItem(ScreenId::MainMenu, 2);
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase);
    EXPECT_EQ(g_menuCursor, open - 1);
    EXPECT_TRUE(g_career.policeCarModel == 15 || g_career.policeCarModel == 16);
  }
}

TEST_F(CarouselTest, OptionsAndPauseActions) {
  g_settings.resolutionIndex = 4;
  g_settings.antiAliasing = 8;
  g_settings.pendingAntiAliasing = 0;
  g_resolutionChanged = 1;
  ActivateCarouselItem(ScreenId::Options, 0);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::GraphicsOptions);
  EXPECT_EQ(g_shownResolutionIndex, 4);
  EXPECT_EQ(g_resolutionChanged, 0);
  EXPECT_EQ(g_settings.pendingAntiAliasing, 8);
  g_settings.resolutionIndex = 0;
  g_settings.antiAliasing = 0;

  g_settings.keyBindings[3] = 0x53;
  ActivateCarouselItem(ScreenId::Options, 2);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Controls);
  EXPECT_EQ(g_menuKeyBindings[3], 0x53);

  // The pause items act only while no load runs.
  Show(ScreenId::Pause, 1.0f);
  g_loadStage = LoadStage::CarReloadRequested;
  ActivateCarouselItem(ScreenId::Pause, 2);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Pause);
  g_loadStage = LoadStage::Ready;
  const ScreenId expected[] = {ScreenId::Race, ScreenId::RestartRace, ScreenId::ExitRace};
  for (int item = 0; item < 3; ++item) {
    Show(ScreenId::Pause, 1.0f);
    g_menuCursor = 4;
    g_mouseClicked = 1;
    ActivateCarouselItem(ScreenId::Pause, item);
    EXPECT_EQ(g_requestedScreen.Load(), expected[item]);
    EXPECT_EQ(g_menuCursor, 0);
    EXPECT_EQ(g_mouseClicked, 0);
  }
}

TEST_F(CarouselTest, ArrowKickLiftAndAvailability) {
  EXPECT_NEAR(ArrowKick(-45.0f, 0), 1.0f, 1e-5f);
  EXPECT_NEAR(ArrowKick(-90.0f, 0), 0.0f, 1e-5f);
  EXPECT_EQ(ArrowKick(45.0f, 0), 0.0f) << "the left arrow ignores a kick to the right";
  EXPECT_NEAR(ArrowKick(45.0f, 1), 1.0f, 1e-5f);
  EXPECT_EQ(ArrowKick(0.0f, 1), 0.0f);

  g_widgetLift[4] = 1.0f;
  for (int i = 0; i < 8; ++i) UpdateArrowLift(true, 4);
  EXPECT_NEAR(g_widgetLift[4], 1.08f, 1e-5f);
  UpdateArrowLift(true, 4);
  EXPECT_NEAR(g_widgetLift[4], 1.08f, 1e-5f);
  for (int i = 0; i < 27; ++i) UpdateArrowLift(false, 4);
  EXPECT_NEAR(g_widgetLift[4], 1.0f, 1e-5f);
  // A button's offset of 3 in the shared slot falls slowly through the arrow's rule.
  g_widgetLift[4] = 3.0f;
  EXPECT_NEAR(UpdateArrowLift(false, 4), 2.997f, 1e-5f);

  // At the first item the left arrow dims to about 0.2; with one item both dim.
  float left = 1.0f, right = 1.0f;
  for (int i = 0; i < 100; ++i) {
    UpdateArrowAvailability(&left, 0, 0, 1);
    UpdateArrowAvailability(&right, 1, 0, 1);
  }
  EXPECT_NEAR(left, 0.2f, 0.016f);
  EXPECT_NEAR(right, 0.2f, 0.016f);
  for (int i = 0; i < 100; ++i) UpdateArrowAvailability(&left, 0, 1, 3);
  EXPECT_EQ(left, 1.0f);
}

}  // namespace
