// The car, city-car and street-object loaders over a small written data folder (no textures, so
// no GL context is needed).
#include "core/model_loaders.h"

#include <gtest/gtest.h>

#include "core/sbm_model.h"
#include "game/world_loader.h"
#include "race/car.h"
#include "race/game_tables.h"
#include "support/fixture_world.h"
#include "support/scratch_folder.h"

namespace {

class ModelLoaders : public ::testing::Test {
 protected:
  void SetUp() override { fixture::WriteFixtureData(false); }
  ScratchFolder scratch_;
};

// The fixture's car body of model m has m + 1 triangles in each of its two groups.
std::size_t BodyTriangles(int slot) { return g_carModels[slot]->groups[0].triangleIndices.size(); }

TEST_F(ModelLoaders, ACarSlotIsReloadedOnlyWhenItsModelChanges) {
  g_currentCar.model = 3;
  g_slotLoadedModel[0] = -1;
  LoadCar(0);
  ASSERT_EQ(g_slotLoadedModel[0], 3);
  ASSERT_NE(g_carModels[0], nullptr);
  EXPECT_EQ(BodyTriangles(0), 4u);
  for (SbmModel* m : {g_carGlassModels[0], g_carOptikaModels[0], g_carWheelModels[0]}) {
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->triangles.empty());
    EXPECT_EQ(m->tangents.size(), 3 * m->triangles.size()) << "tangent frames computed";
  }
  EXPECT_EQ(g_carOptikaModels[0]->groups.size(), 4u);

  // The same car on show again: nothing is read, the very same models stay.
  const SbmModel* body = g_carModels[0];
  const int live = ModelBase::LiveCount();
  LoadCar(0);
  EXPECT_EQ(g_carModels[0], body);
  EXPECT_EQ(ModelBase::LiveCount(), live);

  // Another car: the four old models go and the files of base/cars/7/ come in.
  g_currentCar.model = 7;
  LoadCar(0);
  EXPECT_EQ(g_slotLoadedModel[0], 7);
  EXPECT_EQ(BodyTriangles(0), 8u);
  EXPECT_EQ(ModelBase::LiveCount(), live);
}

TEST_F(ModelLoaders, OtherSlotsLoadTheModelOfTheirCar) {
  g_cars[2].model = 11;
  LoadCar(2);
  EXPECT_EQ(g_slotLoadedModel[2], 11);
  EXPECT_EQ(BodyTriangles(2), 12u);
}

TEST_F(ModelLoaders, AModelWithoutFilesGivesEmptyModelsAndAWrongSlotNothing) {
  for (std::int32_t model : {17, -2, 1000}) {
    g_cars[1].model = model;
    LoadCar(1);
    EXPECT_EQ(g_slotLoadedModel[1], model);
    for (SbmModel* m : {g_carModels[1], g_carGlassModels[1], g_carOptikaModels[1], g_carWheelModels[1]}) {
      ASSERT_NE(m, nullptr) << model;
      EXPECT_TRUE(m->Empty()) << model;
    }
  }
  const int live = ModelBase::LiveCount();
  LoadCar(-1);
  LoadCar(kCarSlotCount);
  EXPECT_EQ(ModelBase::LiveCount(), live);
}

TEST_F(ModelLoaders, CityCarsTakeTheirWheelsFromTheFirstTwoFolders) {
  LoadCityCars();
  for (int t = 0; t < kCityCarTypeCount; ++t) {
    ASSERT_NE(g_cityCarModels[t], nullptr);
    EXPECT_EQ(g_cityCarModels[t]->triangles.size(), static_cast<std::size_t>(t + 1)) << t;
    EXPECT_EQ(g_cityOptikaModels[t]->groups.size(), 3u) << t;
    EXPECT_FALSE(g_cityGlassModels[t]->triangles.empty()) << t;
  }
  // Front wheels have three triangles and rear wheels four in the fixture.
  const std::size_t wheels[4] = {3, 4, 3, 4};
  for (int w = 0; w < 4; ++w) {
    ASSERT_NE(g_cityWheelModels[w], nullptr);
    EXPECT_EQ(g_cityWheelModels[w]->triangles.size(), wheels[w]) << w;
    EXPECT_EQ(g_cityWheelModels[w]->tangents.size(), 3 * wheels[w]) << w;
  }
  const int live = ModelBase::LiveCount();
  LoadCityCars();
  EXPECT_EQ(ModelBase::LiveCount(), live) << "a second load replaces the models";
}

TEST_F(ModelLoaders, StreetObjectKindsGetOneModelPerPartAndFilesOnlyForTheirBodies) {
  LoadObjects();
  for (int k = 0; k < kStreetObjectKindCount; ++k)
    for (int p = 0; p < kObjectPartSlots; ++p) {
      SbmModel* m = g_objectPartModels[k][p];
      if (p >= g_objectPartCounts[k]) {
        EXPECT_EQ(m, nullptr) << k << "/" << p;
        continue;
      }
      ASSERT_NE(m, nullptr) << k << "/" << p;
      // Part p of the fixture has p + 1 triangles; parts past the kind's bodies stay empty.
      const std::size_t expected = p < g_objectPartFiles[k] ? static_cast<std::size_t>(p + 1) : 0;
      EXPECT_EQ(m->triangles.size(), expected) << k << "/" << p;
      EXPECT_EQ(m->tangents.size(), 3 * expected) << k << "/" << p;
      EXPECT_TRUE(m->materials.empty());
    }
  EXPECT_EQ(g_objectPartModels[5][1]->triangles.size(), 0u);
  EXPECT_EQ(g_objectPartModels[15][1], nullptr);
  EXPECT_EQ(g_objectPartModels[12][4]->triangles.size(), 5u);
}

TEST_F(ModelLoaders, TheWheelSupportComesWithItsTangentFrames) {
  LoadWheelSupportModel();
  ASSERT_NE(g_modelWheelSupport, nullptr);
  EXPECT_EQ(g_modelWheelSupport->triangles.size(), 2u);
  EXPECT_EQ(g_modelWheelSupport->tangents.size(), 6u);
}

}  // namespace
