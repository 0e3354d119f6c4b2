/*
 * Holds the screen state, which starts with no screen and faded out.
 */
#include "core/screen_words.h"

HandOver<ScreenId> g_requestedScreen{ScreenId::None};
HandOver<ScreenId> g_shownScreen{ScreenId::None};
Shared<float> g_screenFade{0.0f};
std::int32_t g_menuCursor = 0;
float g_fadeFirstHalfRemaining = 1.0f;
