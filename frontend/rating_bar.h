// The animated rating bars of the car market and the single race.
#pragma once

extern float g_statBarShown[3];  // the value each bar shows: 0 acceleration, 1 speed, 2 handling

// Draws bar `index` (0..2) for the rating at the modelview origin, 180 x 6, and eases the value
// it shows toward the rating.
void DrawStatBar(float value, int index);
// The easing alone; returns the value the bar shows now (0.5 .. 1).
float EaseStatBar(float value, int index);
// The three ratings of the car on show (its rating plus 0.05 per tuning level, at most 1) into
// g_carRatingAccel, g_carRatingSpeed and g_carRatingHandling.
void RateCarOnShow();
