// The Graphics, Sound and Controls screens (their blocks are in screens.h) and what their rows say.
#pragma once

#include "core/screen_words.h"
#include "frontend/option_rows.h"

// The label of a row of an option screen, in the menu language where the screen has one.
const char* OptionRowLabel(ScreenId screen, int row);
// The value the row shows, or nullptr where it shows none (a value no row names).
const char* OptionRowValue(ScreenId screen, int row);
