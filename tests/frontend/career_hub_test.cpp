// The career hub: the swing of its race section while the episodes turn, and the career car put
// back on show whenever the car on show is not it.
#include <gtest/gtest.h>

#include "menu_state.h"
#include "frontend/career_hub.h"

namespace {

class CareerHubTest : public MenuStateTest {
 protected:
  void SetUp() override {
    MenuStateTest::SetUp();
    Show(ScreenId::CareerHub, 1.0f);
    g_career.careerCarModel = 3;
    g_career.careerCar = g_carCatalogue[3];
    g_career.careerCar.tuningLevel = 2;
    g_career.careerCar.paint[0] = 0.125f;
    RestorePlayerCar();
  }
};

TEST_F(CareerHubTest, TheRaceSectionSwingsOutAndBackIn) {
  struct Case {
    float spin, x;
  } const cases[] = {{0, 0}, {10, -180}, {44, -792}, {45, 810}, {90, 0}, {-10, 180}, {-45, -810}, {-90, 0}};
  for (const Case& c : cases) EXPECT_EQ(HubSwing(c.spin), c.x) << c.spin;
}

TEST_F(CareerHubTest, TheCareerCarComesBackWhateverWasOnShow) {
  ServeCareerCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << "the career car is on show";

  // The Garage button, a quick race or a police chase can leave the career car's model on show in
  // its catalogue paint and tuning: that is not the career car.
  SelectCatalogueCar(3);
  Show(ScreenId::CareerHub, 0.99f);
  ServeCareerCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << "not before the fade has reached 0.999";
  Show(ScreenId::CareerHub, 1.0f);
  g_hubLoadAlpha = 0.7f;
  ServeCareerCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_carSwapPending, 1);
  EXPECT_EQ(g_carSwapCurtain, 1.0f);
  EXPECT_EQ(g_hubLoadAlpha, 0.0f);
  EXPECT_EQ(g_currentCar.tuningLevel, 2);
  EXPECT_EQ(g_currentCar.paint[0], 0.125f);
  EXPECT_TRUE(CareerCarOnShow());

  // Another model on show (the car market browsed) is replaced too, once the last swap is over.
  SelectCatalogueCar(7);
  ServeCareerCarSwap();
  EXPECT_EQ(g_currentCar.model, 7) << "a swap is still pending";
  g_carSwapPending = 0;
  g_loadStage = LoadStage::Ready;
  ServeCareerCarSwap();
  EXPECT_EQ(g_currentCar.model, 3);
}

}  // namespace
