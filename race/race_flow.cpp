#include "race/race_flow.h"

Shared<std::uint8_t> g_raceOver{0};
Shared<float> g_raceFlowClock{0.0f};
