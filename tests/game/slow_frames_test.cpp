// A loaded race stepped and taken frame by frame on this thread, as the worker and the race frame
// do, on a machine that draws far fewer than ten frames a second: the countdown ends, the cars
// leave the grid and the player's car drives off under the held throttle. A single long gap
// stands the timed rules still for one step only.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "game/frame_loop.h"
#include "game/race_frame.h"
#include "game/race_step.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "support/fixture_race.h"
#include "support/scratch_folder.h"

namespace {

std::uint32_t g_fakeNow = 1000;
std::uint32_t g_frameMilliseconds = 150;
std::uint32_t FakeClock() { return g_fakeNow; }

neV3 Flat(const neV3& v) { return neV3::Make(v[0], 0, v[2]); }

class SlowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::PrepareQuickRace(RaceType::Pursuit, 0);
    LoadWorld(1);
    for (auto& key : g_keys) key = 0;
    g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::Accel)]] = 1;
    SetMillisecondClockForTest(FakeClock);
    ResetFrameTimerForTest();
    g_frameMilliseconds = 150;
    ApplyTimingRule();  // the menus' last frame before the race
  }
  void TearDown() override {
    SetMillisecondClockForTest(nullptr);
    for (auto& key : g_keys) key = 0;
    LoadGarage();
  }

  // One step and one frame `milliseconds` after the last, with the countdown the HUD runs.
  static void Frame(std::uint32_t milliseconds) {
    g_fakeNow += milliseconds;
    SimulateRaceStep();
    TakeRaceSnapshot();
    if (g_raceHeld || (g_raceFlowClock > 0.0f && g_raceFlowClock < 13.0f)) AdvanceCountdownClock(g_timeScaleDraw);
  }

  // Frames until the grid is released, at most `limit`.
  static int FramesUntilReleased(int limit) {
    int frames = 0;
    while (g_raceHeld && frames < limit) {
      Frame(g_frameMilliseconds);
      ++frames;
    }
    return frames;
  }

  ScratchFolder scratch_;
};

TEST_F(SlowFrames, AtSevenFramesASecondTheRaceStartsAndThePlayerDrivesOff) {
  const neV3 grid = Flat(g_cars[0].body->GetPos());
  // Each frame counts as a tenth of a second: four seconds of countdown take 41 frames.
  EXPECT_NEAR(FramesUntilReleased(200), 41, 1);
  ASSERT_FALSE(g_raceHeld);
  for (int frame = 0; frame < 60; ++frame) Frame(g_frameMilliseconds);
  EXPECT_GT(V3Length(Flat(g_cars[0].body->GetPos()) - grid), 20.0f) << "the player's car drove off";
  EXPECT_GT(g_cars[0].speed, 5.0f);
  EXPECT_GT(g_cars[0].raceSeconds, 4) << "the race clock runs at a tenth of a second per frame";
  for (int slot = 1; slot < kRaceCarCount; ++slot) {
    EXPECT_LT(g_cars[slot].body->GetPos()[1], 3.0f) << "car " << slot << " stays on the street";
    EXPECT_GT(g_cars[slot].progress, 3.0f) << "car " << slot << " left the grid";
  }
}

TEST_F(SlowFrames, ALongGapStandsTheTimedRulesStillForOneStep) {
  FramesUntilReleased(200);
  for (int frame = 0; frame < 20; ++frame) Frame(g_frameMilliseconds);
  const float hundredths = g_cars[0].raceHundredths;
  const std::int32_t seconds = g_cars[0].raceSeconds;
  Frame(2000);
  EXPECT_EQ(g_timeScaleDraw, 0.0f);
  EXPECT_EQ(g_cars[0].raceHundredths, hundredths);
  EXPECT_EQ(g_cars[0].raceSeconds, seconds);
  Frame(g_frameMilliseconds);
  EXPECT_EQ(g_timeScaleDraw, 10.0f) << "the next frame counts again";
}

// A run whose physics step time has been worn down to the smallest value a float holds (as many
// frames of no time used to leave it) must not freeze the world for the rest of the run: the
// cars would stand still, and a computer car the stuck rule keeps lifting would rise into the sky.
TEST_F(SlowFrames, AWornDownPhysicsStepRecovers) {
  g_previousPhysicsStep = 1.4e-45f;
  g_frameMilliseconds = 16;
  const neV3 grid = Flat(g_cars[0].body->GetPos());
  FramesUntilReleased(400);
  for (int frame = 0; frame < 300; ++frame) Frame(g_frameMilliseconds);
  EXPECT_GT(g_previousPhysicsStep, 0.01f);
  EXPECT_GT(V3Length(Flat(g_cars[0].body->GetPos()) - grid), 20.0f);
  for (int slot = 1; slot < kRaceCarCount; ++slot)
    EXPECT_LT(g_cars[slot].body->GetPos()[1], 3.0f) << "car " << slot << " stays on the street";
}

}  // namespace
