// The start countdown and the race result: the two overlays the race HUD hands over to, the clock
// they run, and the booking of a finished race into the career record.
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "race/car.h"
#include "race/career.h"

extern Shared<std::uint8_t> g_raceHeld;   // 1 while the grid is held for the countdown
extern Shared<std::uint8_t> g_raceOver;   // 1 once the race has ended
extern Shared<std::uint8_t> g_raceTimedOut;  // 1 when the race ended because its time limit ran out
extern Shared<float> g_raceFlowClock;     // seconds; runs from 0 again when the race ends
extern Shared<std::int32_t> g_lapCount;   // laps of a race, set by the race load
extern Shared<std::int32_t> g_countdownBeeps;  // beeps of the countdown played so far, 0..5
extern Shared<std::uint8_t> g_resultBooked;    // 1 once this race's result is in the career
extern Shared<float> g_overlayFlash;           // 0..1: the white flash of the countdown and the finish
// The player's place by speed-trap average as the panel ranked it in this frame (also written
// into the player's car). The race result books this one: the wheel step on the worker keeps
// rewriting the car's place from race progress.
extern std::int32_t g_speedTrapPlace;

// One line of an overlay in the 800 x 600 layout (font 2, shadow, centred); text null: none.
struct OverlayLine {
  const char* text = nullptr;
  float x = 0;
  float y = 0;
  int colour = 0;
  float alpha = 0;
  float scale = 0;
};

// The countdown's line at clock c: "3", "2", "1" or "Start!", or none outside their windows.
OverlayLine CountdownLine(float c);
// The countdown's flash at clock c. False where this clock leaves the flash as it is.
bool CountdownFlash(float c, float* flash);
// The beep count after a frame at clock c: one more when the next beep (1..4) falls due.
std::int32_t CountdownBeepsAfter(float c, std::int32_t beeps);
// The countdown's clock after one frame: it releases the grid after 11 and ends after 13.
void AdvanceCountdownClock(float frameFactor);

// What the race came to for the player, as the result reads it.
struct RaceOutcome {
  RaceType type = RaceType::Circle;
  std::int32_t place = 4;  // 1..4; in a Speed Trap race the panel's trap ranking
  bool arrested = false;   // Pursuit: the player's arrest meter reached 100
  bool allCaught = false;  // Chase: all three racers arrested
};
// The player's outcome of the race on now, from g_career's race type and the player's car.
RaceOutcome CurrentOutcome();
// The two lines of the result overlay at clock c (> 1).
void ResultLines(float c, const RaceOutcome& outcome, OverlayLine* first, OverlayLine* second);
// Books one race into the career record by its game mode: rating, money, wins, races run, best
// places, records, and the episode or police-chase level it opens. The player's times come from
// `player`.
void BookRaceResult(CareerRecord* career, const RaceOutcome& outcome, const Car& player);

// Which overlay a frame runs, from one reading of the race's state: the countdown while the race
// is not over and the grid is held or the countdown's clock is inside 0..13; the result once over.
bool CountdownRunning(bool over, bool held, float clock);
// Drawn by the race HUD each frame: the start countdown (it releases the held grid) and the
// result overlay (it books the result once; five seconds after the end it hands over to the menus).
void ShowCountdown();
void ShowRaceResults();
// What the two overlays do besides drawing, once per frame with the frame's factor: the beeps,
// the flash and the clock of the countdown; the flash, the booking, the clock and the hand-over
// of the result.
void StepCountdown();
void StepRaceResults();
