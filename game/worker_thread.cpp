#include "game/worker_thread.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "game/race_step.h"
#include "game/world_loader.h"
#include "platform/platform.h"
#include "race/career.h"

namespace {
std::atomic<bool> g_stopRequested{false};
std::thread g_worker;
bool g_raceStepping = false;  // the worker's last turn found the race on show

// Runs one load with the loading context current; the answer is written only after the GL
// commands have completed and the context is released, so the main thread sees every object.
template <class Load>
void WithLoadingContext(Load load) {
  PlatformMakeLoadContextCurrent(true);
  load();
  glFinish();
  PlatformMakeLoadContextCurrent(false);
}

void RunFirstLoad() {
  WithLoadingContext([] {
    g_sndMusic.Load("base/music/menu.wav", true);
    if (g_settings.musicOn) g_sndMusic.Play();
    LoadFirstAssets();
  });
  g_introLoading = 0;
}

bool Shown(ScreenId id) { return g_shownScreen.Load() == id; }
bool Pending(LoadStage stage) { return g_loadStage.Load() == stage; }

// A waiting worker first yields, then naps a fifth of a millisecond at a time: a frame lasts
// tens of milliseconds, and a thread spinning for all of it takes a core from the renderer,
// whose software rasterizer spreads every frame over all of them.
void WaitBriefly(int spins) {
  if (spins < 64)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

int TrackForRaceRequest() {
  switch (static_cast<GameMode>(g_career.gameMode)) {
    case GameMode::Career: return g_career.selectedRace + 4 * g_career.selectedEpisode;
    case GameMode::QuickRace: return g_career.quickRaceTrack;
    case GameMode::PoliceChase: return g_career.policeChaseLevel;
  }
  return 0;
}

bool WorkerStopRequested() { return g_stopRequested.load(std::memory_order_acquire); }

void WorkerTurn() {
  // 1. Race step: wait until the frame has taken the last step's snapshot, or the race was left.
  if (Shown(ScreenId::Race)) {
    for (int spins = 0; g_simToggle.Load() != g_renderToggle.Load() && Shown(ScreenId::Race) && !WorkerStopRequested();
         ++spins)
      WaitBriefly(spins);
    if (g_simToggle.Load() == g_renderToggle.Load() && Shown(ScreenId::Race) &&
        g_requestedScreen.Load() == ScreenId::Race && !WorkerStopRequested()) {
      // The first step of a race, or after a pause, follows no drawn race frame: it is a gap.
      if (!g_raceStepping) MarkTimingGap();
      g_raceStepping = true;
      SimulateRaceStep();
      g_simToggle = g_simToggle.Load() ? 0 : 1;
    }
  } else {
    g_raceStepping = false;
  }

  // 2. First load, once the intro has run for about six seconds.
  if (g_introLoading.Load() && g_introTimer > 9.0f) RunFirstLoad();

  // 3. Car reload.
  if (!Shown(ScreenId::Race) && !Shown(ScreenId::Splash) && Pending(LoadStage::CarReloadRequested)) {
    WithLoadingContext([] { LoadCar(0); });
    g_loadStage = LoadStage::Ready;
  }

  // 4. Race load.
  if (Shown(ScreenId::LoadingRace) && Pending(LoadStage::RaceRequested)) {
    WithLoadingContext([] {
      if (int track = TrackForRaceRequest()) LoadWorld(track);
    });
    g_loadStage = LoadStage::RaceLoaded;
  }

  // 5. Garage after a race.
  if (Shown(ScreenId::RaceOver) && Pending(LoadStage::GarageRequested)) {
    WithLoadingContext([] { LoadGarage(); });
    g_loadStage = LoadStage::GarageLoaded;
  }

  // 6. Restart: the garage load unloads the race world, then the world loads again.
  if (Shown(ScreenId::RestartRace) && Pending(LoadStage::RaceRequested)) {
    WithLoadingContext([] {
      glFinish();
      LoadGarage();
      glFinish();
      if (int track = TrackForRaceRequest()) LoadWorld(track);
    });
    g_loadStage = LoadStage::RaceLoaded;
  }

  // 7. Leaving a race.
  if (Shown(ScreenId::ExitRace) && Pending(LoadStage::GarageRequested)) {
    WithLoadingContext([] {
      glFinish();
      LoadGarage();
    });
    g_loadStage = LoadStage::GarageLoaded;
  }
}

void WorkerThreadProc() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int idleTurns = 0; !WorkerStopRequested(); ++idleTurns) {
    WorkerTurn();
    WaitBriefly(idleTurns);
  }
}

void StartWorkerThread() {
  g_stopRequested.store(false, std::memory_order_release);
  g_worker = std::thread(WorkerThreadProc);
}

void StopWorkerThread() {
  g_stopRequested.store(true, std::memory_order_release);
  if (g_worker.joinable()) g_worker.join();
  // The request was for that worker: turns taken on this thread afterwards step the race again.
  g_stopRequested.store(false, std::memory_order_release);
}
