// The program's entry: start-up, the message loop and shutdown.
#pragma once

#include <cstdint>

inline constexpr const char* kWindowTitle = "Marrowgate Nightrun";
inline constexpr const char* kStatisticsPage = "base/stats/tarnwickbolero.html";

// Runs the game and returns the process's exit code.
int WinMain();
// The message loop: one message, or else one frame and the hot keys, per turn. Returns the code
// of the quit message that ended it (0 when the user quit from the menus).
int RunMessageLoop();
