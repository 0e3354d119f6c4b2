// A loaded race run by the real worker thread while this thread plays the drawing side: each
// frame takes the step's snapshot, releases the worker, and then reads only the frame's copies.
// Run under ThreadSanitizer this also shows that no step overlaps a frame's copy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/world_quadtree.h"
#include "frontend/front_end.h"
#include "game/race_frame.h"
#include "game/worker_thread.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_camera.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "render/visible_cells.h"
#include "support/fixture_race.h"
#include "support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;

// 10 ms per reading: every step is one frame-factor unit, however fast the machine runs.
std::atomic<std::uint32_t> g_fakeMilliseconds{1000};
std::uint32_t TenMillisecondsPerCall() { return g_fakeMilliseconds.fetch_add(10) + 10; }

template <class Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

bool SnapshotMatchesDrawCopies() {
  for (int slot = 0; slot < kRaceCarCount; ++slot) {
    if (std::memcmp(g_carMatrixSim[slot].m, g_carMatrixDraw[slot].m, sizeof(g_carMatrixDraw[slot].m)) != 0)
      return false;
    if (g_cars[slot].speedFactorSnap != g_cars[slot].speedFactorDraw) return false;
  }
  if (g_visibleMainSnap.count != g_visibleMainDraw.count) return false;
  if (std::memcmp(g_visibleMainSnap.cells, g_visibleMainDraw.cells,
                  sizeof(std::uint32_t) * static_cast<std::size_t>(g_visibleMainDraw.count)) != 0)
    return false;
  return g_camEyeSnap[0] == g_camEyeDraw[0] && g_camEyeSnap[2] == g_camEyeDraw[2] &&
         g_timeScaleSnap == g_timeScaleDraw;
}

class RaceLockstep : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::PrepareQuickRace(RaceType::Circle, 0);
    g_settings.resolutionIndex = 0;
    LoadWorld(1);
    g_raceHeld = 0;  // past the countdown
    for (auto& key : g_keys) key = 0;
    g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::Accel)]] = 1;

    SetMillisecondClockForTest(TenMillisecondsPerCall);
    g_introLoading = 0;
    g_loadStage = LoadStage::Ready;
    g_requestedScreen = ScreenId::Race;
    g_shownScreen = ScreenId::Race;
    g_simToggle = 0;
    g_renderToggle = 0;
    StartWorkerThread();
  }
  void TearDown() override {
    g_requestedScreen = ScreenId::Pause;
    g_shownScreen = ScreenId::Pause;
    StopWorkerThread();
    SetMillisecondClockForTest(nullptr);
    for (auto& key : g_keys) key = 0;
    LoadGarage();
  }

  ScratchFolder scratch_;
};

TEST_F(RaceLockstep, EveryFrameCopiesOneWholeStepWhileTheWorkerWaits) {
  constexpr int kFrames = 300;
  const neV3 start = neV3::Make(g_cars[0].body->GetPos()[0], 0, g_cars[0].body->GetPos()[2]);
  int framesWithCells = 0;
  float lastTimeScale = 0.0f;
  for (int frame = 0; frame < kFrames; ++frame) {
    ASSERT_TRUE(Eventually([] { return g_simToggle.Load() != g_renderToggle.Load(); })) << frame;
    const std::uint8_t stepped = g_simToggle.Load();
    TakeRaceSnapshot();
    ASSERT_TRUE(SnapshotMatchesDrawCopies()) << frame;
    // Give a step that should not run the time to run; then the copies must still be whole.
    std::this_thread::sleep_for(50us);
    ASSERT_EQ(g_simToggle.Load(), stepped) << "a step ran while frame " << frame << " copied";
    ASSERT_TRUE(SnapshotMatchesDrawCopies()) << "the step copies changed under frame " << frame;
    ReleaseRaceStep();

    // The drawing side from here on: the frame's copies and the cells' shared distances only.
    if (g_visibleMainDraw.count > 0) ++framesWithCells;
    float nearest = 1e30f;
    for (int i = 0; i < g_visibleMainDraw.count; ++i)
      nearest = std::min(nearest, g_quadCells[g_visibleMainDraw.cells[i]].cameraDistanceSq.Get());
    EXPECT_GE(nearest, 0.0f);
    lastTimeScale = g_timeScaleDraw;
  }

  // The race moved on under the copies: the player accelerated away, and the frame's camera
  // followed from behind.
  ASSERT_TRUE(Eventually([] { return g_simToggle.Load() != g_renderToggle.Load(); }));
  TakeRaceSnapshot();
  const Matrix4& car = g_carMatrixDraw[0];
  const neV3 position = neV3::Make(car[12], 0, car[14]);
  const neV3 forward = V3Normalized(neV3::Make(car[0], 0, car[2]));
  EXPECT_GT(V3Length(position - start), 2.0f);
  const neV3 eye = neV3::Make(g_camEyeDraw[0], 0, g_camEyeDraw[2]);
  EXPECT_LT((eye - position).Dot(forward), 0.0f) << "the chase camera is behind the car";
  EXPECT_FLOAT_EQ(lastTimeScale, 1.0f);
  EXPECT_GT(framesWithCells, kFrames / 2);
  ReleaseRaceStep();
}

}  // namespace
