// The part of the race HUD that depends on the race type: the place or arrest counter, the
// standings, the lap counter, the times or speeds, and the arrest gauges. Main thread.
#pragma once

#include <cstdint>

// One standings entry: the car's slot number and the key it is ranked by.
struct StandingsEntry {
  std::int32_t slot = 0;
  float key = 0;
};
// Falling key order by the exchange sort: entry i trades places with every later entry j whose
// key is greater, so equal keys keep their order only until a greater key passes them.
void SortStandings(StandingsEntry* entries, int count);

// Draws the panel of g_career's race type at the HUD's alpha, in the HUD's 800 x 600 layout.
void DrawRacePanel(float hudAlpha);
