#include "frontend/front_end.h"

HandOver<ScreenId> g_requestedScreen{ScreenId::None};
HandOver<ScreenId> g_shownScreen{ScreenId::None};
Shared<float> g_screenFade{0.0f};
std::uint8_t g_quitRequested = 0;
std::uint8_t g_awaitingKeyBinding = 0;
std::int32_t g_optionRow = 0;
std::int32_t g_menuKeyBindings[5] = {};
std::int32_t g_menuMouseX = 0;
std::int32_t g_menuMouseY = 0;
std::int32_t g_menuCursor = 0;
float g_fadeFirstHalfRemaining = 1.0f;
Shared<std::int32_t> g_raceTimerMinutes{5};
Shared<float> g_raceTimerSeconds{59.0f};

void FrontEndFrame() {
  if (g_requestedScreen.Load() != g_shownScreen.Load()) g_shownScreen = g_requestedScreen.Load();
}
