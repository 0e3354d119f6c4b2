// The menu button's hover and activation, the key-transition table, the quick-race roll and the
// car market's Buy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "menu_state.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "frontend/option_screens.h"
#include "platform/virtual_keys.h"

namespace {

class MenuButtonTest : public MenuStateTest {
 protected:
  // The mouse at a point of the 800 x 600 layout (y upward).
  static void MouseAt(int x, int y) {
    // The stored y runs downward, while the buttons are placed with y upward: MouseAt(305, 82)
    // stores 518.
    g_menuMouseX = x;
    g_menuMouseY = 600 - y;
  }
};

// One row of the transition table: the key pressed on a screen, and the screen, cursor and click
// sound expected from it. A row whose requested screen equals the shown one expects no screen
// change.
struct TransitionCase {
  ScreenId shown;
  MenuKey key;
  ScreenId requested;
  int cursor;  // -1: left as it was (7)
  bool click;
};

// Calls ApplyMenuTransition directly, without MenuButtonInput and its hover, key and latch checks.
// Each row sets its state afresh, because the row before may have moved the cursor, changed the
// car or requested a load.
TEST_F(MenuButtonTest, TransitionTable) {
  const TransitionCase cases[] = {
      {ScreenId::MainMenu, MenuKey::Esc, ScreenId::QuitConfirm, -1, true},
      {ScreenId::MainMenu, MenuKey::One, ScreenId::Options, -1, true},
      {ScreenId::MainMenu, MenuKey::Enter, ScreenId::MainMenu, -1, false},
      {ScreenId::SingleRace, MenuKey::Esc, ScreenId::MainMenu, 1, true},
      {ScreenId::SingleRace, MenuKey::Enter, ScreenId::LoadingRace, 0, true},
      {ScreenId::PoliceChase, MenuKey::Esc, ScreenId::MainMenu, 2, true},
      {ScreenId::PoliceChase, MenuKey::Enter, ScreenId::LoadingRace, 0, true},
      {ScreenId::CareerMenu, MenuKey::Esc, ScreenId::MainMenu, 0, true},
      {ScreenId::NewCareerConfirm, MenuKey::Esc, ScreenId::CareerMenu, 0, true},
      {ScreenId::NameEntry, MenuKey::Enter, ScreenId::CareerHub, 0, true},
      {ScreenId::CareerHub, MenuKey::Esc, ScreenId::MainMenu, 0, true},
      {ScreenId::CareerHub, MenuKey::One, ScreenId::CarMarket, 4, true},  // the car on show's model
      {ScreenId::CareerHub, MenuKey::Enter, ScreenId::Briefing, 0, true},
      {ScreenId::Briefing, MenuKey::Esc, ScreenId::CareerHub, 1, true},  // selectedRace 2 - 1
      {ScreenId::Briefing, MenuKey::Enter, ScreenId::LoadingRace, 0, true},
      {ScreenId::CarMarket, MenuKey::Esc, ScreenId::CareerHub, 0, true},
      {ScreenId::Options, MenuKey::Esc, ScreenId::MainMenu, 0, true},
      {ScreenId::GraphicsOptions, MenuKey::Esc, ScreenId::Options, 0, true},
      {ScreenId::SoundOptions, MenuKey::Esc, ScreenId::Options, 1, true},
      {ScreenId::Controls, MenuKey::Esc, ScreenId::Options, 2, true},
      {ScreenId::QuitConfirm, MenuKey::Esc, ScreenId::MainMenu, 0, true},
      {ScreenId::QuitConfirm, MenuKey::Enter, ScreenId::QuitConfirm, -1, false},
      {ScreenId::Results, MenuKey::Enter, ScreenId::SingleRace, 0, true},  // game mode QuickRace
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(c.shown) << " key " << static_cast<int>(c.key));
    Show(c.shown, 1.0f);
    // 7 is a marker that no row expects as a result, so a cursor still at 7 shows that the
    // transition left it alone.
    g_menuCursor = 7;
    g_loadStage = LoadStage::Ready;
    g_career.selectedRace = 2;
    g_career.gameMode = static_cast<int>(GameMode::QuickRace);
    // Car 4 is what the CareerHub row with key One finds again as the cursor: the market opens on
    // the model on show.
    SelectCatalogueCar(4);
    if (c.shown == ScreenId::PoliceChase) {  // Start! needs the chosen police car on show
      g_career.policeCarModel = 15;
      SelectCatalogueCar(15);
    }
    RecordedMenuSounds().clear();
    ApplyMenuTransition(c.shown, c.key);
    EXPECT_EQ(g_requestedScreen.Load(), c.requested);
    EXPECT_EQ(g_menuCursor, c.cursor < 0 ? 7 : c.cursor);
    EXPECT_EQ(Played(0) && Played(5), c.click);
    // The rows that lead to the loading screen are also the ones that must request the race load;
    // the others must leave the stage at Ready.
    const bool startsLoad = c.requested == ScreenId::LoadingRace;
    EXPECT_EQ(g_loadStage.Load(), startsLoad ? LoadStage::RaceRequested : LoadStage::Ready);
  }
}

// Checks what transitions change besides the screen and the cursor. The steps share one state and
// run in order, so a step that needs a fresh stage or flag sets it again first.
TEST_F(MenuButtonTest, TransitionSideEffects) {
  Show(ScreenId::QuitConfirm, 1.0f);
  ApplyMenuTransition(ScreenId::QuitConfirm, MenuKey::Enter);
  EXPECT_EQ(g_quitRequested, 1);

  Show(ScreenId::PoliceChase, 1.0f);
  g_career.policeCarModel = 16;
  SelectCatalogueCar(16);
  ApplyMenuTransition(ScreenId::PoliceChase, MenuKey::Enter);
  EXPECT_EQ(g_career.raceType, static_cast<int>(RaceType::Chase));

  Show(ScreenId::Briefing, 1.0f);
  // The police chase start above left the stage at RaceRequested. A start needs Ready, so it is
  // put back before the briefing is tried.
  g_loadStage = LoadStage::Ready;
  g_carRatingAccel = g_carRatingSpeed = g_carRatingHandling = 1.0f;
  ApplyMenuTransition(ScreenId::Briefing, MenuKey::Enter);
  EXPECT_EQ(g_carRatingAccel, 0.75f);
  EXPECT_EQ(g_carRatingHandling, 0.75f);

  // The career hub's Race takes the type of the chosen track (slot - 1 of the table).
  Show(ScreenId::CareerHub, 1.0f);
  g_loadStage = LoadStage::Ready;
  g_career.selectedEpisode = 1;
  g_career.selectedRace = 4;  // track 8
  // Episode 1 and race 4 select track 8, whose type is stored at index 8 - 1 = 7. Writing it here
  // keeps the step independent of the new-career table.
  g_career.raceTypeBySlot[7] = static_cast<int>(RaceType::Chase);
  ApplyMenuTransition(ScreenId::CareerHub, MenuKey::Enter);
  EXPECT_EQ(g_career.raceType, static_cast<int>(RaceType::Chase));
  // Either police model is accepted, as the test does not fix which of the two the hub picks.
  EXPECT_TRUE(g_careerPoliceModel == 15 || g_careerPoliceModel == 16);

  // The garage refreshes the car on show from the catalogue, untuned.
  SelectCatalogueCar(6);
  // These values differ from the catalogue entry, so the checks below can tell a refreshed car
  // from one left as it was. The model must stay 6, since it names the entry to copy.
  g_currentCar.tuningLevel = 3;
  g_currentCar.acceleration = 0.01f;
  g_currentCar.styleChoices[0] = 99;
  ApplyMenuTransition(ScreenId::CareerHub, MenuKey::One);
  EXPECT_EQ(g_currentCar.model, 6);
  EXPECT_EQ(g_currentCar.tuningLevel, 0);
  EXPECT_EQ(g_currentCar.acceleration, g_carCatalogue[6].acceleration);
  EXPECT_EQ(g_currentCar.styleChoices[0], 0);

  // Accept asks for a restart only after a resolution change.
  Show(ScreenId::GraphicsOptions, 1.0f);
  // MenuStateTest does not set these two flags, so both are cleared before the first Accept. The
  // restart flag is cleared again afterwards to keep it from reaching later tests.
  g_restartNeeded = 0;
  g_resolutionChanged = 0;
  ApplyMenuTransition(ScreenId::GraphicsOptions, MenuKey::Enter);
  EXPECT_EQ(g_restartNeeded, 0);
  g_resolutionChanged = 1;
  ApplyMenuTransition(ScreenId::GraphicsOptions, MenuKey::Enter);
  EXPECT_EQ(g_restartNeeded, 1);
  g_restartNeeded = 0;

  Show(ScreenId::Controls, 1.0f);
  ApplyMenuTransition(ScreenId::Controls, MenuKey::Enter);
  EXPECT_EQ(g_awaitingKeyBinding, 1);
  // Leaving the screen must also end the wait for a key, or the flag would stay set on the options
  // screen.
  ApplyMenuTransition(ScreenId::Controls, MenuKey::Esc);
  EXPECT_EQ(g_awaitingKeyBinding, 0);
}

// A start that is refused still consumes the press: the button reports that it fired and sets the
// latch, but screen and load stage stay. The held key therefore cannot start the race by itself
// once the gate opens.
TEST_F(MenuButtonTest, StartGatesUseThePressUp) {
  struct Case {
    const char* name;
    float fade;
    std::uint8_t swapPending;
    LoadStage stage;
  };
  // Each case breaks one condition and keeps the other two. A fade of 0.97 is past the 0.95 at
  // which buttons come alive but short of the 1 that a start needs.
  for (const Case& c : {Case{"before the fade has reached 1", 0.97f, 0, LoadStage::Ready},
                        Case{"during a car swap", 1.0f, 1, LoadStage::Ready},
                        Case{"while the car reloads", 1.0f, 0, LoadStage::CarReloadRequested}}) {
    SCOPED_TRACE(c.name);
    Show(ScreenId::SingleRace, c.fade);
    g_carSwapPending = c.swapPending;
    g_loadStage = c.stage;
    // Clears the latch left by the case before; with it still set, the new press would be ignored.
    ReleaseAll();
    Hold(kVkReturn);
    EXPECT_TRUE(MenuButtonInput(455, 82, MenuKey::Enter, 4));
    EXPECT_EQ(g_inputLatch, 1);
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::SingleRace);
    EXPECT_EQ(g_loadStage.Load(), c.stage);
  }
}

TEST_F(MenuButtonTest, HoverBoxAndSound) {
  Show(ScreenId::MainMenu, 1.0f);
  struct Case {
    int x, y;
    bool inside;
  };
  // The box is 79 left and 77 right of x, 15 above and below y, bounds excluded.
  for (const Case& c : {Case{400, 300, true}, Case{322, 300, true}, Case{321, 300, false}, Case{476, 300, true},
                        Case{477, 300, false}, Case{400, 314, true}, Case{400, 315, false}, Case{400, 285, false}}) {
    MouseAt(c.x, c.y);
    // The hover flag is cleared for each point, so the result comes from this call and not from
    // the point before.
    g_widgetHover[2] = 0;
    MenuButtonInput(400, 300, MenuKey::Two, 2);
    EXPECT_EQ(g_widgetHover[2], c.inside ? 1 : 0) << c.x << "," << c.y;
  }

  RecordedMenuSounds().clear();
  MouseAt(400, 300);
  g_widgetHover[2] = 0;
  // The sound belongs to the change of the hover flag from 0 to 1, so three frames with the mouse
  // at rest on the button give one sound.
  for (int i = 0; i < 3; ++i) MenuButtonInput(400, 300, MenuKey::Two, 2);
  EXPECT_EQ(std::count(RecordedMenuSounds().begin(), RecordedMenuSounds().end(), 1), 1) << "one hover sound";
  g_widgetLift[2] = 0.0f;
  // Ten frames are enough for the lift to reach its limit, and the exact comparison shows that it
  // stops at 3 and does not run past it.
  for (int i = 0; i < 10; ++i) MenuButtonInput(400, 300, MenuKey::Two, 2);
  EXPECT_EQ(g_widgetLift[2], 3.0f);

  // Not before the fade has reached 0.95.
  g_screenFade = 0.9f;
  MenuButtonInput(400, 300, MenuKey::Two, 2);
  EXPECT_EQ(g_widgetHover[2], 0);
}

TEST_F(MenuButtonTest, ActivationActsOncePerPress) {
  Show(ScreenId::MainMenu, 1.0f);
  Hold(kVkEscape);
  EXPECT_TRUE(MenuButtonInput(155, 82, MenuKey::Esc, 0));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::QuitConfirm);
  // Held on, the key does not fire again, nor does another button's key in the same frame.
  Show(ScreenId::MainMenu, 1.0f);
  // Show leaves the input alone, so Esc is still held and the latch still set from the press
  // above. That blocks the newly held 1 as well, until ReleaseAll.
  Hold(VkDigit(1));
  EXPECT_FALSE(MenuButtonInput(155, 82, MenuKey::Esc, 0));
  EXPECT_FALSE(MenuButtonInput(305, 82, MenuKey::One, 1));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::MainMenu);

  // Two keys in one frame: the first button drawn fires.
  ReleaseAll();
  Hold(kVkEscape);
  Hold(VkDigit(1));
  EXPECT_TRUE(MenuButtonInput(155, 82, MenuKey::Esc, 0));
  EXPECT_FALSE(MenuButtonInput(305, 82, MenuKey::One, 1));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::QuitConfirm);

  // A held left button moved onto a button fires it; the press must not be gated out.
  Show(ScreenId::MainMenu, 1.0f);
  ReleaseAll();
  g_mouseLeftDown = 1;
  MouseAt(10, 10);
  EXPECT_FALSE(MenuButtonInput(305, 82, MenuKey::One, 1));
  MouseAt(305, 82);
  EXPECT_TRUE(MenuButtonInput(305, 82, MenuKey::One, 1));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Options);

  // Nothing fires while a screen change is pending.
  g_shownScreen = ScreenId::MainMenu;
  // The two screens are set by hand because Show makes them equal, and it is their difference that
  // marks a pending change.
  g_requestedScreen = ScreenId::Options;
  ReleaseAll();
  Hold(kVkEscape);
  EXPECT_FALSE(MenuButtonInput(155, 82, MenuKey::Esc, 0));
}

TEST_F(MenuButtonTest, QuickRaceRollNeverLandsOnChase) {
  // A fixed seed makes the 2000 rolls repeatable. With 12 tracks left after the Chase ones, an
  // even draw gives each about 167 hits, plenty to see both ends of the range.
  std::srand(7);
  int seen[16] = {};
  for (int i = 0; i < 2000; ++i) {
    RollQuickRace();
    ASSERT_GE(g_career.quickRaceTrack, 1);
    ASSERT_LE(g_career.quickRaceTrack, 15);
    ASSERT_GE(g_career.quickRaceCar, 0);
    ASSERT_LE(g_career.quickRaceCar, 14);
    ASSERT_NE(g_career.raceType, static_cast<int>(RaceType::Chase));
    ASSERT_EQ(g_career.raceType, g_career.raceTypeBySlot[g_career.quickRaceTrack - 1]);
    // The range checks above end the test on failure, so the index stays within 1 to 15 here;
    // entry 0 is unused.
    ++seen[g_career.quickRaceTrack];
  }
  // The new-career table makes tracks 4, 8 and 12 Chase tracks.
  EXPECT_EQ(seen[4] + seen[8] + seen[12], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[15], 0);

  // A table with no quick-race track left keeps one draw instead of rolling for ever.
  for (int t = 0; t < 15; ++t) g_career.raceTypeBySlot[t] = static_cast<int>(RaceType::Chase);
  RollQuickRace();
  EXPECT_EQ(g_career.raceType, static_cast<int>(RaceType::Chase));
}

TEST_F(MenuButtonTest, BuyChargesTheCarOnShow) {
  const int price = g_priceLists[kCarPriceList][3];
  // The money amounts in the cases are built around this price, so the test stops here if the
  // price list changes.
  ASSERT_EQ(price, 12800);

  struct Case {
    const char* name;
    int card;
    int onShow;
    std::uint8_t swapPending;
    float money;
    bool bought;
  };
  // The first two cases buy. Each later one fails for a single reason, with ample money except
  // where the shortage is the point: 12799 is one short of 12800.
  for (const Case& c : {Case{"exactly the price", 3, 3, 0, 12800.0f, true},
                        Case{"more than the price", 3, 3, 0, 20000.5f, true},
                        Case{"short of money", 3, 3, 0, 12799.0f, false},
                        Case{"the card's car is not on show yet", 3, 2, 0, 50000.0f, false},
                        Case{"the swap to the card's car still runs", 3, 3, 1, 50000.0f, false},
                        Case{"a police car on show", 15, 15, 0, 1e9f, false},
                        Case{"no card", -1, 0, 0, 1e9f, false}}) {
    SCOPED_TRACE(c.name);
    g_career = NewCareerRecord();
    Show(ScreenId::CarMarket, 1.0f);
    g_listSelection = c.card;
    SelectCatalogueCar(c.onShow);
    g_carSwapPending = c.swapPending;
    g_career.money = c.money;
    g_career.rating = 10.0f;
    g_career.careerCarModel = 7;
    // Both copies are taken after the setup, so the byte comparisons below see only what the
    // transition changed.
    const CareerRecord before = g_career;
    const CarConfig onShow = g_currentCar;
    RecordedMenuSounds().clear();

    ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);

    EXPECT_EQ(Played(3) && Played(5), c.bought) << "the buy sound";
    EXPECT_EQ(Played(4), !c.bought) << "the refused sound";
    EXPECT_EQ(std::memcmp(&g_currentCar, &onShow, sizeof onShow), 0) << "the car on show stays";
    if (!c.bought) {
      EXPECT_EQ(std::memcmp(&g_career, &before, sizeof before), 0) << "a refused purchase changes nothing";
      EXPECT_EQ(g_requestedScreen.Load(), ScreenId::CarMarket);
      EXPECT_TRUE(saves_.UserFolderEntries().empty()) << "and saves nothing";
      continue;
    }
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::CareerHub);
    EXPECT_EQ(g_menuCursor, 0);
    // Money keeps its fraction: 20000.5 - 12800 leaves 7200.5. The rating rises by 100 for the
    // purchase, from 10 to 110.
    EXPECT_EQ(g_career.money, c.money - static_cast<float>(price));
    EXPECT_EQ(g_career.rating, 110.0f);
    EXPECT_EQ(g_career.careerCarModel, 3);
    EXPECT_EQ(g_career.careerCar.acceleration, g_carCatalogue[3].acceleration);
    EXPECT_EQ(g_career.careerCar.paint[2], g_carCatalogue[3].paint[2]);
    // The purchase is saved at once.
    const Bytes saved = ReadBytes(saves_.user / "career.inf");
    // The size is checked before the copy, so memcpy cannot read past the end of a short file.
    ASSERT_EQ(saved.size(), sizeof(CareerRecord));
    CareerRecord file;
    std::memcpy(&file, saved.data(), sizeof file);
    EXPECT_EQ(file.money, g_career.money);
    EXPECT_EQ(file.careerCarModel, 3);
    // The cases share one save folder. Without this removal, a refused purchase later on would
    // find the file and fail its check that nothing was saved.
    std::filesystem::remove(saves_.user / "career.inf");
  }

  // Money equal to the price leaves nothing; buying the car owned charges again.
  g_career = NewCareerRecord();
  Show(ScreenId::CarMarket, 1.0f);
  g_listSelection = 0;
  SelectCatalogueCar(0);
  // Two purchases of the same car use up 16000, so each costs 8000. The second finds exactly the
  // price left and still goes through, and the rating gains 100 each time.
  g_career.money = 16000.0f;
  ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);
  Show(ScreenId::CarMarket, 1.0f);
  ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);
  EXPECT_EQ(g_career.money, 0.0f);
  EXPECT_EQ(g_career.rating, 200.0f);
}

TEST_F(MenuButtonTest, ChaseStartHandsThePoliceCarToTheRace) {
  // The police chase: Start! waits for the chosen level's police car, as well as for the gate.
  Show(ScreenId::PoliceChase, 1.0f);
  g_career.policeCarModel = 16;
  // 15 is the other police car and 0 an ordinary one; neither matches the chosen 16, so both must
  // be refused without a load.
  for (int onShow : {15, 0}) {
    SelectCatalogueCar(onShow);
    ApplyMenuTransition(ScreenId::PoliceChase, MenuKey::Enter);
    EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase) << onShow;
    EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << onShow;
  }
  // The loop left car 0 on show, so the chosen model and the car now match. The start is still
  // refused, which shows that a match alone is not enough: the model must be a police car.
  g_career.policeCarModel = 0;  // a new career's value, before the list has written one
  ApplyMenuTransition(ScreenId::PoliceChase, MenuKey::Enter);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::PoliceChase);

  // A career Chase race: the briefing's Start! puts the police car of the race on show if it is
  // not there yet; other races keep the career car.
  g_careerPoliceModel = 16;
  for (RaceType type : {RaceType::Chase, RaceType::Pursuit}) {
    Show(ScreenId::Briefing, 1.0f);
    g_loadStage = LoadStage::Ready;
    g_career.raceType = static_cast<int>(type);
    SelectCatalogueCar(6);
    // The tuning level marks the career car. Chase swaps in model 16 with level 0, while Pursuit
    // must keep model 6 and its level 2.
    g_currentCar.tuningLevel = 2;
    ApplyMenuTransition(ScreenId::Briefing, MenuKey::Enter);
    EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);
    const bool chase = type == RaceType::Chase;
    EXPECT_EQ(g_currentCar.model, chase ? 16 : 6);
    EXPECT_EQ(g_currentCar.tuningLevel, chase ? 0 : 2);
  }
}

TEST_F(MenuButtonTest, ButtonDrop) {
  struct Case {
    ScreenId requested;
    float fade;
    float drop;
  };
  // On the way in the drop holds at -20 up to a fade of 0.5, then rises by 80 per unit of fade:
  // 0.625 gives -20 + 80 * 0.125 = -10. It overshoots to 10 at 0.875 and is back at 0 when
  // settled. A leaving screen goes from 0 at fade 1 to 200 at fade 0.
  for (const Case& c : {Case{ScreenId::MainMenu, 0.2f, -20.0f}, Case{ScreenId::MainMenu, 0.5f, -20.0f},
                        Case{ScreenId::MainMenu, 0.625f, -10.0f}, Case{ScreenId::MainMenu, 0.75f, 0.0f},
                        Case{ScreenId::MainMenu, 0.875f, 10.0f}, Case{ScreenId::MainMenu, 1.0f, 0.0f},
                        Case{ScreenId::Options, 1.0f, 0.0f}, Case{ScreenId::Options, 0.0f, 200.0f}}) {
    g_shownScreen = ScreenId::MainMenu;
    g_requestedScreen = c.requested;
    g_screenFade = c.fade;
    EXPECT_NEAR(ButtonDrop(), c.drop, 1e-4f) << c.fade;
  }
}

}  // namespace
