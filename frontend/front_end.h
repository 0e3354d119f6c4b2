// The menus' frame, the screen machine with its fades, and the front end's own state. Everything
// the front end draws is laid out in an 800 x 600 space, y upward. The front end may use every
// layer below it: render, race, net, core, physics and platform.
#pragma once

#include <cstdint>

#include "core/input_state.h"    // g_menuMouseX, g_menuMouseY
#include "core/screen_words.h"
#include "core/shared.h"
#include "net/race_timer.h"
#include "render/garage_scene.h"  // g_carSwapCurtain

extern std::uint8_t g_quitRequested;         // the user confirmed "Quit the game?"
extern std::uint8_t g_awaitingKeyBinding;    // the Controls screen waits for a key
extern std::int32_t g_optionRow;             // the selected row of an option screen
extern std::int32_t g_menuKeyBindings[5];    // the bindings as the Controls screen shows them

// [SECTION] screen machine state
extern std::int32_t g_listSelection;         // selected item of the shown screen
// Fade curves of g_screenFade, recomputed every menu frame.
extern float g_fadeFirstHalf;                // 0 -> 1 over the first half of a fade-in
extern float g_fadeSecondHalfRemaining;      // 1 until the fade passes 0.5, then down to 0
extern std::uint8_t g_arrivalSoundPending;
extern std::uint8_t g_firstMenuFrame;        // the next menu frame is the first of the run
extern std::uint8_t g_carSwapPending;        // a car swap has started and its curtain has not fallen
extern std::uint8_t g_carSwapPictureDue;     // the next frame takes the picture the curtain holds
extern std::uint8_t g_netStartRequested;     // the next screen switch joins or hosts a LAN game
// Reload-spinner alphas of the car-showing screens and of the race load.
extern float g_mainMenuLoadAlpha;
extern float g_singleRaceLoadAlpha;
extern float g_raceLoadAlpha;

// Cursor window position to menu space, by resolution index.
struct MenuMouseScale {
  double x;
  double y;
};
extern const MenuMouseScale kMenuMouseScale[10];

// The menus' frame, once per frame while no race is shown.
void FrontEndFrame();

// [SECTION] parts of the frame, also called by the tests
// The fade machine and, once a fade-out has run down, the screen switch.
void AdvanceScreenFade();
// The three fade curves from g_screenFade.
void UpdateFadeCurves();
// Plays the arrival sound of a completed switch once the garage is back.
void ServeArrivalSound();
// Lowers the car-swap curtain while the worker is idle; clears the swap when it is down.
void FallCarSwapCurtain();
// The cursor's window position mapped into g_menuMouseX / g_menuMouseY.
void MapMenuMouse();
// True when f has reached threshold, the screen is settled and no load or swap runs, so a car
// swap to `model` may start (the car on show differs).
bool CarSwapAllowed(int model, float threshold);
// Starts a car swap: the car on show is filled (from the catalogue or, with careerCar, from the
// career car), the worker is asked to reload it and the curtain goes up.
void StartCarSwap(int model, bool careerCar, float* loadAlpha);
// Reload spinner of a waiting screen: the alpha follows the load stage, then the spinner draws.
void UpdateReloadAlpha(float* alpha);
void DrawReloadSpinner(float* alpha, float x, float y);

// True while no screen change is pending and the fade has reached `fade`.
bool ScreenSettled(float fade);
// The menus' orthographic projection is pushed and the modelview is the identity.
void BeginMenuBlock();
