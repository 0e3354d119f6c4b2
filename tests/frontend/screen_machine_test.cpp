// The fade machine and screen switch, the fade curves, the arrival sound, the car swap and the
// mouse mapping of the menus' frame.
#include <gtest/gtest.h>

#include <cmath>

#include "menu_state.h"
#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "core/world_models.h"
#include "race/career.h"

namespace {

class ScreenMachineTest : public MenuStateTest {};

struct FadeCase {
  const char* name;
  ScreenId shown;
  ScreenId requested;
  float fade;
  float timeScale;
  ScreenId shownAfter;
  float fadeAfter;
  LoadStage stageAfter;
  // True when the call moves to the requested screen. Six expectations in the loop hang on it, so
  // it must agree with shownAfter.
  bool switched;
};

TEST_F(ScreenMachineTest, FadeMachineAndSwitch) {
  // The fade moves 0.015 per time unit: 0.5 at a time scale of 2 becomes 0.53, while 0.99 would
  // pass 1 and is held there. Going out, 0.01 less 0.015 falls below 0, so the fade is held at 0
  // and the screen switches in that same call. The fade-in begins with the next call.
  const FadeCase cases[] = {
      {"fade-in rises", ScreenId::MainMenu, ScreenId::MainMenu, 0.5f, 2.0f, ScreenId::MainMenu, 0.53f,
       LoadStage::Ready, false},
      {"fade-in stops at 1", ScreenId::MainMenu, ScreenId::MainMenu, 0.99f, 2.0f, ScreenId::MainMenu, 1.0f,
       LoadStage::Ready, false},
      {"a request made mid fade-in fades out from there", ScreenId::MainMenu, ScreenId::Options, 0.4f, 1.0f,
       ScreenId::MainMenu, 0.385f, LoadStage::Ready, false},
      {"fade-out reaching 0 switches", ScreenId::MainMenu, ScreenId::Options, 0.01f, 1.0f, ScreenId::Options, 0.0f,
       LoadStage::Ready, true},
      {"-1 switches at once", ScreenId::RaceOver, ScreenId::Results, -1.0f, 1.0f, ScreenId::Results, 0.0f,
       LoadStage::Ready, true},
      {"a long frame stands still", ScreenId::MainMenu, ScreenId::Options, 0.01f, 0.0f, ScreenId::MainMenu, 0.01f,
       LoadStage::Ready, false},
      {"arriving at RestartRace asks for the race", ScreenId::Pause, ScreenId::RestartRace, 0.0f, 1.0f,
       ScreenId::RestartRace, 0.0f, LoadStage::RaceRequested, true},
      {"arriving at ExitRace asks for the garage", ScreenId::Pause, ScreenId::ExitRace, 0.0f, 1.0f,
       ScreenId::ExitRace, 0.0f, LoadStage::GarageRequested, true},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_shownScreen = c.shown;
    g_requestedScreen = c.requested;
    g_screenFade = c.fade;
    g_timeScale = c.timeScale;
    g_loadStage = LoadStage::Ready;
    g_menuCursor = 2;
    // The start values from here on differ from what a switch writes, so a missing reset shows up
    // as clearly as one made without a switch.
    g_listSelection = 0;
    g_carouselSpin = 90.0f;
    g_optionRow = 3;
    g_widgetHover[5] = 1;
    g_arrivalSoundPending = 0;
    g_raceTimerSeconds = 40.0f;

    AdvanceScreenFade();

    EXPECT_EQ(g_shownScreen.Load(), c.shownAfter);
    EXPECT_NEAR(g_screenFade, c.fadeAfter, 1e-5f);
    EXPECT_EQ(g_loadStage.Load(), c.stageAfter);
    EXPECT_EQ(g_listSelection, c.switched ? 2 : 0);
    EXPECT_EQ(g_carouselSpin, c.switched ? 0.0f : 90.0f);
    EXPECT_EQ(g_optionRow, c.switched ? 0 : 3);
    EXPECT_EQ(g_widgetHover[5], c.switched ? 0 : 1);
    EXPECT_EQ(g_arrivalSoundPending, c.switched ? 1 : 0);
    EXPECT_EQ(g_raceTimerSeconds, c.switched ? 21.0f : 40.0f);
  }
}

TEST_F(ScreenMachineTest, LatestRequestWinsAndRaceNeedsNoArrivalSound) {
  g_shownScreen = ScreenId::MainMenu;
  g_requestedScreen = ScreenId::Options;
  g_screenFade = 0.5f;
  AdvanceScreenFade();
  g_requestedScreen = ScreenId::QuitConfirm;
  // One step has left the fade at 0.485, which needs 33 more at 0.015 to run out. With a time
  // scale of 1, forty steps cover the switch with a few to spare.
  for (int i = 0; i < 40; ++i) AdvanceScreenFade();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::QuitConfirm);

  // ServeArrivalSound does not run in this test, so a flag raised by arriving at QuitConfirm has
  // to be cleared by the switch to Race.
  g_requestedScreen = ScreenId::Race;
  g_screenFade = 0.0f;
  AdvanceScreenFade();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::Race);
  EXPECT_EQ(g_arrivalSoundPending, 0);
}

TEST_F(ScreenMachineTest, RaceLoadStartPlaysItsSound) {
  g_shownScreen = ScreenId::SingleRace;
  g_requestedScreen = ScreenId::LoadingRace;
  g_screenFade = 0.0f;
  AdvanceScreenFade();
  // Sound 7 comes from the switch itself, without a call to ServeArrivalSound.
  EXPECT_TRUE(Played(7));
}

TEST_F(ScreenMachineTest, FadeCurves) {
  struct Case {
    float fade, firstHalf, secondHalfRemaining;
  };
  // A straight ramp would give 0.5 at a quarter, so 0.7071 pins the curve's shape. The second half
  // makes the same rise, counted down from 1: 1 - 0.7071 = 0.2929 at 0.75.
  for (const Case& c : {Case{0.0f, 0.0f, 1.0f}, Case{0.25f, 0.7071f, 1.0f}, Case{0.5f, 1.0f, 1.0f},
                        Case{0.75f, 1.0f, 0.2929f}, Case{1.0f, 1.0f, 0.0f}}) {
    g_screenFade = c.fade;
    UpdateFadeCurves();
    EXPECT_NEAR(g_fadeFirstHalf, c.firstHalf, 1e-3f) << c.fade;
    EXPECT_NEAR(g_fadeFirstHalfRemaining, 1.0f - c.firstHalf, 1e-3f) << c.fade;
    EXPECT_NEAR(g_fadeSecondHalfRemaining, c.secondHalfRemaining, 1e-3f) << c.fade;
  }
}

TEST_F(ScreenMachineTest, ArrivalSoundWaitsForTheGarage) {
  g_arrivalSoundPending = 1;
  g_raceWorldLoaded = 1;
  ServeArrivalSound();
  EXPECT_FALSE(Played(6));
  // The flag has to outlive the held-back call, or the sound would be lost once the race world is
  // gone.
  EXPECT_EQ(g_arrivalSoundPending, 1);

  g_raceWorldLoaded = 0;
  ServeArrivalSound();
  EXPECT_TRUE(Played(6));
  EXPECT_EQ(g_arrivalSoundPending, 0);
}

TEST_F(ScreenMachineTest, CarSwapRunsOneAtATime) {
  EXPECT_FALSE(CarSwapAllowed(0, 0.999f)) << "the car on show is already model 0";
  g_screenFade = 0.99f;
  EXPECT_FALSE(CarSwapAllowed(3, 0.999f)) << "before the threshold";
  g_screenFade = 1.0f;
  ASSERT_TRUE(CarSwapAllowed(3, 0.999f));

  float alpha = 0.7f;
  StartCarSwap(3, false, &alpha);
  EXPECT_EQ(g_currentCar.model, 3);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_carSwapCurtain, 1.0f);
  EXPECT_EQ(g_carSwapPending, 1);
  EXPECT_EQ(alpha, 0.0f);
  EXPECT_FALSE(CarSwapAllowed(5, 0.999f));

  // The curtain holds while the worker reloads, then falls over 100 time units.
  FallCarSwapCurtain();
  EXPECT_EQ(g_carSwapCurtain, 1.0f);
  g_loadStage = LoadStage::Ready;
  EXPECT_FALSE(CarSwapAllowed(5, 0.999f)) << "not before the curtain is down";
  // The curtain drops 0.01 per call, and such float steps need not add up to exactly 1. It is
  // still up after 99 calls; the two that follow leave room for a rounding remainder.
  for (int i = 0; i < 99; ++i) FallCarSwapCurtain();
  EXPECT_EQ(g_carSwapPending, 1);
  FallCarSwapCurtain();
  FallCarSwapCurtain();
  EXPECT_EQ(g_carSwapCurtain, 0.0f);
  EXPECT_EQ(g_carSwapPending, 0);
  EXPECT_TRUE(CarSwapAllowed(5, 0.999f));
}

TEST_F(ScreenMachineTest, ReloadSpinnerAlpha) {
  float alpha = 0.5f;
  UpdateReloadAlpha(&alpha);
  EXPECT_EQ(alpha, 0.0f);
  g_loadStage = LoadStage::CarReloadRequested;
  // Each call adds 0.02, so 25 give 0.5. A hundred more would add 2, which shows the limit at 1.
  for (int i = 0; i < 25; ++i) UpdateReloadAlpha(&alpha);
  EXPECT_NEAR(alpha, 0.5f, 1e-5f);
  for (int i = 0; i < 100; ++i) UpdateReloadAlpha(&alpha);
  EXPECT_EQ(alpha, 1.0f);
}

TEST_F(ScreenMachineTest, MouseMapping) {
  g_cursorPos = {1023, 767};
  g_settings.resolutionIndex = 0;
  MapMenuMouse();
  EXPECT_EQ(g_menuMouseX, 799);  // 1023 x 0.782 = 799.986, truncated
  // 767 x 0.782 = 599.794, truncated as well.
  EXPECT_EQ(g_menuMouseY, 599);
  g_cursorPos = {1919, 1079};
  g_settings.resolutionIndex = 8;
  MapMenuMouse();
  EXPECT_EQ(g_menuMouseX, 798);  // x 0.416
  EXPECT_EQ(g_menuMouseY, 598);  // x 0.555
  g_settings.resolutionIndex = 99;  // out of the table: the last entry
  MapMenuMouse();
  EXPECT_EQ(g_menuMouseX, 798);
  // Only y tells the entries apart: x is 798 for index 8 too, but y was 598 there and is 539 here.
  EXPECT_EQ(g_menuMouseY, 539);
}

}  // namespace
