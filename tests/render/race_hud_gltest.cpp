// The race HUD drawn over a plain scene image with the generated HUD textures and fonts: the
// scene and bloom, the dials' needle and lamp, the texts and their fade, the countdown from the
// race load to the release, and the result overlay up to the hand-over.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/data_files.h"
#include "core/gl_entry_points.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/career.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "render/meter_gauge.h"
#include "render/race_hud.h"
#include "render/race_panels.h"
#include "render/renderer_startup.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The layout is 800 x 600, and 1024 / 800 equals 768 / 600, so one factor serves both axes.
constexpr float kToPixels = 1.28f;  // layout units to window pixels at 1024 x 768

// Returns a new texture of one flat, opaque colour and leaves it bound to the rectangle target.
// The caller owns the name; the fixture deletes its two in TearDown.
GLuint MakeRectangle(int width, int height, float r, float g, float b) {
  std::vector<float> texels(static_cast<std::size_t>(width * height * 4));
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = r;
    texels[i + 1] = g;
    texels[i + 2] = b;
    texels[i + 3] = 1;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
  glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
  return name;
}

// The HUD reads its whole input from globals, so the fixture puts them all into one known mid-race
// state and the tests then change just the values they are about.
class RaceHudGlTest : public GlTest {
 protected:
  RaceHudGlTest() : GlTest(kWidth, kHeight) {}

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(LoadMultitextureEntryPoints());
    for (int slot : {0, 3, 26, 34, 36, 37, 38, 39, 40, 43, 45})
      ASSERT_TRUE(g_tgaTextures[slot].ReadTga(TgaTexturePath(slot).c_str(), 0)) << "the build generates base/: " << slot;
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    // Scene and bloom are dim enough that their sum, 0.35, 0.45, 0.65, stays below 1. A clamped
    // channel would hide a wrong bloom strength.
    g_mainPassTex = MakeRectangle(kWidth, kHeight, 0.1f, 0.2f, 0.4f);
    g_postTexA = MakeRectangle(256, 192, 0.25f, 0.25f, 0.25f);
    // Rectangle textures are addressed in texels, so these sizes have to match the 256 x 192 bloom
    // texture made above.
    g_blurTexWidth = 256;
    g_blurTexHeight = 192;
    g_settings.resolutionIndex = 0;
    g_settings.soundOn = 0;
    g_netRole = NetRole::Offline;
    g_timeScaleDraw = 1.0f;

    std::memset(&g_career, 0, sizeof g_career);
    ApplyNewCareerValues(&g_career);
    g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
    g_raceHeld = 0;
    g_raceOver = 0;
    g_raceFlowClock = 0.0f;
    g_resultBooked = 0;
    g_countdownBeeps = 0;
    // The dial's arc falls back slowly from frame to frame, so an angle left by an earlier test
    // would show up in the next one.
    g_rpmDialAngle = 0.0f;
    for (int i = 0; i < kRaceCarCount; ++i) {
      Car& car = g_cars[i];
      car.slot = i;
      // Progress falls with the index, 40 for car 0, then 30, 20 and 10, which agrees with the
      // places 1 to 4 set below.
      car.progress = static_cast<float>(10 * (4 - i));
      car.place = i + 1;
      car.arrest = 0.0f;
      car.trapAverage = 0;
    }
    Car& player = g_cars[0];
    player.rpmShown = 4000.0f;
    player.gear = 3;
    player.velocityDraw = neV3::Make(20, 0, 0);  // 146 km/h
    player.nitro = 40.0f;
    player.nitroExhausted = 0;
    player.recoveryFlashDraw = 0.0f;
    player.lap = 2;
    player.bustedCount = 0;
  }

  void TearDown() override {
    glDeleteTextures(1, &g_mainPassTex);
    glDeleteTextures(1, &g_postTexA);
    // TearDown also runs when an ASSERT in SetUp fails before the textures are made. Zeroed names
    // make that harmless, because glDeleteTextures ignores 0, while a stale name could belong to
    // another texture by then.
    g_mainPassTex = g_postTexA = 0;
    DeleteTgaTextures();
    g_shownScreen = ScreenId::None;
    g_requestedScreen = ScreenId::None;
    GlTest::TearDown();
  }

  // Layout y counts upward from the bottom edge, like GL rows, so the place counter at y 530 to
  // 565 is near the top. The point (400, 250) lands on pixel (512, 320).
  static std::array<float, 4> At(float x, float y) {
    return gl_test::ProbeBackBuffer(static_cast<int>(x * kToPixels), static_cast<int>(y * kToPixels));
  }

  // Pixels of a layout box that are near-white text (colour 1 is 0.9 grey).
  static int WhitePixels(float x0, float y0, float x1, float y1) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&width, &height);
    int count = 0;
    // Both ends are cut to whole pixels and the upper one is left out: x 705 to 760 covers the
    // pixels 902 to 971. The box is not checked against the window, so it must lie inside the 800
    // x 600 layout.
    for (int y = static_cast<int>(y0 * kToPixels); y < static_cast<int>(y1 * kToPixels); ++y)
      for (int x = static_cast<int>(x0 * kToPixels); x < static_cast<int>(x1 * kToPixels); ++x) {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
      }
    return count;
  }

  // Pixels of a layout box in the panel's grey (colour 4 is 0.6).
  static int GreyPixels(float x0, float y0, float x1, float y1) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&width, &height);
    int count = 0;
    for (int y = static_cast<int>(y0 * kToPixels); y < static_cast<int>(y1 * kToPixels); ++y)
      for (int x = static_cast<int>(x0 * kToPixels); x < static_cast<int>(x1 * kToPixels); ++x) {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        // Colour 4 is 0.6 x 255 = 153, the middle of this band. The plain scene with bloom is
        // about 89, 115, 166, so its red and green keep it from being counted, and white text at
        // about 230 is too bright.
        if (p[0] > 135 && p[0] < 170 && p[1] > 135 && p[1] < 170 && p[2] > 135 && p[2] < 170) ++count;
      }
    return count;
  }

  // Pixels of a layout box that are clearly red (the countdown's digits).
  static int RedPixels(float x0, float y0, float x1, float y1) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&width, &height);
    int count = 0;
    for (int y = static_cast<int>(y0 * kToPixels); y < static_cast<int>(y1 * kToPixels); ++y)
      for (int x = static_cast<int>(x0 * kToPixels); x < static_cast<int>(x1 * kToPixels); ++x) {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        // The scene's own red is about 89, well under 150, so the background adds nothing to the
        // count.
        if (p[0] > 150 && p[1] < 80 && p[2] < 80) ++count;
      }
    return count;
  }

  // A call is one frame of HUD time as well as a picture: while the countdown or the result
  // overlay runs, the race clock moves on by g_timeScaleDraw / 100 seconds. Tests that compare two
  // pictures therefore set the clock again before drawing.
  void Draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawRaceHud(g_mainPassTex);
  }
};

TEST_F(RaceHudGlTest, SceneWithBloomAndTheHudsClosingState) {
  Draw();
  // An empty part of the layout shows the scene plus the bloom at full strength.
  const auto scene = At(400, 250);
  // The bloom is added to the scene, not mixed with it: 0.1 + 0.25 = 0.35 for red, and likewise
  // 0.2 and 0.4 for green and blue.
  EXPECT_NEAR(scene[0], 0.35f, kProbeTolerance);
  EXPECT_NEAR(scene[1], 0.45f, kProbeTolerance);
  EXPECT_NEAR(scene[2], 0.65f, kProbeTolerance);
  SaveBackBuffer("circle");

  GLint active = 0, mode = 0, matrixMode = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_EQ(matrixMode, GL_MODELVIEW);
  EXPECT_EQ(mode, GL_MODULATE);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  // Texture enables and environment modes are kept per unit and the queries answer for the active
  // one, so the loop has to select a unit before asking. Unit 0 was covered by the checks above.
  for (int unit = 1; unit <= 3; ++unit) {
    g_multitextureEntryPoints.glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE) << unit;
  }
  // The active unit is context state, so it goes back to unit 0 before later GL code binds
  // textures.
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
}

TEST_F(RaceHudGlTest, TextsShowTheSpeedGearAndLapAndFadeAfterTheEnd) {
  Draw();
  const int lap = WhitePixels(40, 525, 160, 565);
  const int speed = WhitePixels(705, 58, 760, 85);
  const int gear = WhitePixels(655, 130, 695, 165);
  const int place = WhitePixels(690, 530, 760, 565);
  EXPECT_GT(place, 20) << "the place counter at the upper right";
  EXPECT_GT(lap, 20);
  EXPECT_GT(speed, 20);
  EXPECT_GT(gear, 10);
  g_cars[0].velocityDraw = neV3::Make(0, 0, 0);  // " 0": fewer lit pixels than "146"
  Draw();
  EXPECT_LT(WhitePixels(705, 58, 760, 85), speed / 2);

  // Half a second after the end the HUD is at half alpha; after a second it is gone.
  g_raceOver = 1;
  g_raceFlowClock = 0.5f;
  g_cars[0].velocityDraw = neV3::Make(20, 0, 0);
  Draw();
  // Half of 0.9 over half of the scene's red 0.35 gives 0.625, about 159 of 255, which is under
  // the limit of 200 in WhitePixels.
  EXPECT_EQ(WhitePixels(705, 58, 760, 85), 0) << "half-alpha text is no longer near-white";
  g_raceFlowClock = 1.0f;
  g_resultBooked = 1;
  Draw();
  const auto dial = At(680, 60);
  const auto scene = At(400, 250);
  // The dial's place is compared with an empty point of the same frame instead of fixed numbers,
  // so a tint laid evenly over the whole picture would not matter.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(dial[c], scene[c], kProbeTolerance) << "no dial one second after the end";
}

TEST_F(RaceHudGlTest, NitroLampAmberWhenHotAndRedWhenExhausted) {
  // The lamp turns amber from a heat of 66.6, so 70 is just past the switch.
  g_cars[0].nitro = 70.0f;
  Draw();
  const auto amber = At(90, 90);
  EXPECT_GT(amber[0], 0.6f);
  EXPECT_GT(amber[1], 0.45f);
  EXPECT_LT(amber[2], 0.35f);
  g_cars[0].nitroExhausted = 1;
  Draw();
  const auto red = At(90, 90);
  // The exhausted lamp's red pulses with a clock, so its brightness depends on the moment of the
  // draw. Green falls from 0.8 to 0 at any phase, which makes it the channel to compare.
  EXPECT_LT(red[1], amber[1] - 0.3f);
  EXPECT_LT(red[2], 0.35f);
}

TEST_F(RaceHudGlTest, RevNeedlePointsLeftDownAtIdleAndRightAtTheTop) {
  // The needle turns about the dial centre (680, 110); a point 60 units out to the right lies on
  // it only at the top of the scale.
  g_cars[0].rpmShown = 7400.0f;
  // 7400 is above the 7316 that already gives the full 240 degrees, and the 800 used below is
  // under the 1000 where the scale starts, so the two draws show the ends of the dial.
  Draw();
  const auto top = At(740, 110);
  g_cars[0].rpmShown = 800.0f;
  // The held arc closes 1.2 % of its gap per frame unit. Left alone it would still stand at about
  // 237 of 240 degrees in the second picture and could cover the probed point.
  g_rpmDialAngle = 0.0f;
  Draw();
  const auto idle = At(740, 110);
  // Summing the differences of the three channels keeps the check free of the needle's colour.
  EXPECT_GT(std::abs(top[0] - idle[0]) + std::abs(top[1] - idle[1]) + std::abs(top[2] - idle[2]), 0.3f);
}

TEST_F(RaceHudGlTest, CountdownFromTheLoadReleasesTheGridAfterFourSeconds) {
  // The device has to be open before the two samples are loaded, and the end of the test undoes
  // this in reverse order.
  ASSERT_TRUE(OpenSoundDevice());  // the null output of the test script
  g_sndMenu[8].Load("base/sound/menu9.wav", false);
  g_sndMenu[9].Load("base/sound/menu10.wav", false);
  g_settings.soundOn = 1;
  g_raceHeld = 1;
  // The held grid counts up from 7, by 0.04 seconds a frame at a frame factor of 4, and is
  // released near 11.
  g_raceFlowClock = 7.0f;
  g_timeScaleDraw = 4.0f;  // 25 frames a second
  int frames = 0, releasedAt = -1, redAtThree = 0;
  bool beeped[4] = {};
  // The limit of 700 frames turns a clock that never finishes into failed expectations instead of
  // an endless loop.
  while (frames < 700 && (g_raceHeld || g_raceFlowClock > 0.0f)) {
    // The clock is read before Draw moves it on. The window is one 0.04 step wide around 8, so it
    // catches the single frame, 25 steps after 7, that is drawn with the 3 at its peak.
    const bool threeAtPeak = g_raceFlowClock > 7.98f && g_raceFlowClock < 8.02f;
    const std::int32_t beeps = g_countdownBeeps;
    Draw();
    ++frames;
    // The count before the draw is the index of the beep just started: 0 to 2 use sample 8, and 3,
    // the release, uses sample 9. Playback is checked in the same frame, before a short sample can
    // run out, and beeps < 4 keeps the index inside the array.
    if (g_countdownBeeps != beeps && beeps < 4) beeped[beeps] = g_sndMenu[beeps < 3 ? 8 : 9].IsPlaying();
    if (threeAtPeak) {
      redAtThree = RedPixels(340, 300, 460, 440);
      SaveBackBuffer("countdown");
    }
    if (releasedAt < 0 && !g_raceHeld) releasedAt = frames;
  }
  EXPECT_GT(redAtThree, 200) << "the red 3 at its full size";
  // Four seconds at 0.04 a frame are 100 steps, and the release shows in the draw after them. The
  // overlay then runs for 50 more frames, or 2 seconds. The tolerance of 1 allows for rounding in
  // the summed clock.
  EXPECT_NEAR(releasedAt, 101, 1);
  EXPECT_NEAR(frames, 151, 1);
  EXPECT_EQ(g_countdownBeeps, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(beeped[i]) << "beep " << i + 1;
  EXPECT_EQ(g_raceFlowClock, 0.0f);
  Draw();  // the race on: no overlay, and the clock stands
  EXPECT_EQ(g_raceFlowClock, 0.0f);
  g_sndMenu[8].Release();
  g_sndMenu[9].Release();
  CloseSoundDevice();
}

TEST_F(RaceHudGlTest, ResultsBookOnceAndHandOverAfterFiveSeconds) {
  g_career.gameMode = static_cast<std::int32_t>(GameMode::Career);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  g_career.selectedEpisode = 1;
  g_career.selectedRace = 3;
  g_cars[0].place = 2;
  g_raceOver = 1;
  g_raceFlowClock = 0.0f;
  // Four beeps is where a finished countdown leaves the counter, so the 5 expected at the end
  // means that the result overlay counts once more, not once per frame.
  g_countdownBeeps = 4;
  // The cursor and the click start out non-zero so that the zeros checked after the hand-over
  // prove a reset.
  g_menuCursor = 3;
  g_mouseClicked = 1;
  g_timeScaleDraw = 4.0f;
  g_shownScreen = ScreenId::Race;
  g_requestedScreen = ScreenId::Race;
  float flashAfterFirst = 0;
  int frames = 0;
  while (frames < 700 && g_shownScreen.Load() == ScreenId::Race) {
    Draw();
    ++frames;
    // The first frame is drawn at clock 0 and the second at 0.04, where the flash is 1 - sin(0.04
    // pi), about 0.875.
    if (frames == 2) flashAfterFirst = g_overlayFlash;
    if (frames == 76) SaveBackBuffer("results");
  }
  EXPECT_NEAR(flashAfterFirst, 1.0f - std::sin(3.1415926f * 0.04f), 1e-3f);
  EXPECT_EQ(g_countdownBeeps, 5);
  // Five seconds are 125 steps of 0.04, plus the first frame at clock 0.
  EXPECT_NEAR(frames, 126, 1);
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::RaceOver);
  EXPECT_EQ(g_screenFade, 0.0f);
  EXPECT_EQ(g_menuCursor, 0);
  EXPECT_EQ(g_mouseClicked, 0);
  EXPECT_EQ(g_career.racesRun[6], 1) << "booked once over four seconds of frames";
  EXPECT_EQ(g_career.bestPlace[6], 2);
  EXPECT_EQ(g_career.rating, 100.0f);
  EXPECT_EQ(g_career.money, 17500.0f);
}

TEST_F(RaceHudGlTest, ChasePanelScreenshot) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::Chase);
  // The three rivals stand for the stages of an arrest: caught at 100, partly filled at 45 and
  // nearly untouched at 5.
  g_cars[1].arrest = 100.0f;
  g_cars[2].arrest = 45.0f;
  g_cars[3].arrest = 5.0f;
  g_cars[0].bustedCount = 1;
  g_cars[0].nitro = 90.0f;
  g_cars[0].recoveryFlashDraw = 0.5f;
  Draw();
  SaveBackBuffer("chase");
  // The grey name of the caught rival and the white one of the free rival in the rows below.
  EXPECT_EQ(WhitePixels(650, 512, 760, 532), 0);
  EXPECT_GT(WhitePixels(650, 472, 760, 492), 20);
}

TEST_F(RaceHudGlTest, SpeedTrapPanelRanksByAverageAndWritesThePlayersPlace) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::SpeedTrap);
  std::strcpy(g_career.name, "Maximus");  // seven letters
  // Place 4 for all cars is wrong on purpose: a 1 for the player afterwards can come from nothing
  // but the panel's own ranking.
  for (int i = 0; i < kRaceCarCount; ++i) g_cars[i].place = 4;
  Draw();
  EXPECT_EQ(g_cars[0].place, 1) << "at the start all averages are 0: index order, the player first";
  EXPECT_EQ(g_speedTrapPlace, 1);
  // Car 1 leads with 60. The player and car 3 tie at 55, and the exchange sort leaves the player
  // ahead, so he is second.
  const int averages[4] = {55, 60, 40, 55};
  for (int i = 0; i < 4; ++i) g_cars[i].trapAverage = averages[i];
  Draw();
  EXPECT_EQ(g_cars[0].place, 2);
  EXPECT_EQ(g_speedTrapPlace, 2);
  SaveBackBuffer("speed_trap");
  // The player's line and the rivals' all end at the right edge x = 753.
  for (int k = 0; k < 4; ++k) {
    const float y = 520.0f - 20.0f * static_cast<float>(k);
    EXPECT_GT(WhitePixels(735, y - 8, 753, y + 8) + GreyPixels(735, y - 8, 753, y + 8), 5) << k;
    // The rows are 20 units apart and the boxes 16 high, so a neighbouring row is not counted. The
    // empty strip starts 3 units past the edge, which leaves room for soft glyph borders.
    EXPECT_EQ(WhitePixels(756, y - 8, 790, y + 8) + GreyPixels(756, y - 8, 790, y + 8), 0) << k;
  }
}

// The arrest gauge with a test sheet in slot 26: an empty frame half and a red fill half.
class MeterGaugeGlTest : public GlTest {
 protected:
  // At 800 x 600 a layout unit is one pixel, so the probes need no scaling.
  MeterGaugeGlTest() : GlTest(800, 600) {}
  void SetUp() override {
    GlTest::SetUp();
    std::vector<std::uint8_t> texels(64 * 64 * 4, 0);
    for (int y = 0; y < 32; ++y)  // rows from the bottom: t 0..0.5 is the fill
      for (int x = 0; x < 64; ++x) {
        std::uint8_t* p = &texels[static_cast<std::size_t>((y * 64 + x) * 4)];
        p[0] = 255;
        p[3] = 255;
      }
    glGenTextures(1, &sheet_);
    glBindTexture(GL_TEXTURE_2D, sheet_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sampled. Nearest filtering also stops red from bleeding across the border
    // between the two halves.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    saved_ = g_tgaTextures[26].name;
    g_tgaTextures[26].name = sheet_;
    gl_test::SetOrtho(800, 600);
  }
  void TearDown() override {
    // The slot gets its own name back before the sheet is deleted, so it never refers to a deleted
    // texture.
    g_tgaTextures[26].name = saved_;
    glDeleteTextures(1, &sheet_);
    GlTest::TearDown();
  }
  // Draws one gauge centred on (400, 300) over a cleared buffer and returns the red at height 300.
  // The matrix is reset first, since the translations of successive calls would otherwise add up.
  static float RedAfter(float fraction, float alpha, int x) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(400, 300, 0);
    DrawMeterGauge(fraction, alpha);
    return gl_test::ProbeBackBuffer(x, 300)[0];
  }
  GLuint sheet_ = 0;
  GLuint saved_ = 0;
};

TEST_F(MeterGaugeGlTest, FillIsCutAtTheFractionAndNotLimited) {
  const struct {
    float fraction, alpha;
    int x;
    // The fill starts at x 330 and is 140 x fraction wide: 0.5 ends at 400, 1.0 at 470 and 1.2 at
    // 498, so the probes sit 2 or 3 pixels either side of those ends.
    float red;
  } cases[] = {
      {0.5f, 1, 335, 1}, {0.5f, 1, 398, 1}, {0.5f, 1, 402, 0},  // half: from the left edge to the centre
      {0.0f, 1, 335, 0},                                         // nothing filled
      {1.0f, 1, 468, 1}, {1.0f, 1, 472, 0},                      // full: the frame's inner 140
      {1.2f, 1, 495, 1},                                         // past the frame's right edge
      {1.0f, 0, 400, 0},                                         // alpha 0 shows nothing
  };
  for (const auto& c : cases)
    EXPECT_NEAR(RedAfter(c.fraction, c.alpha, c.x), c.red, kProbeTolerance) << c.fraction << " at x " << c.x;
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
