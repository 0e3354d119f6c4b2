// The built-in car catalogue and the game's tables.
#pragma once

#include <cstdint>

// A car as the catalogue, the car on show and the career keep it (stored in career.inf as is).
struct CarConfig {
  float acceleration;           // ratings 0..1
  float speed;
  float handling;
  std::int32_t partChoices[6];  // 0..7
  std::int32_t styleChoices[2]; // 0..120
  float paint[3];               // red, green, blue 0..1
  std::int32_t extraChoice;
  std::int32_t reserved;
  std::int32_t tuningLevel;     // each level adds 0.05 to the ratings the menus derive
  std::int32_t model;           // car model 0..16
};
static_assert(sizeof(CarConfig) == 72);

void InitGameTables();
void RestorePlayerCar();
