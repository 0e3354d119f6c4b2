// The worker's load-stage answers and the step/frame hand-over, on two real threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/hand_over.h"
#include "core/screen_words.h"
#include "core/world_models.h"
#include "frontend/front_end.h"
#include "game/worker_thread.h"
#include "race/career.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// Spins until the condition holds or two seconds pass.
template <class Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

class WorkerHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_introLoading = 0;
    g_introTimer = 3.0f;
    g_loadStage = LoadStage::Ready;
    g_requestedScreen = ScreenId::MainMenu;
    g_shownScreen = ScreenId::MainMenu;
    g_simToggle = 0;
    g_renderToggle = 0;
    g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
    g_career.quickRaceTrack = 3;
    StartWorkerThread();
  }
  void TearDown() override { StopWorkerThread(); }

  // The screen first, and the request only once a worker turn that read the old screen is over:
  // a turn that saw the old screen and then the new request would answer it (the front end never
  // changes both at once).
  static void Request(ScreenId shown, LoadStage stage) {
    g_shownScreen = shown;
    std::this_thread::sleep_for(5ms);
    g_loadStage = stage;
  }

  // The loads run with no GL context here: in an empty working folder they find no data and make
  // no GL calls (with the generated base/ they would upload textures and crash).
  ScratchFolder scratch_;
};

TEST_F(WorkerHandoverTest, LoadRequestsAreAnsweredOnlyOnTheirScreen) {
  // A race request while the main menu is shown stays pending.
  Request(ScreenId::MainMenu, LoadStage::RaceRequested);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::RaceRequested);

  g_shownScreen = ScreenId::LoadingRace;
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::RaceLoaded; }));
  EXPECT_EQ(g_raceWorldLoaded, 1);

  Request(ScreenId::RaceOver, LoadStage::GarageRequested);
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::GarageLoaded; }));
  EXPECT_EQ(g_raceWorldLoaded, 0);

  Request(ScreenId::RestartRace, LoadStage::RaceRequested);
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::RaceLoaded; }));

  Request(ScreenId::ExitRace, LoadStage::GarageRequested);
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::GarageLoaded; }));

  // A car reload is answered with Ready, but not while a race is shown.
  Request(ScreenId::Race, LoadStage::CarReloadRequested);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  g_shownScreen = ScreenId::MainMenu;
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::Ready; }));
}

TEST_F(WorkerHandoverTest, UnknownGameModeIsAnsweredWithoutLoading) {
  g_career.gameMode = 7;
  Request(ScreenId::LoadingRace, LoadStage::RaceRequested);
  ASSERT_TRUE(Eventually([] { return g_loadStage.Load() == LoadStage::RaceLoaded; }));
  EXPECT_EQ(g_raceWorldLoaded, 0);
}

TEST_F(WorkerHandoverTest, FirstLoadWaitsForTheIntroTimer) {
  g_introLoading = 1;
  g_introTimer = 9.0f;  // not above 9 yet
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(g_introLoading.Load(), 1);
  g_introTimer = 9.01f;
  ASSERT_TRUE(Eventually([] { return g_introLoading.Load() == 0; }));
}

TEST_F(WorkerHandoverTest, OneStepPerFrameAndAPauseHoldsTheWorker) {
  // The race starts: both screen words Race and the flags equal, so the worker steps first.
  g_requestedScreen = ScreenId::Race;
  g_shownScreen = ScreenId::Race;
  for (int frame = 0; frame < 300; ++frame) {
    ASSERT_TRUE(Eventually([] { return g_simToggle.Load() != g_renderToggle.Load(); })) << frame;
    // The frame takes the snapshot here, while the worker waits; then it releases the worker.
    const std::uint8_t stepped = g_simToggle.Load();
    std::this_thread::yield();
    EXPECT_EQ(g_simToggle.Load(), stepped) << "a step ran while the frame copied";
    g_renderToggle = g_renderToggle.Load() ? 0 : 1;
  }

  // Esc: the shown screen leaves Race and the worker steps no more.
  ASSERT_TRUE(Eventually([] { return g_simToggle.Load() != g_renderToggle.Load(); }));
  g_requestedScreen = ScreenId::Pause;
  g_shownScreen = ScreenId::Pause;
  g_renderToggle = g_renderToggle.Load() ? 0 : 1;
  const std::uint8_t held = g_simToggle.Load();
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(g_simToggle.Load(), held);
  EXPECT_EQ(g_simToggle.Load(), g_renderToggle.Load());

  // Continue: the race is shown again and the worker runs the next step.
  g_requestedScreen = ScreenId::Race;
  g_shownScreen = ScreenId::Race;
  ASSERT_TRUE(Eventually([] { return g_simToggle.Load() != g_renderToggle.Load(); }));
}

}  // namespace
