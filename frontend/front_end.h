// The menus' frame and the screen words the rest of the game reads and writes.
#pragma once

#include <cstdint>

#include "core/shared.h"

enum class ScreenId : std::int32_t {
  None = -1,
  Race = 0,  // a race is running, no menu is shown
  MainMenu = 1,
  Controls = 7,
  Briefing = 31,
  LoadingRace = 32,
  RaceOver = 33,
  SingleRace = 50,
  PoliceChase = 60,
  Splash = 100,
  Pause = 101,
  RestartRace = 102,
  ExitRace = 103,
};

extern HandOver<ScreenId> g_requestedScreen;
extern HandOver<ScreenId> g_shownScreen;
extern Shared<float> g_screenFade;           // 0..1, 0 = faded out; -1 switches without fade-out
extern std::uint8_t g_quitRequested;         // the user confirmed "Quit the game?"
extern std::uint8_t g_awaitingKeyBinding;    // the Controls screen waits for a key
extern std::int32_t g_optionRow;             // the selected row of the Controls screen
extern std::int32_t g_menuKeyBindings[5];    // the bindings as the Controls screen shows them
extern std::int32_t g_menuMouseX;            // mouse in the menus' 800 x 600 space
extern std::int32_t g_menuMouseY;
extern std::int32_t g_menuCursor;            // the item the next screen preselects
extern float g_fadeFirstHalfRemaining;       // 1 - sin(pi x min(fade, 0.5)): 1 as a fade-in starts
// The race timer, 5 minutes 59 seconds when a race starts.
extern Shared<std::int32_t> g_raceTimerMinutes;
extern Shared<float> g_raceTimerSeconds;

// The menus' frame, once per frame while no race is shown.
void FrontEndFrame();
