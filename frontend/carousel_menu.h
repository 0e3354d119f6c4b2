// The item strip of the carousel screens (main menu, career menu, options, pause, car market):
// labels sliding on a band between two arrows, Left/Right to step, Enter to activate.
#pragma once

#include "core/screen_words.h"
#include "frontend/front_end.h"

extern float g_carouselSpin;         // strip displacement still to run down; one item is 90
extern float g_carouselAngle;        // arrow kick, -90..90
extern float g_carouselRepeatTimer;  // seconds a step input has been held

inline constexpr int kCarModelNameCount = 15;
extern const char* const kCarModelNames[kCarModelNameCount];

// Draws the strip of the shown screen with its count items and handles its input. Called after
// the screen's buttons; the flag has no effect.
void CarouselMenu(int count, int flag);

// The parts of the carousel, also called by the tests.
// Hot spots, steps with their hold-to-repeat, and activation (with its action).
void CarouselInput(int count);
// Eases the spin and the kick toward rest.
void EaseCarousel();
// What activating item `item` of the screen does; nothing for an item without an action.
void ActivateCarouselItem(ScreenId shown, int item);
