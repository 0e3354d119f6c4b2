
/*
 * Feeds hand-built window messages straight to MainWindowProc and checks the global input state it
 * leaves: g_keys, the mouse flags, the arrived character and g_windowActive. These globals are not
 * reset between the tests, so the key and button tests send their own releases. The Alt+F4 test
 * also reads the platform's message queue, because closing passes through it twice, first as Close
 * and then as Quit.
 */
#include <gtest/gtest.h>

#include "core/input_state.h"
#include "game/main_window.h"
#include "platform/virtual_keys.h"

namespace {

WindowMessage Message(WindowMessageKind kind, std::uint32_t key = 0) {
  WindowMessage m;
  m.kind = kind;
  m.key = key;
  return m;
}

// Leftover messages must go first, or the next peek would return one of them instead of the Close
// that the test expects.
void DrainMessages() {
  WindowMessage m;
  while (PlatformPeekMessage(&m)) {}
}

TEST(MainWindowProc, KeysAreLevelTriggered) {
  MainWindowProc(Message(WindowMessageKind::KeyDown, VkLetter('W')));
  MainWindowProc(Message(WindowMessageKind::KeyDown, VkLetter('W')));  // auto-repeat
  EXPECT_EQ(g_keys[VkLetter('W')], 1);
  // Once the polls have seen it held, the release acts at once (a quick tap is kept longer).
  EndKeyPoll();
  // Two polls are needed: a key released after only one still reads 1 until the next EndKeyPoll,
  // and the check below would fail.
  EndKeyPoll();
  MainWindowProc(Message(WindowMessageKind::KeyUp, VkLetter('W')));
  EXPECT_EQ(g_keys[VkLetter('W')], 0);
}

TEST(MainWindowProc, EveryMessageClearsTheArrivedCharacter) {
  MainWindowProc(Message(WindowMessageKind::Char, 0xC0));  // Cyrillic A in Windows-1251
  EXPECT_EQ(g_charArrived, 1);
  EXPECT_EQ(g_charCode, 0xC0);
  WindowMessage move = Message(WindowMessageKind::MouseMove);
  move.x = 12;
  move.y = 34;
  MainWindowProc(move);
  EXPECT_EQ(g_charArrived, 0);
  EXPECT_EQ(g_mouseMoved, 1);
  EXPECT_EQ(g_cursorPos.x, 12);
  EXPECT_EQ(g_cursorPos.y, 34);
}

TEST(MainWindowProc, MouseButtons) {
  MainWindowProc(Message(WindowMessageKind::RButtonDown));
  EXPECT_EQ(g_mouseRightDown, 1);
  EXPECT_EQ(g_mouseClicked, 1);
  MainWindowProc(Message(WindowMessageKind::RButtonUp));
  MainWindowProc(Message(WindowMessageKind::LButtonDown));
  EXPECT_EQ(g_mouseLeftDown, 1);
  MainWindowProc(Message(WindowMessageKind::LButtonUp));
  EXPECT_EQ(g_mouseLeftDown, 0);
  EXPECT_EQ(g_mouseRightDown, 0);
}

TEST(MainWindowProc, AltF4ClosesThroughTheCloseMessage) {
  DrainMessages();
  MainWindowProc(Message(WindowMessageKind::SysKeyDown, VkFunction(4)));
  EXPECT_EQ(g_keys[VkFunction(4)], 0);  // system keys are not kept
  WindowMessage m;
  ASSERT_TRUE(PlatformPeekMessage(&m));
  EXPECT_EQ(m.kind, WindowMessageKind::Close);
  MainWindowProc(m);
  ASSERT_TRUE(PlatformPeekMessage(&m));
  EXPECT_EQ(m.kind, WindowMessageKind::Quit);
  EXPECT_EQ(m.exitCode, 0);
}

// The minimised flag outweighs the active one: with both set g_windowActive becomes 0, and the
// same message without minimised sets it to 1.
TEST(MainWindowProc, ActivatedButMinimisedCountsAsDeactivation) {
  WindowMessage m = Message(WindowMessageKind::Activate);
  m.active = true;
  m.minimised = true;
  MainWindowProc(m);
  EXPECT_EQ(g_windowActive, 0);
  m.minimised = false;
  MainWindowProc(m);
  EXPECT_EQ(g_windowActive, 1);
}

}  // namespace
