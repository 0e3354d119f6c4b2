// The menus' push button and the table of what each button does on each screen.
#pragma once

#include <cstdint>

#include "core/screen_words.h"
#include "frontend/front_end.h"

// The key of a button, also the column of its glyph.
enum class MenuKey : std::int32_t { Esc = 0, One = 1, Two = 2, Three = 3, Enter = 4 };

inline constexpr int kWidgetCount = 21;
extern std::uint8_t g_widgetHover[kWidgetCount];  // 1 while the mouse is over the widget
extern float g_widgetLift[kWidgetCount];          // hover offset (buttons) or scale (arrows)
extern std::int32_t g_careerPoliceModel;          // police model of a career Chase race

// Draws the button centred at (x, y), tests hover and activation, and runs the transition of
// (shown screen, key) when it fires.
void MenuButton(float x, float y, float textOffsetX, const char* label, MenuKey key, int id);
// The input half of MenuButton: hover, activation (with its transition) and the hover offset.
// True when the button fired this frame.
bool MenuButtonInput(float x, float y, MenuKey key, int id);
// What a fired button with this key does on this screen; nothing for a pair with no effect.
void ApplyMenuTransition(ScreenId shown, MenuKey key);
// Clears every widget's hover flag and the pending mouse click.
void ResetWidgetHover();
// Draws a quick race: track 1..15 and car 0..14, again while the track is a Chase track.
void RollQuickRace();
// How far the buttons of a screen stand below their place while it fades in or out: 20 above
// (negative) before they show, one dip on arrival, 200 below when fully left.
float ButtonDrop();
// Virtual key of a button key.
int MenuKeyCode(MenuKey key);
