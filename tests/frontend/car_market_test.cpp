// The car market: the rating bars' easing, the bank card's motion and money, the card kept among
// the street cars, the car on show following the card, and Buy waiting for it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "menu_state.h"
#include "frontend/car_market.h"
#include "frontend/rating_bar.h"
#include "platform/virtual_keys.h"

namespace {

class CarMarketTest : public MenuStateTest {
 protected:
  void SetUp() override {
    MenuStateTest::SetUp();
    Show(ScreenId::CarMarket, 1.0f);
  }
};

TEST_F(CarMarketTest, StatBarEasing) {
  struct Case {
    const char* name;
    float shown, target;
    float fade;
    bool changePending;
    float spin;
    float timeScale;
    float expected;
  };
  const Case cases[] = {
      {"rises by 5 percent of the gap", 0.5f, 0.9f, 1.0f, false, 0.0f, 1.0f, 0.52f},
      {"falls the same way", 0.9f, 0.5f, 1.0f, false, 0.0f, 1.0f, 0.88f},
      {"scaled by the frame factor", 0.5f, 0.9f, 1.0f, false, 0.0f, 2.0f, 0.54f},
      {"a long frame stands still", 0.5f, 0.9f, 1.0f, false, 0.0f, 0.0f, 0.5f},
      {"from the widget gate on", 0.5f, 0.9f, 0.95f, false, 0.0f, 1.0f, 0.52f},
      {"not before it", 0.5f, 0.9f, 0.94f, false, 0.0f, 1.0f, 0.5f},
      {"not while the screen is left", 0.5f, 0.9f, 1.0f, true, 0.0f, 1.0f, 0.5f},
      {"not while the cards turn", 0.5f, 0.9f, 1.0f, false, 0.1f, 1.0f, 0.5f},
      {"the turn almost settled", 0.5f, 0.9f, 1.0f, false, -0.09f, 1.0f, 0.52f},
      {"a low rating stops at 0.5", 0.5f, 0.2f, 1.0f, false, 0.0f, 1.0f, 0.5f},
      {"a value below the bar is lifted", 0.3f, 0.3f, 0.5f, false, 0.0f, 1.0f, 0.5f},
      {"a value above the bar is held at 1", 1.2f, 1.2f, 1.0f, false, 0.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(ScreenId::CarMarket, c.fade);
    if (c.changePending) g_requestedScreen = ScreenId::CareerHub;
    g_carouselSpin = c.spin;
    g_timeScale = c.timeScale;
    g_statBarShown[1] = c.shown;
    EXPECT_NEAR(EaseStatBar(c.target, 1), c.expected, 1e-5f);
    EXPECT_NEAR(g_statBarShown[1], c.expected, 1e-5f);
  }

  // A rating of 0.75 settles at 105 of the bar's 180 units, each bar on its own value.
  Show(ScreenId::CarMarket, 1.0f);
  g_timeScale = 1.0f;
  g_carouselSpin = 0.0f;
  g_statBarShown[0] = 0.5f;
  g_statBarShown[2] = 0.9f;
  for (int frame = 0; frame < 100; ++frame) EaseStatBar(0.75f, 0);
  EXPECT_NEAR((g_statBarShown[0] - 0.4f) * 300.0f, 105.0f, 0.5f) << "under 1 percent of the gap left after a second";
  EXPECT_EQ(g_statBarShown[2], 0.9f);
  EXPECT_EQ(EaseStatBar(0.75f, 3), 0.5f) << "no fourth bar";
}

TEST_F(CarMarketTest, BankCardMotionAndMoney) {
  struct Case {
    float fade;
    bool arriving;
    float rise, scale, alpha;
  };
  const float r = std::sqrt(0.5f);
  for (const Case& c : {Case{0.25f, true, 150.0f * (1.0f - r), 1.0f, r}, Case{0.375f, true, 11.4f, 1.35f, 0.924f},
                        Case{0.5f, true, 0.0f, 1.0f, 1.0f}, Case{1.0f, true, 0.0f, 1.0f, 1.0f},
                        Case{1.0f, false, 0.0f, 1.0f, 1.0f}, Case{0.25f, false, 200.0f * r, 1.25f, r},
                        Case{0.0f, false, 200.0f, 1.5f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "fade " << c.fade << (c.arriving ? " arriving" : " leaving"));
    const BankCardPose pose = BankCardPoseAt(c.fade, c.arriving);
    EXPECT_NEAR(pose.rise, c.rise, 0.05f);
    EXPECT_NEAR(pose.scale, c.scale, 1e-3f);
    EXPECT_NEAR(pose.alpha, c.alpha, 1e-3f);
  }

  EXPECT_EQ(MoneyShown(10000.7f), 10000);
  EXPECT_EQ(MoneyShown(0.0f), 0);
  EXPECT_EQ(MoneyShown(-3.9f), -3);
  EXPECT_EQ(MoneyShown(1e20f), INT_MAX);
  EXPECT_EQ(MoneyShown(-1e20f), -INT_MAX);
}

TEST_F(CarMarketTest, TheCardInFrontStaysAmongTheStreetCars) {
  for (int selection : {-3, 15, 16, 1000}) {
    g_listSelection = selection;
    KeepMarketCardInRange();
    EXPECT_EQ(g_listSelection, selection < 0 ? 0 : 14) << selection;
  }
  g_listSelection = 9;
  KeepMarketCardInRange();
  EXPECT_EQ(g_listSelection, 9);
}

TEST_F(CarMarketTest, TheCarOnShowFollowsTheCardAndBuyWaitsForIt) {
  // Arriving from the hub with car 2 on show and its card in front: nothing to reload.
  SelectCatalogueCar(2);
  g_listSelection = 2;
  g_career.money = 50000.0f;
  ServeMarketCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);

  // One card on: the spin runs, no reload yet, and Buy of the new card is refused.
  Hold(kVkRight);
  CarouselInput(15);
  ASSERT_EQ(g_listSelection, 3);
  ServeMarketCarSwap();
  EXPECT_EQ(g_currentCar.model, 2);
  ReleaseAll();
  ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);
  EXPECT_EQ(g_career.money, 50000.0f);
  EXPECT_TRUE(Played(4));

  // Once the cards have (almost) settled the card's car goes on show, untuned.
  for (int frame = 0; frame < 200; ++frame) {
    EaseCarousel();
    const bool settled = std::fabs(g_carouselSpin) < 1.0f;
    ServeMarketCarSwap();
    if (settled) break;
    EXPECT_EQ(g_currentCar.model, 2) << "frame " << frame;
  }
  EXPECT_EQ(g_currentCar.model, 3);
  EXPECT_EQ(g_currentCar.tuningLevel, 0);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_carSwapPending, 1);
  EXPECT_EQ(g_marketLoadAlpha, 0.0f);

  // Buy is refused until the swap is over, then charges the car it stores.
  g_loadStage = LoadStage::Ready;
  ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);
  EXPECT_EQ(g_career.money, 50000.0f);
  while (g_carSwapPending) FallCarSwapCurtain();
  ApplyMenuTransition(ScreenId::CarMarket, MenuKey::Enter);
  EXPECT_EQ(g_career.money, 50000.0f - 12800.0f);
  EXPECT_EQ(g_career.careerCarModel, 3);

  // No reload before the fade is complete, nor while leaving.
  Show(ScreenId::CarMarket, 0.99f);
  g_listSelection = 5;
  ServeMarketCarSwap();
  EXPECT_EQ(g_currentCar.model, 3);
  Show(ScreenId::CarMarket, 1.0f);
  g_requestedScreen = ScreenId::CareerHub;
  ServeMarketCarSwap();
  EXPECT_EQ(g_currentCar.model, 3);
}

}  // namespace
