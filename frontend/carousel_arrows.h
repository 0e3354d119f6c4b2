// The arrows at both ends of the carousels: availability, kick, hover growth and glint.
#pragma once

extern float g_carouselArrowAlpha[2];  // availability of the left (0) and right (1) arrow
extern float g_episodeArrowAlpha[2];   // the same for the episode carousel's lower and upper arrow

// Draws one arrow centred on the modelview origin; side 0 points to the previous item, side 1 to
// the next; count is the carousel's number of items. It only draws: the carousel steps.
void DrawCarouselArrow(bool hovered, int widgetId, int side, int count);
// Both arrows of a horizontal card row: widget 4 at (100, 120) and widget 5 at (700, 120), each
// with its hover flag.
void DrawCarouselArrowPair(int count);
// The twin for the episode carousel, which draws it turned by 90 degrees: it kicks with the episode
// carousel's angle, dims by the browsed episode and keeps its glint at full alpha.
void DrawEpisodeArrow(bool hovered, int widgetId, int side, int count);

// The parts of an arrow that move, also called by the tests.
// Kick strength 0..1 of a side for the carousel's kick angle (peak at 45 degrees).
float ArrowKick(float angle, int side);
// The hover scale of the arrow in g_widgetLift[widgetId], 1.0 .. 1.08.
float UpdateArrowLift(bool hovered, int widgetId);
// Dims the arrow toward an end that is reached, brings it back otherwise.
void UpdateArrowAvailability(float* alpha, int side, int selection, int count);
