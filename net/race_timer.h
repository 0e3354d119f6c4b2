// The race timer the LAN packets carry: set when a race starts and at every screen switch; the
// race step's time limit ends a race whose minutes have run out.
#pragma once

#include <cstdint>

#include "core/shared.h"

extern Shared<std::int32_t> g_raceTimerMinutes;
extern Shared<float> g_raceTimerSeconds;
