// The start countdown and the race result.
#pragma once

#include <cstdint>

#include "core/shared.h"

extern Shared<std::uint8_t> g_raceHeld;   // 1 while the grid is held for the countdown
extern Shared<std::uint8_t> g_raceOver;   // 1 once the race has ended
extern Shared<float> g_raceFlowClock;     // seconds; runs from 0 again when the race ends
extern Shared<std::int32_t> g_lapCount;   // laps of a race, set by the race load
