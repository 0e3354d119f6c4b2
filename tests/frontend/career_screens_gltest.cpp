// The career's screens on a real context with the generated textures: the name entry, the hub,
// the briefing and the finish table drawn as the frame loop draws them, with landmarks of their
// layouts probed (screenshots in test-output/).
#include <cstring>

#include "frontend/career_carousels.h"
#include "frontend/front_end_gl_fixture.h"
#include "race/car.h"

namespace {

// A pixel of the 1024 x 768 window at a point of the menus' 800 x 600 layout.
std::array<float, 4> At(float x, float y) {
  return gl_test::ProbeBackBuffer(static_cast<int>(x * 1.28f), static_cast<int>(y * 1.28f));
}
bool Light(const std::array<float, 4>& p) { return p[0] + p[1] + p[2] > 2.1f; }
// Brighter than the panels' dark glass: a button's key cap, a card at part of its alpha.
bool Shows(const std::array<float, 4>& p) { return p[0] + p[1] + p[2] > 0.8f; }
bool Warm(const std::array<float, 4>& p) { return p[0] > 0.25f && p[0] > p[2] + 0.15f; }
bool Cyan(const std::array<float, 4>& p) { return p[0] < 0.3f && p[1] > 0.6f && p[2] > 0.7f; }
bool Orange(const std::array<float, 4>& p) { return p[0] > 0.8f && p[2] < 0.63f; }
bool Magenta(const std::array<float, 4>& p) { return p[0] > 0.8f && p[1] < 0.4f && p[2] > 0.35f; }

class CareerScreensTest : public FrontEndFrameTest {
 protected:
  void SetUp() override {
    FrontEndFrameTest::SetUp();
    g_browsedEpisode = 0;
    g_episodeCarouselSpin = 0.0f;
    g_episodeCarouselAngle = 0.0f;
  }
  static void Settle(ScreenId screen, int frames = 3) {
    for (int i = 0; i < frames; ++i) Frame(screen, 1.0f);
  }
  // The window panel of the briefing and the finish table: three magenta corners, the title tab.
  static void ExpectWindowPanel() {
    EXPECT_TRUE(Magenta(At(70, 520))) << "upper left corner";
    EXPECT_TRUE(Magenta(At(727, 520))) << "upper right corner";
    EXPECT_TRUE(Magenta(At(727, 69))) << "lower right corner";
    EXPECT_TRUE(Light(At(625, 453))) << "the title tab";
  }
};

TEST_F(CareerScreensTest, NameEntryTypesAndShowsBothCards) {
  // A letter is taken at any fade, clicks and clears the arrival; a digit stays untaken.
  Frame(ScreenId::NameEntry, 0.3f);
  g_charArrived = 1;
  g_charCode = 'M';
  Frame(ScreenId::NameEntry, 0.4f);
  EXPECT_STREQ(g_career.name, "M");
  EXPECT_EQ(g_charArrived, 0);
  g_charArrived = 1;
  g_charCode = '5';
  Frame(ScreenId::NameEntry, 0.5f);
  EXPECT_STREQ(g_career.name, "M");
  EXPECT_EQ(g_charArrived, 1);
  g_charArrived = 0;

  Settle(ScreenId::NameEntry);
  SaveBackBuffer("settled");
  EXPECT_TRUE(Orange(At(273, 80))) << "the information sign before the prompt";
  EXPECT_TRUE(Light(At(508, 335))) << "the driver's card";
  EXPECT_TRUE(Shows(At(408, 236))) << "Continue's key cap, under the driver's card";

  // Three quarters into the fade-in the driver's card is still some 88 above its place.
  Frame(ScreenId::NameEntry, 0.75f);
  SaveBackBuffer("arriving");
  EXPECT_FALSE(Shows(At(508, 260)));
  EXPECT_TRUE(Shows(At(508, 410)));
}

TEST_F(CareerScreensTest, HubShowsTheCardsCarouselsAndTheLock) {
  std::strcpy(g_career.name, "%s%n");  // a name from the career file is printed as typed
  for (int i = 0; i < 60; ++i) Frame(ScreenId::CareerHub, 1.0f);
  SaveBackBuffer("new_career");
  EXPECT_TRUE(Light(At(703, 225))) << "the race row's title tab";
  EXPECT_TRUE(Light(At(188, 491))) << "the driver's card";
  EXPECT_TRUE(Cyan(At(775, 475))) << "the front episode's number";
  EXPECT_TRUE(Warm(At(748, 514))) << "the lock on the second episode";
  EXPECT_EQ(g_career.selectedEpisode, 0);
  EXPECT_EQ(g_career.selectedRace, 1);

  // Every episode open: no lock.
  g_career.highestOpenEpisode = 6;
  Settle(ScreenId::CareerHub);
  EXPECT_FALSE(Warm(At(748, 514)));

  // Half way through an episode turn the race section has swung out of the screen.
  g_episodeCarouselSpin = 44.0f;
  Frame(ScreenId::CareerHub, 1.0f);
  SaveBackBuffer("swung");
  EXPECT_FALSE(Light(At(703, 225)));
}

TEST_F(CareerScreensTest, BriefingOfACircleAndOfASpeedTrapRace) {
  g_career.selectedRace = 1;
  g_career.selectedEpisode = 0;
  g_career.raceType = 0;
  g_career.bestPlace[0] = 1;
  Settle(ScreenId::Briefing);
  SaveBackBuffer("circle");
  ExpectWindowPanel();
  EXPECT_TRUE(Orange(At(123, 80))) << "the hint's sign of a Circle race";
  EXPECT_TRUE(Orange(At(540, 250))) << "the gold badge of a first place";
  EXPECT_TRUE(Shows(At(127, 137))) << "Back's key cap shows through the panel";

  g_career.selectedRace = 2;
  g_career.raceType = 1;
  Settle(ScreenId::Briefing);
  SaveBackBuffer("speed_trap");
  EXPECT_TRUE(Orange(At(93, 80))) << "the hint's sign of a Speed Trap race, further left";
  EXPECT_FALSE(Orange(At(540, 250))) << "no result yet: the plain badge";
}

TEST_F(CareerScreensTest, FinishTable) {
  g_career.raceType = 0;
  for (int i = 0; i < 4; ++i) {
    g_cars[i].progress = 100.0f - 3.0f * static_cast<float>(i);
    g_cars[i].raceMinutes = 2;
    g_cars[i].raceSeconds = 10 + i;
    g_cars[i].raceHundredths = 0.0f;
    g_cars[i].bestMinutes = 0;
    g_cars[i].bestSeconds = 30 + i;
  }
  Settle(ScreenId::Results);
  SaveBackBuffer("circle");
  ExpectWindowPanel();
  EXPECT_TRUE(Shows(At(505, 147))) << "Continue's key cap shows through the panel";

  // Leaving, the panel sinks and grows: its upper corners go out of the screen.
  g_requestedScreen = ScreenId::CareerHub;
  g_screenFade = 0.3f;
  DrawOne();
  SaveBackBuffer("leaving");
  EXPECT_FALSE(Magenta(At(70, 520)));
}

}  // namespace
