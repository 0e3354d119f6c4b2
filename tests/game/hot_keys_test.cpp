
/*
 * Checks how ProcessHotKeys turns held keys into pauses, camera switches and key bindings. The
 * fixture's tests write the input and screen globals, call ProcessHotKeys once per simulated turn
 * and read the globals back. The latch carries state between turns: an accepted key sets it, and
 * it clears only once the watched keys and the left button are up. The final test checks
 * IsBindableKey alone, over all 256 codes.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "game/hot_keys.h"
#include "platform/virtual_keys.h"
#include "race/race_camera.h"
#include "race/race_flow.h"

namespace {

class HotKeysTest : public ::testing::Test {
 protected:
  // Resets the globals these tests depend on. The table tests call it again before each case, so
  // that one case cannot leak into the next.
  void SetUp() override {
    for (auto& k : g_keys) k = 0;
    g_inputLatch = 0;
    g_mouseLeftDown = g_mouseRightDown = 0;
    g_requestedScreen = ScreenId::Race;
    g_shownScreen = ScreenId::Race;
    g_screenFade = 1.0f;
    g_raceOver = 0;
    g_cameraMode = 0;
    g_awaitingKeyBinding = 0;
    g_optionRow = 0;
    // Gives each row its own code, 0x25 plus the row, so an untouched binding can be recognised
    // later.
    for (int i = 0; i < kKeyActionCount; ++i) g_menuKeyBindings[i] = g_settings.keyBindings[i] = 0x25 + i;
  }
  // Replaces the whole key state, so keys from an earlier call are released and an empty list lets
  // go of everything.
  static void Hold(std::initializer_list<int> keys) {
    for (auto& k : g_keys) k = 0;
    for (int k : keys) g_keys[k] = 1;
  }
};

TEST_F(HotKeysTest, EscPausesARunningRaceOnce) {
  Hold({kVkEscape});
  ProcessHotKeys();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::Pause);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Pause);
  EXPECT_EQ(g_screenFade, 0.0f);
  EXPECT_EQ(g_inputLatch, 1);

  // Still held on the pause screen: the latch stays set and nothing pauses again.
  g_screenFade = 0.5f;
  // A second pause would set the fade back to 0, so the 0.5 surviving shows that nothing was
  // triggered.
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 1);
  EXPECT_EQ(g_screenFade, 0.5f);
}

TEST_F(HotKeysTest, EscDoesNothingAfterTheFinishOrDuringAScreenChange) {
  struct Case {
    ScreenId requested;
    ScreenId shown;
    std::uint8_t raceOver;
  };
  // In turn: the race is over, a change to another screen is under way (requested and shown
  // differ), and no race is on screen.
  for (Case c : {Case{ScreenId::Race, ScreenId::Race, 1}, Case{ScreenId::Pause, ScreenId::Race, 0},
                 Case{ScreenId::MainMenu, ScreenId::MainMenu, 0}}) {
    SetUp();
    g_requestedScreen = c.requested;
    g_shownScreen = c.shown;
    g_raceOver = c.raceOver;
    Hold({kVkEscape});
    ProcessHotKeys();
    EXPECT_EQ(g_shownScreen.Load(), c.shown);
    EXPECT_EQ(g_requestedScreen.Load(), c.requested);
  }
}

TEST_F(HotKeysTest, HoldingCSwitchesTheCameraOnceAndReleasingRearmsIt) {
  Hold({VkLetter('C')});
  ProcessHotKeys();
  // The key is still down, so the latch must block this turn; without it the mode would already be
  // back at 0.
  ProcessHotKeys();
  EXPECT_EQ(g_cameraMode, 1);
  Hold({});
  // A turn with nothing held is needed to clear the latch before C can act again.
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 0);
  Hold({VkLetter('C')});
  ProcessHotKeys();
  EXPECT_EQ(g_cameraMode, 0);  // two modes: wraps back
}

TEST_F(HotKeysTest, LatchReleaseWatchesTheLeftButtonButNotTheRight) {
  g_inputLatch = 1;
  g_mouseRightDown = 1;
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 0);

  g_inputLatch = 1;
  g_mouseLeftDown = 1;
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 1);
}

TEST_F(HotKeysTest, F1OnlySetsTheLatch) {
  g_requestedScreen = g_shownScreen = ScreenId::MainMenu;
  Hold({VkFunction(1)});
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 1);
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::MainMenu);
}

TEST_F(HotKeysTest, KeyCaptureTakesTheLowestAllowedHeldKey) {
  struct Case {
    std::initializer_list<int> held;
    int row;
    int expected;  // -1: nothing bound, still waiting
    int latchAfter;
  };
  const Case cases[] = {
      {{kVkShift, VkLetter('A')}, 2, kVkShift, 0},     // the lower code wins
      {{VkFunction(2)}, 1, -1, 1},                      // not bindable: the wait goes on
      {{kVkReturn, kVkOem7}, 4, kVkOem7, 1},           // Enter is skipped
      {{kVkOemComma, kVkOemPeriod}, 0, kVkOemComma, 0},
      {{kVkDown}, 3, kVkDown, 1},
  };
  // The capture sets the latch; the release in the same turn clears it again unless a watched
  // key (Enter, F2, Down) is still held.
  for (const Case& c : cases) {
    SetUp();
    g_requestedScreen = g_shownScreen = ScreenId::Controls;
    g_awaitingKeyBinding = 1;
    g_optionRow = c.row;
    g_inputLatch = 1;  // the capture ignores the latch
    for (auto& k : g_keys) k = 0;
    for (int k : c.held) g_keys[k] = 1;
    ProcessHotKeys();
    if (c.expected < 0) {
      EXPECT_EQ(g_awaitingKeyBinding, 1);
      // A refused key leaves the fixture's value in place, 0x26 for row 1.
      EXPECT_EQ(g_settings.keyBindings[c.row], 0x25 + c.row);
    } else {
      // For Down on row 3 the fixture's binding is already 0x28, the same code, so this flag is
      // what shows that the capture happened.
      EXPECT_EQ(g_awaitingKeyBinding, 0);

      EXPECT_EQ(g_settings.keyBindings[c.row], c.expected);
      EXPECT_EQ(g_menuKeyBindings[c.row], c.expected);
    }
    EXPECT_EQ(g_inputLatch, c.latchAfter);
  }
}

TEST(BindableKeys, ExactlyTheAllowedSet) {
  int count = 0;
  for (int vk = 0; vk < 256; ++vk) count += IsBindableKey(vk) ? 1 : 0;
  // Letters, then Shift, Ctrl and Space, then seven punctuation keys, then four arrows: 40 in all.
  // The exact count catches an extra key that the samples below would miss.
  EXPECT_EQ(count, 26 + 3 + 7 + 4);
  for (int vk : {0x10, 0x11, 0x20, 0xBC, 0xBE, 0xBF, 0xBA, 0xDE, 0xDB, 0xDD, 0x25, 0x28, 0x41, 0x5A})
    EXPECT_TRUE(IsBindableKey(vk)) << vk;
  for (int vk : {0x0D, 0x1B, 0x30, 0x70, 0x12, 0xBB, 0xC0, 0x60})
    EXPECT_FALSE(IsBindableKey(vk)) << vk;
}

}  // namespace
