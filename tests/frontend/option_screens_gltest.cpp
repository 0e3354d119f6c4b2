// The Graphics, Sound and Controls screens on a real context with the generated textures: the
// panel, the highlight bar on the selected row, the arrows, the labels and values and the restart
// notice where they are laid out (screenshots in test-output/).
#include <array>
#include <string>

#include "frontend/front_end_gl_fixture.h"
#include "frontend/option_screens.h"

namespace {

class OptionScreensTest : public FrontEndFrameTest {
 protected:
  void SetUp() override {
    FrontEndFrameTest::SetUp();
    g_settings.pendingAntiAliasing = 0;
    g_cursorPos = {1010, 20};  // over no row
    g_mouseMoved = 0;
    ReleaseAllKeys();
    g_restartNeeded = 0;
    g_awaitingKeyBinding = 0;
    g_shownResolutionIndex = 0;
  }
  void TearDown() override {
    g_restartNeeded = 0;
    g_awaitingKeyBinding = 0;
    FrontEndFrameTest::TearDown();
  }

  // A few frames of the screen settled at `fade`, with row `row` selected.
  static void Frames(ScreenId screen, int row, float fade = 1.0f) {
    for (int i = 0; i < 3; ++i) {
      g_optionRow = row;
      Frame(screen, fade);
    }
  }
  // A pixel at a point of the 800 x 600 layout.
  static std::array<float, 4> At(float x, float y) {
    return gl_test::ProbeBackBuffer(static_cast<int>(x * 1.28f), static_cast<int>(y * 1.28f));
  }
  static float Brightness(const std::array<float, 4>& p) { return (p[0] + p[1] + p[2]) / 3.0f; }
  static bool Amber(const std::array<float, 4>& p) { return p[0] > 0.7f && p[1] > 0.4f && p[2] < p[0] - 0.3f; }
};

TEST_F(OptionScreensTest, GraphicsWithTheRestartNotice) {
  g_shownResolutionIndex = 9;
  g_settings.pendingAntiAliasing = 4;
  g_settings.cityTraffic = 2;
  g_restartNeeded = 1;
  Frames(ScreenId::GraphicsOptions, 3);
  SaveBackBuffer();
  EXPECT_EQ(OptionRowValue(ScreenId::GraphicsOptions, 0), std::string("1920x1200"));
  EXPECT_GT(At(400, 297)[2], 0.5f) << "the highlight bar behind row 3";
  EXPECT_LT(Brightness(At(400, 417)), 0.3f) << "no bar behind row 0";
  EXPECT_TRUE(Amber(At(80, 50))) << "the notice's icon";
  EXPECT_GT(Brightness(At(510, 453)), 0.6f) << "the title tab";
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

TEST_F(OptionScreensTest, TheLastGraphicsRowSelected) {
  Frames(ScreenId::GraphicsOptions, 6);
  SaveBackBuffer();
  EXPECT_GT(At(400, 177)[2], 0.5f) << "the highlight bar behind row 6";
  EXPECT_LT(Brightness(At(400, 297)), 0.3f) << "no bar behind row 3";
}

TEST_F(OptionScreensTest, SoundWithoutTheNotice) {
  Frames(ScreenId::SoundOptions, 0);
  SaveBackBuffer();
  EXPECT_GT(At(400, 417)[2], 0.5f) << "the highlight bar behind row 0";
  EXPECT_FALSE(Amber(At(80, 50))) << "no notice";
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

TEST_F(OptionScreensTest, ControlsAwaitingAKey) {
  for (int i = 0; i < kKeyActionCount; ++i) g_menuKeyBindings[i] = g_settings.keyBindings[i];
  g_awaitingKeyBinding = 1;
  Frames(ScreenId::Controls, 2);
  SaveBackBuffer();
  EXPECT_GT(At(400, 337)[2], 0.5f) << "the highlight bar behind row 2";
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

TEST_F(OptionScreensTest, ArrivingAndLeaving) {
  Frames(ScreenId::GraphicsOptions, 0, 0.3f);
  SaveBackBuffer("arriving");
  g_requestedScreen = ScreenId::Options;
  g_shownScreen = ScreenId::GraphicsOptions;
  g_screenFade = 0.6f;
  DrawOne();
  SaveBackBuffer("leaving");
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

}  // namespace
