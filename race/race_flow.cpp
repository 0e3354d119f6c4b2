#include "race/race_flow.h"

Shared<std::uint8_t> g_raceHeld{0};
Shared<std::uint8_t> g_raceOver{0};
Shared<float> g_raceFlowClock{0.0f};
Shared<std::int32_t> g_lapCount{4};
Shared<std::int32_t> g_countdownBeeps{0};
Shared<std::uint8_t> g_resultBooked{0};
