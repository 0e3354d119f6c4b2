// The race timer's limit, and the finish that MARROWGATE_FINISH_RACE asks for.
#include <gtest/gtest.h>

#include "frontend/front_end.h"
#include "game/quick_race.h"
#include "game/race_step.h"
#include "race/car.h"
#include "race/race_flow.h"

namespace {

// Each test sets the race globals by hand and calls the rule under test directly, so no world has
// to be loaded. SetUp clears the over, held and timed-out flags because they are globals that
// outlive a test, and it fixes four laps, the number the requested finish must give the player as
// its lap.
class RaceStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_raceOver = 0;
    g_raceHeld = 0;
    g_raceTimedOut = 0;
    g_lapCount = 4;
  }
};

TEST_F(RaceStepTest, TheTimeLimitEndsTheRaceAsTimedOut) {
  g_raceTimerMinutes = 1;
  g_raceTimerSeconds = -0.5f;
  HoldRaceTimeLimit();
  EXPECT_EQ(g_raceTimerMinutes, 0);
  EXPECT_EQ(g_raceTimerSeconds, 59.0f);
  EXPECT_EQ(g_raceOver, 0);
  EXPECT_EQ(g_raceTimedOut, 0) << "a minute borrowed is no time-out";

  // With no minute left to borrow, the same -0.5 is held at 0.0 and both flags go up.
  g_raceTimerSeconds = -0.5f;
  HoldRaceTimeLimit();
  EXPECT_EQ(g_raceTimerMinutes, 0);
  EXPECT_EQ(g_raceTimerSeconds, 0.0f);
  EXPECT_EQ(g_raceOver, 1);
  EXPECT_EQ(g_raceTimedOut, 1);
}

TEST_F(RaceStepTest, AFinishOnRequestPutsThePlayerFirst) {
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    g_cars[slot].slot = slot;
    g_cars[slot].progress = 40.0f + 10.0f * static_cast<float>(slot);
  }
  Car& player = g_cars[0];
  player.raceMinutes = 0;
  player.raceSeconds = 12;
  player.raceHundredths = 34.0f;
  // A best time of all zeros must not count as a faster lap, or 12.34 could not replace it.
  player.bestMinutes = 0;
  player.bestSeconds = 0;
  player.bestHundredths = 0.0f;
  player.lap = 1;
  FinishRaceAhead();
  EXPECT_EQ(g_raceOver, 1);
  EXPECT_EQ(g_raceTimedOut, 0);
  EXPECT_EQ(player.progress, 78.0f) << "two seconds ahead of the leader";
  EXPECT_EQ(player.place, 1);
  EXPECT_EQ(player.lap, 4);
  EXPECT_EQ(player.bestSeconds, 12) << "the race was its only lap";
  EXPECT_EQ(player.bestHundredths, 34.0f);

  EXPECT_EQ(ParseFinishRaceSteps(nullptr), 0);
  EXPECT_EQ(ParseFinishRaceSteps("60"), 60);
  EXPECT_EQ(ParseFinishRaceSteps("0"), 0);
  EXPECT_EQ(ParseFinishRaceSteps("many"), 0);
}

}  // namespace
