// What the post-processing passes upload: the blur spacing per mode and the HDR exposure, gamma
// and crash-flash fade of a frame.
#include "core/screen_words.h"
#include "render/post_processing.h"

#include <gtest/gtest.h>

namespace {

// In FullSizeSource mode the horizontal step is the width divided by the post width of 256, cut to
// a whole number: 1600 / 256 = 6.25 and 1680 / 256 = 6.56 both give 6, and 1920 / 256 = 7.5 gives
// 7. The other modes step one texel along their own axis, so a width of 1680 leaves them at 1.
TEST(PostProcessing, BlurSpacingByModeAndResolution) {
  struct Case {
    PostPassMode mode;
    int width;
    float x, y;
  };
  const Case cases[] = {
      {PostPassMode::FullSizeSource, 1024, 4, 0}, {PostPassMode::FullSizeSource, 1280, 5, 0},
      {PostPassMode::FullSizeSource, 1600, 6, 0}, {PostPassMode::FullSizeSource, 1680, 6, 0},
      {PostPassMode::FullSizeSource, 1920, 7, 0}, {PostPassMode::Vertical, 1680, 0, 1},
      {PostPassMode::Horizontal, 1680, 1, 0},     {PostPassMode::VerticalAgain, 1680, 0, 1},
  };
  for (const Case& c : cases) {
    const PostVec2 v = BlurTexOffset(c.mode, c.width, 256);
    EXPECT_EQ(v.x, c.x) << static_cast<int>(c.mode) << " at " << c.width;
    EXPECT_EQ(v.y, c.y) << static_cast<int>(c.mode) << " at " << c.width;
  }
  EXPECT_EQ(BlurTexOffset(PostPassMode::FullSizeSource, 1024, 0).x, 0.0f) << "no post width: no division";
}

TEST(PostProcessing, HdrExposureGammaAndCrashFlashByScreen) {
  struct Case {
    const char* what;
    HdrFrameInputs in;
    HdrFrameUniforms want;
  };
  const ScreenId race = ScreenId::Race, menu = ScreenId::MainMenu, over = ScreenId::RaceOver;
  // A flash f takes 0.4 x f off the neutral gamma of 0.5, with f read before its fade: 0.5 gives
  // gamma 0.3 while the returned crash flash drops by 0.01 x 10 to 0.4. A full recovery flash
  // takes 0.3 off the exposure and a full menu fade-in takes 0.4. The menu row hands its crash
  // flash of 0.7 back unchanged.
  const Case cases[] = {
      {"race, no flash", {race, race, 1, 0, 0, 0, 1}, {true, 0.5f, 0.5f, 0}},
      {"results flash wins over the crash", {race, race, 0, 1, 0.5f, 0, 1}, {true, 0.5f, 0.1f, 0.49f}},
      {"crash flash fades by the frame factor", {race, race, 0, 0, 0.5f, 0, 10}, {true, 0.5f, 0.3f, 0.4f}},
      {"crash flash stops at 0", {race, race, 0, 0, 0.05f, 0, 10}, {true, 0.5f, 0.48f, 0}},
      {"full recovery flash", {race, race, 0, 0, 0, 1, 1}, {true, 0.2f, 0.5f, 0}},
      {"menu fade-in starts dark", {menu, menu, 1, 1, 0.7f, 1, 1}, {true, 0.1f, 0.5f, 0.7f}},
      {"menu fade past its half", {menu, menu, 0, 0, 0, 0, 1}, {true, 0.5f, 0.5f, 0}},
      {"race over stays neutral while it fades", {over, over, 1, 1, 0, 0, 1}, {true, 0.5f, 0.5f, 0}},
      {"race shown, pause requested: keep the last values", {race, ScreenId::Pause, 1, 1, 0.6f, 1, 1},
       {false, 0.5f, 0.5f, 0.6f}},
  };
  for (const Case& c : cases) {
    const HdrFrameUniforms got = ChooseHdrUniforms(c.in);
    EXPECT_EQ(got.upload, c.want.upload) << c.what;
    EXPECT_NEAR(got.exposure, c.want.exposure, 1e-6f) << c.what;
    EXPECT_NEAR(got.gamma, c.want.gamma, 1e-6f) << c.what;
    EXPECT_NEAR(got.crashFlash, c.want.crashFlash, 1e-6f) << c.what;
  }
}

}  // namespace
