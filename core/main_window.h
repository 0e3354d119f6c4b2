// The game window, its GL contexts and the input state the window procedure keeps.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "platform/platform.h"

struct CursorPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

extern std::uint8_t g_fullscreen;
extern std::uint8_t g_windowActive;           // no frame is drawn while 0
extern Shared<std::uint8_t> g_keys[256];      // per virtual-key code, 1 while down (the race step reads it)
extern std::uint8_t g_charArrived;            // a character message arrived; cleared by every message
extern std::uint16_t g_charCode;              // the last character (Windows-1251)
extern std::uint8_t g_mouseMoved;
extern CursorPoint g_cursorPos;               // window pixels, y downward
extern std::uint8_t g_mouseLeftDown;
extern std::uint8_t g_mouseRightDown;
extern std::uint8_t g_mouseClicked;

// Creates the window and both GL contexts and runs the renderer start-up. False after a failure,
// which has been reported and cleaned up.
bool CreateMainWindow(const char* title, int width, int height, int colourBits, bool fullscreen);
// Releases what CreateMainWindow made; safe after a partial creation.
void DestroyMainWindow();
// The window procedure.
void MainWindowProc(const WindowMessage& message);
// True when the display lists a mode of exactly this size.
bool IsDisplayModeAvailable(int width, int height);
