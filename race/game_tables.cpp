/*
 * Fills the car catalogue, the wheel bases, lamp points and price lists from built-in constants,
 * and moves a car's settings between catalogue, car on show and career. InitGameTables must run
 * before the wheel bases, lamps and prices are read, as they start out as zeros. The catalogue is
 * a reference into g_career, so writing it changes the career record. A chosen car goes from the
 * catalogue to g_currentCar and from there to the career; RestorePlayerCar takes the way back.
 */
#include "race/game_tables.h"

#include <algorithm>
#include <cstring>

#include "core/save_files.h"
#include "race/career.h"

CarConfig (&g_carCatalogue)[kCatalogueSize] = g_career.catalogue;
CarConfig g_currentCar{};
float g_carWheelBase[kCatalogueSize][2] = {};
float g_cityCarWheelBase[kCityCarKindCount][2] = {};
float g_cityCarLampOffsets[kCityCarLampRows][kCityCarLampPoints][3] = {};
std::int32_t g_priceLists[kPriceListCount][kPriceListLength] = {};
Shared<float> g_carRatingAccel{1.0f};
Shared<float> g_carRatingSpeed{1.0f};
Shared<float> g_carRatingHandling{1.0f};

namespace {

// Tuning level 0 here; the catalogue keeps the level its records already hold.
constexpr CarConfig kBuiltInCatalogue[kCatalogueSize] = {
    {0.5f, 0.5f, 0.5f, {1, 1, 1, 0, 2, 7}, {7, 32}, {0.0f, 0.0f, 0.558f}, 0, 0, 0, 0},
    {0.5f, 0.55f, 0.6f, {4, 2, 0, 2, 3, 2}, {42, 26}, {0.558f, 0.0f, 0.0f}, 1, 0, 0, 1},
    {0.5f, 0.6f, 0.5f, {5, 0, 1, 2, 3, 3}, {3, 6}, {0.186f, 0.186f, 0.186f}, 2, 0, 0, 2},
    {0.6f, 0.55f, 0.55f, {1, 4, 5, 1, 2, 7}, {69, 60}, {0.372f, 0.123f, 0.0f}, 3, 0, 0, 3},
    {0.55f, 0.6f, 0.65f, {3, 0, 4, 0, 2, 4}, {16, 5}, {0.496f, 0.744f, 0.0f}, 4, 0, 0, 4},
    {0.65f, 0.65f, 0.55f, {4, 0, 3, 0, 0, 6}, {36, 41}, {0.93f, 0.619f, 0.0f}, 5, 0, 0, 5},
    {0.65f, 0.6f, 0.65f, {3, 5, 2, 2, 1, 7}, {19, 27}, {0.186f, 0.0f, 0.186f}, 6, 0, 0, 6},
    {0.58f, 0.68f, 0.68f, {1, 0, 2, 0, 1, 6}, {59, 53}, {0.62f, 0.186f, 0.0f}, 7, 0, 0, 7},
    {0.7f, 0.58f, 0.65f, {5, 0, 1, 1, 2, 7}, {56, 66}, {0.0f, 0.124f, 0.186f}, 8, 0, 0, 8},
    {0.65f, 0.7f, 0.68f, {2, 1, 5, 2, 3, 7}, {49, 74}, {0.186f, 0.186f, 0.0f}, 9, 0, 0, 9},
    {0.72f, 0.68f, 0.6f, {2, 0, 1, 2, 1, 1}, {107, 97}, {0.0f, 0.496f, 0.744f}, 10, 0, 0, 10},
    {0.68f, 0.7f, 0.75f, {1, 2, 4, 2, 3, 2}, {109, 108}, {0.0f, 0.62f, 0.186f}, 11, 0, 0, 11},
    {0.7f, 0.7f, 0.6f, {5, 4, 5, 3, 0, 3}, {17, 113}, {0.223f, 0.223f, 0.223f}, 12, 0, 0, 12},
    {0.72f, 0.68f, 0.65f, {2, 2, 3, 3, 3, 6}, {112, 57}, {0.0f, 0.372f, 0.123f}, 13, 0, 0, 13},
    {0.65f, 0.75f, 0.7f, {2, 2, 2, 3, 2, 0}, {111, 50}, {0.929f, 0.929f, 0.929f}, 14, 0, 0, 14},
    {0.68f, 0.73f, 0.75f, {0, 5, 1, 3, 2, 2}, {117, 71}, {0.0f, 0.372f, 0.247f}, 15, 0, 0, 15},
    {0.75f, 0.7f, 0.73f, {4, 1, 4, 3, 2, 7}, {115, 120}, {0.37f, 0.37f, 0.37f}, 16, 0, 0, 16},
    {0.7f, 0.75f, 0.75f, {4, 2, 1, 3, 3, 4}, {116, 115}, {0.186f, 0.0f, 0.0f}, 17, 0, 0, 17},
};

constexpr float kCityCarLamps[kCityCarKindCount][kCityCarLampPoints][3] = {
    {{3.05f, 0.4f, 1.0f}, {-4.1f, 0.7f, 1.35f}, {3.05f, 0.5f, 1.15f}, {-4.1f, 0.5f, 1.35f}},
    {{4.0f, 0.52f, 1.12f}, {-5.2f, 0.16f, 1.28f}, {4.0f, 0.85f, 1.12f}, {-5.2f, 0.16f, 1.43f}},
};

// count says how many leading prices are listed; the rest of the array is zero.
struct PriceList {
  int count;
  std::int32_t prices[kPriceListLength];
};
// The row number is the list index: kTuningPriceList (5) finds 1250 for tuning level 1, and
// kCarPriceList (10) finds 8000 for car model 0. A row put in between would shift the lists after
// it.
constexpr PriceList kPrices[kPriceListCount] = {
    {4, {1250, 2000, 3250, 4500}},
    {6, {0, 500, 1000, 1750, 2500, 3500}},
    {6, {0, 500, 750, 1000, 1500, 2000}},
    {6, {0, 500, 750, 1000, 1500, 2000}},
    {8, {1250, 1250, 1750, 1750, 2250, 2250, 2750, 2750}},
    {5, {1250, 2500, 4000, 6000, 8000}},
    {1, {0}},
    {1, {0}},
    {1, {0}},
    {10, {2000, 2000, 2250, 2250, 2750, 2750, 3250, 3250, 3500, 3500}},
    {18, {8000, 9600, 11200, 12800, 14400, 16000, 20000, 24000, 28000, 32000, 36000, 40000, 48000,
          56000, 64000, 72000, 80000, 88000}},
};

// Fields 0 to 16 (ratings to tuning level) travel between the car on show and the career car.
void CopyRatingsToTuning(const CarConfig& from, CarConfig* to) {
  // The struct is copied whole, so the target's model is put aside first and written back.
  const std::int32_t model = to->model;
  *to = from;
  to->model = model;
}

}  // namespace

void WriteBuiltInCatalogue(CarConfig (&catalogue)[kCatalogueSize]) {
  for (int i = 0; i < kCatalogueSize; ++i) {
    // The record is overwritten as a whole, so a record at level 3 would otherwise drop to the
    // table's level 0.
    const std::int32_t tuningLevel = catalogue[i].tuningLevel;
    catalogue[i] = kBuiltInCatalogue[i];
    catalogue[i].tuningLevel = tuningLevel;
  }
}

void InitGameTables() {
  WriteBuiltInCatalogue(g_carCatalogue);

  for (int model = 0; model < kCatalogueSize; ++model) {
    // By the header's formula 4.2 puts a wheel about 1.94 from the centre, and 4.36 about 2.01.
    float front = 4.2f, rear = 4.2f;
    if (model == 1 || model == 5 || model == 12) front = rear = 4.36f;
    if (model == 17) front = 4.705f, rear = 3.95f;
    g_carWheelBase[model][0] = front;
    g_carWheelBase[model][1] = rear;
  }
  g_cityCarWheelBase[0][0] = g_cityCarWheelBase[0][1] = 4.6f;
  g_cityCarWheelBase[1][0] = g_cityCarWheelBase[1][1] = 6.2f;

  // The constants fill rows 0 and 1 of four; clearing first keeps rows 2 and 3 at zero.
  std::memset(g_cityCarLampOffsets, 0, sizeof g_cityCarLampOffsets);
  std::memcpy(g_cityCarLampOffsets, kCityCarLamps, sizeof kCityCarLamps);

  for (int list = 0; list < kPriceListCount; ++list) {
    // List 5 has five prices, so its entries 5 to 20 stay 0.
    std::fill(std::begin(g_priceLists[list]), std::end(g_priceLists[list]), 0);
    std::copy_n(kPrices[list].prices, kPrices[list].count, g_priceLists[list]);
  }
}

void StorePlayerCar() {
  // careerCar.model keeps its old value here; the model is kept in careerCarModel, and both are
  // set before the save.
  CopyRatingsToTuning(g_currentCar, &g_career.careerCar);
  g_career.careerCarModel = g_currentCar.model;
  SaveCareer();
}

void RestorePlayerCar() {
  CopyRatingsToTuning(g_career.careerCar, &g_currentCar);
  g_currentCar.model = g_career.careerCarModel;
}

bool CareerCarOnShow() {
  CarConfig career = g_career.careerCar;
  // careerCar.model may differ from careerCarModel, so the copy gets the latter before the
  // comparison. Comparing bytes works because the 18 four-byte fields fill the 72 bytes without
  // padding.
  career.model = g_career.careerCarModel;
  return std::memcmp(&career, &g_currentCar, sizeof career) == 0;
}

void SelectCatalogueCar(int model) {
  model = std::clamp(model, 0, kCatalogueSize - 1);
  g_currentCar = g_carCatalogue[model];
  // The record may hold a tuning level of its own, as WriteBuiltInCatalogue preserves it.
  g_currentCar.tuningLevel = 0;
  g_currentCar.model = model;
}
