// The keyboard and mouse as the window procedure left them, and the one-shot latch of hot keys
// and menu presses. The program's window procedure writes them; the race and the menus read them.
#pragma once

#include <cstdint>

#include "core/shared.h"

struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

extern Shared<std::uint8_t> g_keys[256];      // per virtual-key code, 1 while down (the race step reads it)
extern std::uint8_t g_charArrived;            // a character message arrived; cleared by every message
extern std::uint16_t g_charCode;              // the last character (Windows-1251)
extern std::uint8_t g_mouseMoved;
extern CursorPoint g_cursorPos;               // window pixels, y downward
extern std::uint8_t g_mouseLeftDown;
extern std::uint8_t g_mouseRightDown;
extern std::uint8_t g_mouseClicked;

// One-shot latch of hot keys and menu presses: an action acts only while it is 0 and sets it;
// the message loop clears it once none of the watched inputs is held.
extern std::uint8_t g_inputLatch;

// True for the keys a driving action may be bound to.
bool IsBindableKey(int virtualKey);
