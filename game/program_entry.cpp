#include "game/program_entry.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/data_files.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "game/frame_loop.h"
#include "game/hot_keys.h"
#include "game/main_window.h"
#include "game/player_car_report.h"
#include "game/quick_race.h"
#include "game/race_report.h"
#include "game/worker_thread.h"
#include "platform/platform.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "render/renderer_startup.h"

namespace {

void OpenStatisticsPage() {
  std::error_code error;
  const auto page = std::filesystem::absolute(kStatisticsPage, error);
  if (!error) PlatformOpenInBrowser(page.string());
}

void ShutDown() {
  // The worker may be inside a step or a load: bring it to rest before anything it uses goes.
  StopWorkerThread();
  ReleaseSoundBank();
  g_sndMusic.Release();
  CloseSoundDevice();
  SaveMenuSettings();
  SaveCareer();
  DestroyMainWindow();
  OpenStatisticsPage();
}

}  // namespace

int RunMessageLoop() {
  for (;;) {
    WindowMessage message;
    if (PlatformPeekMessage(&message)) {
      if (message.kind == WindowMessageKind::Quit) return message.exitCode;
      MainWindowProc(message);
      // Only the frame drawn right after a character sees it (any later message clears it), so
      // that frame comes before the next message, the key's release, is handled.
      if (message.kind != WindowMessageKind::Char) continue;
    }
    if (g_windowActive) RenderFrame();
    if (g_quitRequested) return 0;
    PlatformSwapBuffers();
    ProcessHotKeys();
    EndKeyPoll();
  }
}

int WinMain() {
  LoadMenuSettings();
  g_blurTexWidth = 256;
  g_blurTexHeight = 192;
  g_extraVehicleCount = 2 * g_settings.cityTraffic;
  LoadCareer();
  LoadOptica();
  ReadQuickRaceRequest();
  ReadPlayerCarReport();
  ReadRaceReportRequest();

  if (!OpenSoundDevice()) {
    std::fputs("No sound device could be opened.\n", stderr);
    return -1;
  }
  LoadSoundBank();
  SetUpListenerModel();
  SetUpEaxListener();

  if (!CreateMainWindow(kWindowTitle, g_settings.width, g_settings.height, 32, true)) return 0;

  StartWorkerThread();
  const int exitCode = RunMessageLoop();
  ShutDown();
  return exitCode;
}
