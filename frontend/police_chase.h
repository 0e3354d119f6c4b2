// The police-chase screen: the order and its warning sign, the row of the ten level cards with
// their locks, the police car of the chosen level on show, and the route map of its track; Start!
// (frontend/menu_button.cpp) starts the chase.
#pragma once

extern float g_chaseRepeatTimer;  // seconds a step input of the level row has been held
extern float g_chaseLoadAlpha;    // the reload spinner while the police car loads

inline constexpr int kPoliceChaseCards = 10;

// Draws the level row of `count` cards and handles its input; the flag has no effect.
void PoliceChaseList(int count, int flag);

// [SECTION] parts of the screen, also called by the tests
// Where a level card stands for its angle (90 per card from the selected one, plus the spin):
// the sideways offset X (the card's centre is 400 + 3 X), its weight and its scale.
struct LevelCardLayout {
  float offset;
  float weight;
  float scale;
};
LevelCardLayout LevelCardAt(float angle);
// The police model of a level: 15 for the odd levels, 16 for the even ones.
int PoliceModelOfLevel(int level);
// Level card i (0..9) carries a lock: beyond the open levels.
bool LevelLocked(int card);
// The row's input: steps (only among the open levels) with hold-to-repeat, and Enter; then the
// chosen level and its police car are written into the career.
void PoliceChaseListInput(int count);
// Eases the row's turn and its arrows' kick toward rest.
void EaseLevelRow();
// Keeps the selection among the open levels.
void KeepLevelInRange();
// Puts the police car of the chosen level on show once the row has settled.
void ServePoliceCarSwap();
// True while the car on show is the chosen level's police car, the car Start! hands to the race.
bool ChosenPoliceCarOnShow();
