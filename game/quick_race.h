// A quick race started without the menus, for the end-to-end tests and the frame-time benchmark.
//
//   MARROWGATE_QUICK_RACE=<track 1..15>   once the first load is done, a quick race on that track
//                                         is loaded and started with the career's quick-race car
//   MARROWGATE_QUICK_RACE_FRAMES=<n>      the program quits after n race frames and prints the
//                                         frame times (median and 95th percentile) on stderr
//   MARROWGATE_QUICK_RACE_TIMES=<file>    with the frame limit: every race frame's time in
//                                         milliseconds goes to that file too, one per line
//
// Read once at start-up; anything else in them (not a number, a track outside 1..15, a count
// outside 1..1000000) is reported on stderr and ignored.
#pragma once

#include <cstdint>
#include <vector>

struct QuickRaceRequest {
  std::int32_t track = 0;       // 0: none
  std::int32_t frameLimit = 0;  // 0: no limit
};

// The request as the two texts give it (null for a variable that is not set).
QuickRaceRequest ParseQuickRaceRequest(const char* track, const char* frames);
// Reads the two environment variables into the pending request.
void ReadQuickRaceRequest();
// Once per drawn frame after the intro, main thread: asks for the race, starts it once loaded,
// and times the race frames.
void ServeQuickRaceRequest();

// The median and the 95th percentile (nearest rank) of the frame times, in milliseconds; 0 and 0
// for no frames.
struct FrameTimeFigures {
  double medianMs = 0.0;
  double p95Ms = 0.0;
};
FrameTimeFigures SummariseFrameTimes(std::vector<double> milliseconds);
