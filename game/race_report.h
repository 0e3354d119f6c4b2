// What the end-to-end tests of LAN races read, and the short races they run at a steady pace.
//
//   MARROWGATE_FRAME_MILLISECONDS=<n>  in a race every frame and race step lasts n milliseconds
//                                (1..58) of game time however long it took, so a slow machine
//                                runs the race slowly but fully; the menus keep real time
//   MARROWGATE_RACE_SECONDS=<n>  offline or hosting, the race timer runs down from n seconds
//                                (1..3600) of race steps once the grid is released, and the race
//                                step's time limit ends the race when it has run out
//   MARROWGATE_RACE_REPORT=1     during a race, once a second on standard output: this machine's
//                                role and the four cars' positions as it sees them; at the end of
//                                the race its place, the race steps per second and the LAN bytes
//                                per second to and from each client; the results screen reached
//
// Read once at start-up; anything else in them is reported on stderr and ignored.
#pragma once

#include <cstdint>

struct RaceReportRequest {
  std::int32_t frameMilliseconds = 0;  // 0: frames last as long as they take
  std::int32_t raceSeconds = 0;        // 0: the timer does not run
  bool report = false;
};
RaceReportRequest ParseRaceReportRequest(const char* frameMilliseconds, const char* seconds, const char* report);
void ReadRaceReportRequest();
// Once per drawn frame after the intro, main thread.
void ServeRaceReport();
