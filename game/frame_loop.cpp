#include "game/frame_loop.h"

#include <GL/gl.h>

#include <thread>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "game/player_car_report.h"
#include "game/quick_race.h"
#include "game/race_frame.h"
#include "game/race_report.h"
#include "net/lan.h"
#include "render/car_paint.h"
#include "render/loading_screen.h"
#include "render/viewport.h"

void ApplyTimingRule() {
  g_frameSeconds = GetFrameSeconds();
  const float counted = CountedFrameSeconds(g_frameSeconds);
  g_timeScale = 100.0f * counted;
  g_stepSeconds = counted;
  g_clock += 0.01f * g_timeScale;
}

int RenderFrame() {
  // Each kind of frame clears the screen itself, right before it draws there: the intro and the
  // menus below, the race frame before its HUD.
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
  ServePlayerCarReport();
  ServeRaceReport();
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
