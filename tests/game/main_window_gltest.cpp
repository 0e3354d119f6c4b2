// The window on re-activation: it goes back to the resolution in use, not to one stepped on the
// Graphics screen that waits for the next start (the picture keeps its size until then).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/save_files.h"
#include "game/main_window.h"
#include "platform/platform.h"
#include "support/gl_fixture.h"

namespace {

class ReactivationTest : public GlTest {
 protected:
  ReactivationTest() : GlTest(1024, 768) {}
};

TEST_F(ReactivationTest, TheWindowKeepsTheResolutionInUse) {
  const Settings saved = g_settings;
  g_settings.resolutionIndex = 0;  // 1024 x 768 in use
  g_settings.width = 1280;         // a step to 1280 x 1024 waiting for the next start
  g_settings.height = 1024;
  g_settings.musicOn = 0;
  g_settings.soundOn = 0;
  WindowMessage m;
  m.kind = WindowMessageKind::Activate;
  m.active = true;
  MainWindowProc(m);
  int w = 0, h = 0;
  for (int i = 0; i < 50; ++i) {
    WindowMessage pending;
    while (PlatformPeekMessage(&pending)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  PlatformDrawableSize(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  g_settings = saved;
}

}  // namespace
