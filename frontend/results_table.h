// The finish table after a race: one line per racing car with its place and driver, and either
// its race time and best lap (Circle and Pursuit) or its highest and average speed-trap score
// (Speed Trap). Rebuilt from the race cars in every frame it is shown.
#pragma once

#include <cstdint>

#include "race/car.h"
#include "race/career.h"

// A line of the time table. The race time may differ from the car's clock: a car behind the
// leader gets a quarter of a second per path point it lacks.
struct FinishRow {
  std::int32_t raceMinutes;
  std::int32_t raceSeconds;
  float raceHundredths;
  std::int32_t bestMinutes;
  std::int32_t bestSeconds;
  float bestHundredths;
  float progress;
  std::int32_t slot;  // the car's index 0..3
};
// A line of the speed-trap table; the shown scores are read from the car of the slot.
struct SpeedTrapRow {
  float score;
  std::int32_t slot;
};

// The time table of a Circle (four cars) or Pursuit race (three: the police car is not listed)
// from cars[0..3], corrected for the distance behind the leader and sorted by progress, furthest
// first. Returns the number of rows; 0 for the other race types.
int BuildTimeTable(RaceType type, const Car (&cars)[kCarCount], FinishRow rows[4]);
// The four cars by speed-trap average, highest first.
int BuildSpeedTrapTable(const Car (&cars)[kCarCount], SpeedTrapRow rows[4]);
// The driver's name of a slot: the player's name from the career for slot 0.
const char* DriverName(int slot);
