// The start countdown and the race result.
#pragma once

#include <cstdint>

#include "core/shared.h"

extern Shared<std::uint8_t> g_raceHeld;   // 1 while the grid is held for the countdown
extern Shared<std::uint8_t> g_raceOver;   // 1 once the race has ended
extern Shared<float> g_raceFlowClock;     // seconds; runs from 0 again when the race ends
extern Shared<std::int32_t> g_lapCount;   // laps of a race, set by the race load
extern Shared<std::int32_t> g_countdownBeeps;  // beeps of the countdown played so far, 0..5
extern Shared<std::uint8_t> g_resultBooked;    // 1 once this race's result is in the career
extern Shared<float> g_overlayFlash;           // 0..1: the white flash of the countdown and the finish

// Drawn by the race HUD each frame: the start countdown (it releases the held grid) and the
// result overlay (five seconds after the end it hands over to the menus).
void ShowCountdown();
void ShowRaceResults();
