// The hot keys the message loop serves outside the menus: Esc, C, the key-binding capture and F1.
#pragma once

#include <cstdint>

// One-shot latch of hot keys and menu presses: an action acts only while it is 0 and sets it;
// the message loop clears it once none of the watched inputs is held.
extern std::uint8_t g_inputLatch;

// True for the keys a driving action may be bound to.
bool IsBindableKey(int virtualKey);
// Serves the hot keys once, in their order, from the current key state.
void ProcessHotKeys();
