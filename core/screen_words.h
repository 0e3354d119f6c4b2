// The screen words: the menu screen asked for, the one on show and its fade. The front end
// runs the screen machine over them; the race start and end, Esc in a race and the renderer
// start-up write them too, and the drawing reads them.
#pragma once

#include <cstdint>

#include "core/shared.h"

enum class ScreenId : std::int32_t {
  None = -1,
  Race = 0,  // a race is running, no menu is shown
  MainMenu = 1,
  Options = 3,
  GraphicsOptions = 5,
  SoundOptions = 6,
  Controls = 7,
  CareerMenu = 8,
  NewCareerConfirm = 9,
  CareerHub = 10,
  CarMarket = 15,
  Briefing = 31,
  LoadingRace = 32,
  RaceOver = 33,
  Results = 34,
  QuitConfirm = 44,
  SingleRace = 50,
  PoliceChase = 60,
  NameEntry = 67,
  Splash = 100,
  Pause = 101,
  RestartRace = 102,
  ExitRace = 103,
};

extern HandOver<ScreenId> g_requestedScreen;
extern HandOver<ScreenId> g_shownScreen;
extern Shared<float> g_screenFade;           // 0..1, 0 = faded out; -1 switches without fade-out
extern std::int32_t g_menuCursor;            // item the next screen preselects
extern float g_fadeFirstHalfRemaining;       // 1 - sin(pi min(fade, 0.5)), kept by the front end
