// The built-in catalogue and tables, and the copies between the car on show and the career car.
#include "race/game_tables.h"

#include <gtest/gtest.h>

#include <cstring>

#include "race/career.h"
#include "support/scratch_save_folders.h"

namespace {

class GameTablesTest : public ::testing::Test {
 protected:
  // The order matters: the catalogue is part of g_career, so assigning a fresh record after
  // InitGameTables would wipe the built-in cars again.
  void SetUp() override {
    g_career = NewCareerRecord();
    g_currentCar = CarConfig{};
    InitGameTables();
  }
  void TearDown() override {
    g_career = CareerRecord{};
    g_currentCar = CarConfig{};
  }
};

// Compares the raw bytes, so a change in a field that no other expectation names still shows up.
bool SameCar(const CarConfig& a, const CarConfig& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(GameTablesTest, InitGameTablesRestoresTheCatalogueButKeepsTuningLevels) {
  const CarConfig builtIn = g_carCatalogue[3];
  // The 0x7F bytes spoil the whole record, so a field that InitGameTables failed to write back
  // would differ from builtIn. The level is then set to 4, the one value that has to survive.
  std::memset(&g_carCatalogue[3], 0x7F, sizeof(CarConfig));
  g_carCatalogue[3].tuningLevel = 4;

  InitGameTables();

  CarConfig expected = builtIn;
  expected.tuningLevel = 4;
  EXPECT_TRUE(SameCar(g_carCatalogue[3], expected));
  EXPECT_EQ(g_carCatalogue[3].acceleration, 0.6f);
  EXPECT_EQ(&g_carCatalogue[0], &g_career.catalogue[0]) << "the catalogue lives in the career record";
}

TEST_F(GameTablesTest, TablesHoldTheBuiltInValues) {
  for (int model = 0; model < kCatalogueSize; ++model) {
    // Index 0 is the front value and index 1 the rear. Model 17 is the only one whose two values
    // differ; models 1, 5 and 12 share 4.36.
    const bool longer = model == 1 || model == 5 || model == 12;
    const float front = model == 17 ? 4.705f : longer ? 4.36f : 4.2f;
    const float rear = model == 17 ? 3.95f : longer ? 4.36f : 4.2f;
    EXPECT_EQ(g_carWheelBase[model][0], front) << "model " << model;
    EXPECT_EQ(g_carWheelBase[model][1], rear) << "model " << model;
  }
  EXPECT_EQ(g_cityCarWheelBase[0][1], 4.6f);
  EXPECT_EQ(g_cityCarWheelBase[1][0], 6.2f);
  EXPECT_EQ(g_cityCarLampOffsets[0][0][0], 3.05f);
  EXPECT_EQ(g_cityCarLampOffsets[1][3][2], 1.43f);
  for (int row = 2; row < kCityCarLampRows; ++row)
    for (int point = 0; point < kCityCarLampPoints; ++point)
      for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(g_cityCarLampOffsets[row][point][axis], 0.0f);

  const std::int32_t tuning[] = {1250, 2500, 4000, 6000, 8000, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_priceLists[kTuningPriceList][i], tuning[i]);
  EXPECT_EQ(g_priceLists[kCarPriceList][0], 8000);
  EXPECT_EQ(g_priceLists[kCarPriceList][14], 64000);
  EXPECT_EQ(g_priceLists[kCarPriceList][17], 88000);
  EXPECT_EQ(g_priceLists[kCarPriceList][18], 0);
  EXPECT_EQ(g_priceLists[0][4], 0);
  EXPECT_EQ(g_priceLists[9][9], 3500);
}

TEST_F(GameTablesTest, StoreThenRestoreGivesBackTheCarOnShow) {
  ScratchSaveFolders folders;
  SelectCatalogueCar(9);
  g_currentCar.tuningLevel = 3;
  g_currentCar.paint[1] = 0.25f;
  const CarConfig onShow = g_currentCar;
  // 42 is a marker. StorePlayerCar writes the model to careerCarModel and leaves this field alone,
  // so the restore below has to take the 9 from careerCarModel to match onShow.
  g_career.careerCar.model = 42;

  StorePlayerCar();

  EXPECT_EQ(g_career.careerCarModel, 9);
  EXPECT_EQ(g_career.careerCar.model, 42) << "the career car's own model field is not written";
  EXPECT_EQ(g_career.careerCar.tuningLevel, 3);
  EXPECT_EQ(ReadBytes(folders.user / "career.inf"), BytesOf(g_career)) << "the purchase is saved";

  // Another car goes on show first, since otherwise a restore that did nothing would pass.
  SelectCatalogueCar(2);
  RestorePlayerCar();
  EXPECT_TRUE(SameCar(g_currentCar, onShow));
}

TEST_F(GameTablesTest, SelectCatalogueCarClampsTheModelAndClearsTuning) {
  const struct {
    int asked, record;
  } cases[] = {{0, 0}, {3, 3}, {16, 16}, {17, 17}, {18, 17}, {1000, 17}, {-1, 0}, {-1000000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // The record holds level 2 and the current car level 3, so the expected 0 can come from
    // neither of them; it has to be written.
    g_carCatalogue[c.record].tuningLevel = 2;
    g_currentCar.tuningLevel = 3;

    // Models outside 0 to 17 go to the nearer end: 18 gives record 17 and -1 gives record 0. The
    // model field must hold the clamped number, not the one asked for.
    SelectCatalogueCar(c.asked);

    CarConfig expected = g_carCatalogue[c.record];
    expected.tuningLevel = 0;
    expected.model = c.record;
    EXPECT_TRUE(SameCar(g_currentCar, expected));
  }
}

}  // namespace
