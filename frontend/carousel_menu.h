// The item strip of the carousel screens (main menu, career menu, options, pause, car market):
// labels sliding on a band between two arrows, Left/Right to step, Enter to activate.
#pragma once

#include <cstdint>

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
// One step of a horizontal card widget toward direction -1 or +1 (takes the input latch): the
// selection, the spin and the kick move when the step is possible; otherwise, once the strip has
// settled, only the refusal sound and the kick.
void StepCarousel(int direction, bool possible);
// The same step for a card widget with a selection, spin and kick of its own.
void StepCarousel(int direction, bool possible, std::int32_t* selection, float* spin, float* angle);
// Hold to repeat: while the step input is held (in an active frame) the timer counts seconds, and
// past `first` it is set back to `setBack` and the input latch is released, so the held input
// acts again; otherwise the timer is 0.
void RepeatHeldStep(float* timer, bool held, float first, float setBack);
// The value eased toward 0 by clamp(|factor x value|, least, most) x the frame factor, stopping
// at 0.
float EaseTowardZero(float value, float factor, float least, float most);
// What activating item `item` of the screen does; nothing for an item without an action.
void ActivateCarouselItem(ScreenId shown, int item);
