// The rows of the Graphics, Sound and Controls screens: the row selector with its pulsing bar,
// the small left and right option arrows, and the rule of every option. Rows stand 40 apart,
// row r at y 417 - 40r of the 800 x 600 layout. Main thread only.
#pragma once

#include <cstdint>

#include "core/screen_words.h"

extern std::uint8_t g_resolutionChanged;      // a resolution arrow acted since Graphics was opened
extern std::int32_t g_shownResolutionIndex;   // the resolution the Graphics screen shows, 0..9

// Rows of an option screen: 7 on Graphics, 3 on Sound, 5 on Controls, 0 on any other screen.
int OptionRowCount(ScreenId screen);
// The layout height of row r's centre.
float OptionRowY(int row);

// The row selector: the mouse bands, Up and Down, then the highlight bar behind the selected row.
void OptionsRowSelector();
// Its input half, without drawing.
void OptionsRowSelectorInput();

// An option arrow centred at (x, y), widget id 5..18 (left arrow of row r: 5 + 2r, right: 6 + 2r);
// a right arrow answers the Right key and steps forward, a left one the Left key and steps back.
void OptionArrow(float x, float y, int id, bool right);
// Its input half: hover, activation and lift. True when it changed an option.
bool OptionArrowInput(float x, float y, int id, bool right);

// The rule of one option: steps row `row` of the Graphics or Sound screen forward (direction 1)
// or back (-1), with its side effects.
void StepOption(ScreenId screen, int row, int direction);
// The resolution step: the next of the ten resolutions in the direction that the display offers.
void StepResolution(int direction);
// Tests stand in for the display's list of modes; nullptr gives the display back.
void SetDisplayModeTestForTest(bool (*available)(int width, int height));
