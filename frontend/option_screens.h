// State of the option screens.
#pragma once

#include <cstdint>

extern std::uint8_t g_resolutionChanged;      // the Graphics screen's resolution row was changed
extern std::int32_t g_shownResolutionIndex;   // the resolution the Graphics screen shows
