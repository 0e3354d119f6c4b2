// The built-in car catalogue and the game's tables.
#pragma once

#include <cstdint>

#include "core/shared.h"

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

inline constexpr int kCatalogueSize = 18;        // records 0..14 street cars, 15 and 16 police, 17 unused
inline constexpr int kCarModelCount = 17;        // CarModel 0..16
inline constexpr int kStreetCarModelCount = 15;  // models 0..14; 15 and 16 are the police cars
inline constexpr int kCityCarKindCount = 2;
inline constexpr int kCityCarLampRows = 4;       // rows 2 and 3 stay zero
inline constexpr int kCityCarLampPoints = 4;     // headlight, tail light, front and rear indicator
inline constexpr int kPriceListCount = 11;
inline constexpr int kPriceListLength = 21;
inline constexpr int kCarPriceList = 10;         // entry N: the price of car model N
inline constexpr int kTuningPriceList = 5;       // entries 0..4: tuning levels 1 to 5

// The catalogue lives inside the career record (g_career.catalogue).
extern CarConfig (&g_carCatalogue)[kCatalogueSize];
// The car on show in the menus and bought in the car market.
extern CarConfig g_currentCar;
// Front and rear wheel-base values by car model 0..17; a wheel sits value / 1.67 x 0.77 from the centre.
extern float g_carWheelBase[kCatalogueSize][2];
// The same pair for the two city-car kinds.
extern float g_cityCarWheelBase[kCityCarKindCount][2];
// Lamp points (x forward, y up, z to the side) of the city cars in their body frame, by kind.
extern float g_cityCarLampOffsets[kCityCarLampRows][kCityCarLampPoints][3];
// The acceleration rating (0..1) the next race is run with, written by the menus before it: the
// engine power factor of every car in the race.
extern Shared<float> g_carRatingAccel;
// The speed and handling ratings the menus show with it; no race code reads them.
extern Shared<float> g_carRatingSpeed;
extern Shared<float> g_carRatingHandling;
// Whole-number prices; entries not listed are 0.
extern std::int32_t g_priceLists[kPriceListCount][kPriceListLength];

// Writes every built-in value: the catalogue (all fields but the tuning level), the wheel bases,
// the city-car lamp points and the price lists.
void InitGameTables();
// Writes the built-in catalogue over these records, keeping each record's tuning level.
void WriteBuiltInCatalogue(CarConfig (&catalogue)[kCatalogueSize]);
// The car on show becomes the career car (its model goes to careerCarModel); saves the career.
void StorePlayerCar();
// The career car is put on show with the model careerCarModel.
void RestorePlayerCar();
// True when the car on show is the career car as RestorePlayerCar puts it there: every field from
// the ratings to the tuning level, and the model careerCarModel.
bool CareerCarOnShow();
// Catalogue record `model` is put on show with tuning level 0. A model outside 0..17 is clamped.
void SelectCatalogueCar(int model);
