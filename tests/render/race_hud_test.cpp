// The race HUD's figures: the rev dial's angles, the shown speed and gear, the nitro lamp, the
// fades, and the order of the standings.
#include "render/race_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/race_panels.h"

namespace {

TEST(RaceHud, RevAngleIsClampedAndTheArcFallsBackSlowly) {
  const struct {
    float rpm, angle;
  } cases[] = {{0, 0}, {1000, 0}, {4000, 114}, {7316, 240}, {9000, 240}};
  for (const auto& c : cases) EXPECT_NEAR(RevTargetAngle(c.rpm), c.angle, 0.05f) << c.rpm;

  EXPECT_EQ(HeldDialAngle(10, 150, 1), 150) << "the arc jumps up with the engine";
  // A gear change drops the target at once; the arc closes 1.2 % of the gap per frame unit.
  EXPECT_NEAR(HeldDialAngle(200, 100, 1), 198.8f, 1e-3f);
  EXPECT_NEAR(HeldDialAngle(200, 100, 2.5f), 197.0f, 1e-3f);
  EXPECT_EQ(HeldDialAngle(200, 100, 0), 200) << "a frame of no time holds it";
}

TEST(RaceHud, SpeedAndGearTexts) {
  EXPECT_EQ(ShownSpeed(neV3::Make(10, 0, 0)), 66);  // 60 + 6.5, truncated
  EXPECT_EQ(ShownSpeed(neV3::Make(0, -6, 8)), 66);
  EXPECT_EQ(ShownSpeed(neV3::Make(0, 0, 0)), 0);
  const struct {
    int gear;
    const char* text;
  } gears[] = {{0, " N"}, {-1, " R"}, {3, " 3"}, {5, " 5"}};
  for (const auto& g : gears) {
    char text[8];
    FormatGear(g.gear, text);
    EXPECT_STREQ(text, g.text);
  }
}

TEST(RaceHud, NitroLampByHeatAndExhaustion) {
  const struct {
    float heat;
    bool exhausted;
    float clock;
    float r, g, b;
  } cases[] = {
      {0, false, 0, 0.4f, 0.4f, 0.4f},
      {66.5f, false, 0, 0.4f, 0.4f, 0.4f},
      {66.6f, false, 0, 1.0f, 0.8f, 0.0f},
      {100, false, 0, 1.0f, 0.8f, 0.0f},
      {10, true, 3.1415926f / 20, 1.0f, 0, 0},  // red whatever the heat, pulsing with the clock
      {90, true, 0, 0.5f, 0, 0},
  };
  for (const auto& c : cases) {
    float rgb[3];
    NitroLampColour(c.heat, c.exhausted, c.clock, rgb);
    EXPECT_NEAR(rgb[0], c.r, 1e-4f) << c.heat;
    EXPECT_NEAR(rgb[1], c.g, 1e-4f) << c.heat;
    EXPECT_NEAR(rgb[2], c.b, 1e-4f) << c.heat;
  }
}

TEST(RaceHud, FadesAfterTheRaceAndForTheRecoveryMessage) {
  EXPECT_EQ(HudAlpha(false, 12.0f), 1.0f);
  EXPECT_EQ(HudAlpha(true, 0.0f), 1.0f);
  EXPECT_NEAR(HudAlpha(true, 0.5f), 0.5f, 1e-6f);
  EXPECT_EQ(HudAlpha(true, 1.0f), 0.0f);
  EXPECT_EQ(HudAlpha(true, 4.0f), 0.0f);

  EXPECT_NEAR(RecoveryMessageAlpha(1.0f, 1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(RecoveryMessageAlpha(0.0f, 1.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(RecoveryMessageAlpha(0.5f, 0.8f), 0.8f, 1e-6f);
}

std::string Order(const float* keys, int count) {
  StandingsEntry entries[4];
  for (int i = 0; i < count; ++i) entries[i] = {i, keys[i]};
  SortStandings(entries, count);
  std::string order;
  for (int i = 0; i < count; ++i) order += std::to_string(entries[i].slot);
  return order;
}

TEST(RacePanels, StandingsSortFallingWithTheExchangeOrderOfTies) {
  const struct {
    float keys[4];
    int count;
    const char* order;
  } cases[] = {
      {{0, 0, 0, 0}, 4, "0123"},     // the start: index order, the player first
      {{3, 3, 5, 0}, 3, "210"},      // car 2 passes car 0 first; the equal pair is never swapped back
      {{1, 4, 2, 3}, 4, "1320"},
      {{7.5f, 7.25f, 9, 1}, 4, "2013"},
  };
  for (const auto& c : cases) EXPECT_EQ(Order(c.keys, c.count), c.order);
}

}  // namespace
