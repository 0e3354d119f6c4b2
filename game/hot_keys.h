// The hot keys the message loop serves outside the menus: Esc, C, the key-binding capture and F1.
#pragma once

// Serves the hot keys once, in their order, from the current key state.
void ProcessHotKeys();
