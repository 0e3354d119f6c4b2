// Rebinding a driving key as a player does it: the row chosen on the Controls screen, Change,
// then a key. The capture is armed only for the row shown as selected, takes the first bindable
// key, refuses the others and ends with Back; keys come through the window procedure, so a tap
// between two frames counts.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/option_screens.h"
#include "game/hot_keys.h"
#include "game/main_window.h"
#include "platform/virtual_keys.h"
#include "race/race_flow.h"

namespace {

constexpr int kDefaultKeys[kKeyActionCount] = {kVkLeft, kVkRight, kVkUp, kVkDown, kVkSpace};

class KeyCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_settings;
    g_settings.soundOn = 0;
    for (int i = 0; i < kKeyActionCount; ++i) g_settings.keyBindings[i] = g_menuKeyBindings[i] = kDefaultKeys[i];
    ReleaseAllKeys();
    g_inputLatch = 0;
    g_mouseLeftDown = 0;
    g_mouseMoved = 0;
    g_menuMouseX = g_menuMouseY = 0;
    g_awaitingKeyBinding = 0;
    g_optionRow = 0;
    g_requestedScreen = ScreenId::Controls;
    g_shownScreen = ScreenId::Controls;
    g_screenFade = 1.0f;
  }
  void TearDown() override {
    ReleaseAllKeys();
    g_awaitingKeyBinding = 0;
    g_settings = saved_;
  }

  static void Key(int vk, bool down) {
    WindowMessage m;
    m.kind = down ? WindowMessageKind::KeyDown : WindowMessageKind::KeyUp;
    m.key = static_cast<std::uint32_t>(vk);
    MainWindowProc(m);
  }
  // A key pressed and released before the next frame.
  static void Tap(int vk) {
    Key(vk, true);
    Key(vk, false);
  }
  // One turn of the message loop without a message: the Controls screen's input, then the hot
  // keys with the capture, then the end of the poll.
  static void Frame() {
    if (g_shownScreen.Load() == ScreenId::Controls) {
      OptionsRowSelectorInput();
      MenuButtonInput(185, 140, MenuKey::Esc, 0);
      MenuButtonInput(560, 140, MenuKey::Enter, 1);
    }
    ProcessHotKeys();
    EndKeyPoll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Change on the row, with the frames that let Enter go again.
  static void ArmOnRow(int row) {
    g_optionRow = row;
    Tap(kVkReturn);
    Frames(3);
    EXPECT_EQ(g_awaitingKeyBinding, 1);
  }
  static void ExpectBindings(std::initializer_list<int> keys) {
    int i = 0;
    for (int k : keys) {
      EXPECT_EQ(g_settings.keyBindings[i], k) << "action " << i;
      EXPECT_EQ(g_menuKeyBindings[i], k) << "action " << i;
      ++i;
    }
  }

  Settings saved_;
};

TEST_F(KeyCaptureTest, ChangeArmsTheSelectedRowAndTheNextKeyBindsIt) {
  Tap(kVkDown);
  Frames(3);
  EXPECT_EQ(g_optionRow, 1);
  Tap(kVkReturn);
  Frame();
  EXPECT_EQ(g_awaitingKeyBinding, 1) << "Change";
  EXPECT_STREQ(OptionRowValue(ScreenId::Controls, 1), "Press");
  EXPECT_STREQ(OptionRowValue(ScreenId::Controls, 0), "left");
  Frames(3);
  EXPECT_EQ(g_awaitingKeyBinding, 1) << "Enter is no driving key: the wait goes on";

  Tap(VkLetter('D'));
  Frame();
  EXPECT_EQ(g_awaitingKeyBinding, 0);
  ExpectBindings({kVkLeft, VkLetter('D'), kVkUp, kVkDown, kVkSpace});
  EXPECT_STREQ(OptionRowValue(ScreenId::Controls, 1), "D ");
  EXPECT_EQ(g_optionRow, 1);

  // A key another action uses is accepted; both then share it. Up is bindable: while a key is
  // awaited it binds instead of moving the row.
  Frames(3);
  ArmOnRow(1);
  Tap(kVkUp);
  Frames(3);
  EXPECT_EQ(g_optionRow, 1) << "the captured Up did not move the row";
  ExpectBindings({kVkLeft, kVkUp, kVkUp, kVkDown, kVkSpace});
}

TEST_F(KeyCaptureTest, KeysThatCannotDriveAreRefusedAndTheWaitGoesOn) {
  ArmOnRow(4);
  for (int vk : {int{kVkReturn}, int{kVkTab}, int{VkDigit(1)}, int{VkFunction(2)}, int{kVkNumpad0}, int{kVkOem3},
                 int{kVkBack}, int{kVkMenu}, 0xFF}) {
    SCOPED_TRACE(vk);
    g_keys[vk] = 1;
    ProcessHotKeys();
    g_keys[vk] = 0;
    EXPECT_EQ(g_awaitingKeyBinding, 1);
  }
  ExpectBindings({kVkLeft, kVkRight, kVkUp, kVkDown, kVkSpace});
  // Two keys in one frame: the lower code wins (Shift before the letters).
  g_keys[VkLetter('A')] = 1;
  g_keys[kVkShift] = 1;
  ProcessHotKeys();
  ExpectBindings({kVkLeft, kVkRight, kVkUp, kVkDown, kVkShift});
}

TEST_F(KeyCaptureTest, BackEndsTheWaitWithoutABinding) {
  ArmOnRow(2);
  Tap(kVkEscape);
  Frame();
  EXPECT_EQ(g_awaitingKeyBinding, 0);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::Options);
  // The screen still fades out; a key now binds nothing.
  Tap(VkLetter('W'));
  Frames(3);
  ExpectBindings({kVkLeft, kVkRight, kVkUp, kVkDown, kVkSpace});
}

TEST_F(KeyCaptureTest, NothingIsArmedBeforeTheScreenHasSettledAndTheMouseMovesTheTarget) {
  g_screenFade = 0.5f;
  Tap(kVkReturn);
  Frames(3);
  EXPECT_EQ(g_awaitingKeyBinding, 0) << "Change acts only on a settled screen";
  Tap(VkLetter('Q'));
  Frames(3);
  ExpectBindings({kVkLeft, kVkRight, kVkUp, kVkDown, kVkSpace});

  // Armed on row 0, the mouse then moves over row 3: the key goes to row 3.
  g_screenFade = 1.0f;
  ArmOnRow(0);
  g_menuMouseX = 300;
  g_menuMouseY = 600 - 297;
  g_mouseMoved = 1;
  Frame();
  EXPECT_EQ(g_optionRow, 3);
  Tap(VkLetter('Q'));
  Frame();
  ExpectBindings({kVkLeft, kVkRight, kVkUp, VkLetter('Q'), kVkSpace});
}

// The window procedure's key state and its tap latch.
TEST(TapLatch, AKeyReleasedBeforeAPollStillCountsAsDownForTwoPolls) {
  ReleaseAllKeys();
  const int c = VkLetter('C');
  PressKey(c);
  ReleaseKey(c);
  EXPECT_EQ(g_keys[c], 1) << "no poll has seen it yet";
  EndKeyPoll();
  EXPECT_EQ(g_keys[c], 1) << "the race step beside the first frame reads it too";
  EndKeyPoll();
  EXPECT_EQ(g_keys[c], 0);

  // Pressed before one poll and released after it: held through the second.
  PressKey(c);
  EndKeyPoll();
  ReleaseKey(c);
  EXPECT_EQ(g_keys[c], 1);
  EndKeyPoll();
  EXPECT_EQ(g_keys[c], 0);

  // A key held over two polls goes up at its release.
  PressKey(c);
  EndKeyPoll();
  EndKeyPoll();
  ReleaseKey(c);
  EXPECT_EQ(g_keys[c], 0);

  // Auto-repeat of a held key does not hold its release back.
  PressKey(c);
  EndKeyPoll();
  EndKeyPoll();
  PressKey(c);
  ReleaseKey(c);
  EXPECT_EQ(g_keys[c], 0);

  // Pressed again while a tap's release waits: down for as long as it is held.
  PressKey(c);
  ReleaseKey(c);
  PressKey(c);
  EndKeyPoll();
  EndKeyPoll();
  EndKeyPoll();
  EXPECT_EQ(g_keys[c], 1);
  ReleaseKey(c);
  EXPECT_EQ(g_keys[c], 0);

  // Codes are taken modulo 256, as the window procedure passes them.
  PressKey(0x100 + c);
  EXPECT_EQ(g_keys[c], 1);
  ReleaseAllKeys();
  EXPECT_EQ(g_keys[c], 0);
}

TEST(TapLatch, ATapOfEscBetweenTwoRaceFramesPauses) {
  ReleaseAllKeys();
  g_inputLatch = 0;
  g_raceOver = 0;
  g_requestedScreen = ScreenId::Race;
  g_shownScreen = ScreenId::Race;
  WindowMessage m;
  m.kind = WindowMessageKind::KeyDown;
  m.key = kVkEscape;
  MainWindowProc(m);
  m.kind = WindowMessageKind::KeyUp;
  MainWindowProc(m);
  ProcessHotKeys();
  EndKeyPoll();
  EXPECT_EQ(g_shownScreen.Load(), ScreenId::Pause);
  ProcessHotKeys();
  EndKeyPoll();
  ProcessHotKeys();
  EXPECT_EQ(g_inputLatch, 0) << "released after its two polls";
  ReleaseAllKeys();
  g_requestedScreen = ScreenId::MainMenu;
  g_shownScreen = ScreenId::MainMenu;
}

TEST(BindableKeys, EveryBindableCodeHasANameAndIndexesTheKeyState) {
  int bindable = 0;
  for (int vk = -1000; vk < 1000; ++vk) {
    const bool named = BindableKeyName(vk) != nullptr;
    EXPECT_EQ(IsBindableKey(vk), named) << vk;
    if (named) {
      EXPECT_GE(vk, 0);
      EXPECT_LT(vk, 256);
      ++bindable;
    }
  }
  EXPECT_EQ(bindable, 40);
  for (int vk : {INT32_MIN, INT32_MAX, 0x141, 0x10010}) EXPECT_FALSE(IsBindableKey(vk)) << vk;
}

}  // namespace
