// The race briefing between the career hub and the race: inside the window panel the race type,
// length, record and result of the chosen career race, the player's wins and races on it, the
// episode's band, the badge of the best place, the turning route map and a hint on the race type.
#pragma once

#include "race/career.h"

extern float g_briefingLoadAlpha;  // alpha of the spinner while the police car is loaded

// The career race the briefing shows: race 1..4 of episode 0..6 (values out of range are kept
// within them), its track 1..28.
int BriefingTrack();

// One data row of the briefing: a label and its value, drawn at the value's scale.
struct BriefingRow {
  const char* label = nullptr;
  char value[32] = {};  // empty: the row draws no value
  float valueScale = 0.75f;
};
// The five rows for a track of this race type from the career's tables; path points of the race
// path give its length. Returns the number of rows, 0 for a value that is no race type.
int BriefingRows(const CareerRecord& career, int track, int raceType, int racePathLast, BriefingRow rows[5]);
// The badge column of a best place (0..3), or -1 for a place outside 0..4.
int PlaceBadgeColumn(int bestPlace);
// The car the briefing puts on show: the police car of a Chase race, else the career car.
void ServeBriefingCarSwap();
