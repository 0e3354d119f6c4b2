// The game window with its GL contexts, and the window procedure that keeps the input state.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern std::uint8_t g_fullscreen;
extern std::uint8_t g_windowActive;           // no frame is drawn while 0

// Creates the window and both GL contexts and runs the renderer start-up. False after a failure,
// which has been reported and cleaned up.
bool CreateMainWindow(const char* title, int width, int height, int colourBits, bool fullscreen);
// Releases what CreateMainWindow made; safe after a partial creation.
void DestroyMainWindow();
// The window procedure.
void MainWindowProc(const WindowMessage& message);
