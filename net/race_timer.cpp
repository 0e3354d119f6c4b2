/*
 * Defines the shared race timer, which starts at 5 minutes 59 seconds.
 */
#include "net/race_timer.h"

Shared<std::int32_t> g_raceTimerMinutes{5};
Shared<float> g_raceTimerSeconds{59.0f};
