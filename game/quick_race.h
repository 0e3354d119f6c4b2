// A quick race started without the menus, for the end-to-end tests and the frame-time benchmark.
//
//   MARROWGATE_QUICK_RACE=<track 1..15>   once the first load is done, a quick race on that track
//                                         is loaded and started with the career's quick-race car
//   MARROWGATE_QUICK_RACE_FRAMES=<n>      the program quits after n race frames and prints the
//                                         frame times (median and 95th percentile) on stderr
//   MARROWGATE_QUICK_RACE_TIMES=<file>    with the frame limit: every race frame's time in
//                                         milliseconds goes to that file too, one per line
//   MARROWGATE_FINISH_RACE=<steps>        any race, however started, ends that many race steps
//                                         after its start signal as though the player had
//                                         crossed the finish line first: put ahead of every
//                                         other car on the last lap (a race still without a lap
//                                         keeps its race time as the best lap); the result, the
//                                         overlay and the menus follow as after a real finish
//   MARROWGATE_QUICK_RACE_REFERENCE=<file>  with the frame limit: before every tenth race frame
//                                         three full-screen textured passes at the race size are
//                                         timed one by one (left out of the frame times); their
//                                         times go to that file, one per line
//   MARROWGATE_QUICK_RACE_PROFILE=<file>  with the frame limit: the race frame's passes are timed
//                                         one by one (render/frame_profile.h; the frames run
//                                         slower for it) and the file gets a line of the pass
//                                         names, separated by tabs, then one line per race frame:
//                                         the frame's time and each pass's, in milliseconds
//   MARROWGATE_QUICK_RACE_SAVINGS=0       with the frame limit: the race frame draws every pass
//                                         the long way, without the savings (render/race_scene.h),
//                                         for the benchmark's comparison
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

// A whole number in [low, high] from the text of the variable `name`, or 0 (with a line on
// stderr) for anything else; 0 for no text.
std::int32_t ParseBoundedNumber(const char* name, const char* text, long low, long high);
// The request as the two texts give it (null for a variable that is not set).
QuickRaceRequest ParseQuickRaceRequest(const char* track, const char* frames);
// Reads the environment variables into the pending request.
void ReadQuickRaceRequest();
// The step count of MARROWGATE_FINISH_RACE (null when it is not set); 0 for none.
std::int32_t ParseFinishRaceSteps(const char* steps);
// Once per race step offline or on the host, worker thread: counts the race's steps since the
// start signal and ends it as a finish when MARROWGATE_FINISH_RACE asks.
void ServeFinishRaceRequest();
// The player's car is put ahead of the others on the last lap and the race ends.
void FinishRaceAhead();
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
