// The keyboard and mouse as the window procedure left them, and the one-shot latch of hot keys
// and menu presses. The program's window procedure writes them; the race and the menus read them.
#pragma once

#include <cstdint>

#include "core/shared.h"

struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Per virtual-key code, 1 while down (the race step reads it). A key pressed and released between
// two polls still reads as down until two polls have ended after its press (see PressKey).
extern Shared<std::uint8_t> g_keys[256];
extern std::uint8_t g_charArrived;            // a character message arrived; cleared by every message
extern std::uint16_t g_charCode;              // the last character (Windows-1251)
extern std::uint8_t g_mouseMoved;
extern CursorPoint g_cursorPos;               // window pixels, y downward
extern std::uint8_t g_mouseLeftDown;
extern std::uint8_t g_mouseRightDown;
extern std::uint8_t g_mouseClicked;
// The mouse in the menus' 800 x 600 space, y downward: the front end maps it from g_cursorPos
// each menu frame; the widgets and the garage's orbit camera read it.
extern std::int32_t g_menuMouseX;
extern std::int32_t g_menuMouseY;

// One-shot latch of hot keys and menu presses: an action acts only while it is 0 and sets it;
// the message loop clears it once none of the watched inputs is held.
extern std::uint8_t g_inputLatch;

// [SECTION] key messages and polls (main thread)
// A key went down (auto-repeat included) or up; the code is taken modulo 256.
// A quick tap must not fall between two slow frames: a key released before two polls of the
// keyboard have ended since it went down is kept down until they have. Two, because the race step
// that reads the driving keys runs beside the frame that follows the tap, and only the frame after
// it waits for that step.
void PressKey(int virtualKey);
void ReleaseKey(int virtualKey);
// The message loop has polled the keyboard once (a frame and the hot keys have read g_keys).
void EndKeyPoll();
// Every key up at once, nothing kept (tests).
void ReleaseAllKeys();

// [SECTION] bindable keys
// The name the Controls screen shows for a driving-key code, or nullptr for a code that cannot be
// bound. Exactly the keys with a name can be bound, so a binding read from a file that is not
// refused always has a name and indexes g_keys safely.
const char* BindableKeyName(int virtualKey);
// True for the keys a driving action may be bound to.
bool IsBindableKey(int virtualKey);
