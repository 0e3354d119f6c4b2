// A line about the player's car in a race, for the end-to-end tests (the siren cannot be heard
// on a null sound output):
//
//   MARROWGATE_REPORT_PLAYER_CAR=1   after the first 20 race frames of the run, one line on stderr:
//                                    "Player car: model <m>, siren playing" (or "siren silent")
//
// Read once at start-up; any other value is ignored.
#pragma once

// Reads the environment variable.
void ReadPlayerCarReport();
// Once per drawn frame after the intro, main thread: counts the race frames and reports once.
void ServePlayerCarReport();
