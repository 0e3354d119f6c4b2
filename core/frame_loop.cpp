#include "core/frame_loop.h"

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/quick_race.h"
#include "core/race_frame.h"
#include "core/save_files.h"
#include "core/worker_thread.h"
#include "frontend/front_end.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "render/car_paint.h"
#include "render/loading_screen.h"
#include "render/viewport.h"

Shared<float> g_frameSeconds;
Shared<float> g_timeScale;
Shared<float> g_stepSeconds;
Shared<float> g_clock;

namespace {
// The millisecond time of the previous call; kNeverMeasured until the first. Both threads call
// GetFrameSeconds, and in the frame in which a race ends the calls can overlap, so each call
// exchanges the stored time for its own.
constexpr std::uint64_t kNeverMeasured = ~std::uint64_t{0};
std::atomic<std::uint64_t> g_previousMilliseconds{kNeverMeasured};
std::uint64_t g_precisionTimerStart = 0;
}  // namespace

void ServePaintRequest() {
  for (int slot = 0; slot < 8; ++slot) {
    if (g_paintRequest == 100 + slot) {
      PaintCar(slot, g_paintRequestColour[0], g_paintRequestColour[1], g_paintRequestColour[2]);
      g_paintRequest = 0;
    }
  }
}

float GetFrameSeconds() {
  const std::uint32_t now = PlatformMilliseconds();
  std::uint64_t previous = g_previousMilliseconds.exchange(now, std::memory_order_acq_rel);
  if (previous == kNeverMeasured) previous = now;
  const std::uint32_t elapsed = now - static_cast<std::uint32_t>(previous);  // unsigned: a wrap still gives the small value
  return static_cast<float>(elapsed) / 1000.0f;
}

void InitPrecisionTimer() { g_precisionTimerStart = PlatformNanoseconds(); }

void ResetFrameTimerForTest() { g_previousMilliseconds.store(kNeverMeasured); }

void ApplyTimingRule() {
  g_frameSeconds = GetFrameSeconds();
  if (g_frameSeconds <= 0.1f) {
    g_timeScale = 100.0f * g_frameSeconds;
    g_stepSeconds = g_frameSeconds.Get();
  } else {
    g_timeScale = 0.0f;
    g_stepSeconds = 0.0f;
  }
  g_clock += 0.01f * g_timeScale;
}

int RenderFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();

  if (g_introLoading.Load()) {
    ApplyTimingRule();
    ServePaintRequest();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    DrawLoadingScreen();
    glFinish();
    return 1;
  }

  ServeQuickRaceRequest();
  if (g_shownScreen.Load() == ScreenId::Race) {
    // Wait for the worker's step; only this thread changes the screen words during a race,
    // so the worker is always able to finish it.
    while (g_simToggle.Load() == g_renderToggle.Load()) std::this_thread::yield();
    RenderRaceFrame();
  }

  // Tested again: a race that ended during its frame gets a menu frame in the same call.
  if (g_shownScreen.Load() != ScreenId::Race) {
    ApplyTimingRule();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    const int index = g_settings.resolutionIndex;
    if (index >= 0 && index < kResolutionCount) ResizeViewport(kResolutions[index].width, kResolutions[index].height);
    FrontEndFrame();
  }

  glEnable(GL_DEPTH_TEST);
  NetHostLobby(kLanPort);
  return 1;
}
