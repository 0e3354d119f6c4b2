// The menus' frame on a real context with the generated textures: every screen draws without a GL
// error and hands the GL state back as it found it; the main menu, the quick race and the quit
// question look as laid out (screenshots in test-output/).
#include "frontend/front_end_gl_fixture.h"
#include "core/gl_entry_points.h"
#include "frontend/rating_bar.h"
#include "render/scene_targets.h"

namespace {

TEST_F(FrontEndFrameTest, EveryScreenKeepsTheGlStateBalanced) {
  const ScreenId screens[] = {
      ScreenId::MainMenu,   ScreenId::Options,     ScreenId::GraphicsOptions, ScreenId::SoundOptions,
      ScreenId::Controls,   ScreenId::CareerMenu,  ScreenId::NewCareerConfirm, ScreenId::CareerHub,
      ScreenId::CarMarket,  ScreenId::Briefing,    ScreenId::LoadingRace,     ScreenId::RaceOver,
      ScreenId::Results,    ScreenId::QuitConfirm, ScreenId::SingleRace,      ScreenId::PoliceChase,
      ScreenId::NameEntry,  ScreenId::Pause,       ScreenId::RestartRace,     ScreenId::ExitRace,
  };
  GLint modelviewDepth = 0, projectionDepth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  for (ScreenId screen : screens) {
    for (float fade : {0.3f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(screen) << " fade " << fade);
      g_loadStage = LoadStage::Ready;
      Frame(screen, fade);
      EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
      GLint depth = 0;
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, modelviewDepth);
      glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
      EXPECT_EQ(depth, projectionDepth);
      EXPECT_FALSE(glIsEnabled(GL_BLEND));
      GLint unit = 0;
      glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
      EXPECT_EQ(unit, GL_TEXTURE0);
    }
  }
  // A leaving screen draws its exit motion the same way.
  g_shownScreen = ScreenId::SingleRace;
  g_requestedScreen = ScreenId::MainMenu;
  g_screenFade = 0.5f;
  DrawOne();
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

TEST_F(FrontEndFrameTest, MainMenuQuickRaceAndQuitQuestion) {
  // Settled main menu: the light title tab of the band and the buttons under it.
  for (int i = 0; i < 3; ++i) Frame(ScreenId::MainMenu, 1.0f);
  SaveBackBuffer("main_menu");
  EXPECT_GT(gl_test::ProbeBackBuffer(666, 768 - 576)[0], 0.6f) << "the band's title tab";
  EXPECT_LT(gl_test::ProbeBackBuffer(896, 500)[0], 0.2f) << "the empty garage behind the menu";

  // The quick race, its car already on show so that no reload starts.
  g_loadStage = LoadStage::Ready;
  for (int i = 0; i < 3; ++i) Frame(ScreenId::SingleRace, 1.0f);
  SaveBackBuffer("single_race");
  EXPECT_GT(gl_test::ProbeBackBuffer(666, 768 - 416)[0], 0.6f) << "the panel's title tab";
  EXPECT_EQ(g_carRatingAccel, g_currentCar.acceleration);

  for (int i = 0; i < 3; ++i) Frame(ScreenId::QuitConfirm, 1.0f);
  SaveBackBuffer("quit_question");
  EXPECT_GT(gl_test::ProbeBackBuffer(666, 768 - 346)[0], 0.6f) << "the dialog band's title tab";
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

TEST_F(FrontEndFrameTest, CarMarketAndPoliceChase) {
  // The market over car 3 with a tuned-up rating: the bank card, the three bars, the cards.
  SelectCatalogueCar(3);
  g_career.money = 12345.6f;
  g_currentCar.tuningLevel = 2;
  g_listSelection = 3;
  g_carouselSpin = 0.0f;
  const float settled[3] = {0.7f, 0.65f, 0.65f};  // the bars as they stand after a second
  for (int i = 0; i < 3; ++i) g_statBarShown[i] = settled[i];
  for (int i = 0; i < 3; ++i) Frame(ScreenId::CarMarket, 1.0f);
  SaveBackBuffer("car_market");
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});

  // The police chase with three open levels on level 2, its police car already on show.
  g_career.openChaseLevels = 3;
  g_listSelection = 1;
  g_career.policeCarModel = 16;
  SelectCatalogueCar(16);
  for (int i = 0; i < 3; ++i) Frame(ScreenId::PoliceChase, 1.0f);
  SaveBackBuffer("police_chase");
  EXPECT_EQ(g_career.policeChaseLevel, 2);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << "no reload: the level's car is on show";
  EXPECT_EQ(gl_test::TakeErrors(), std::vector<std::string>{});
}

// The car-swap curtain holds the showroom as it stood in the frame the swap started in, also when
// the new car is loaded at once and its first frame is drawn under the curtain.
TEST_F(FrontEndFrameTest, TheCarSwapCurtainHoldsTheShowroomOfTheSwapsStart) {
  const auto seen = [] { return gl_test::ProbeBackBuffer(512, 500); };  // clear of the widgets
  g_loadStage = LoadStage::CarReloadRequested;  // no scene: the test paints the old car's picture
  AttachSceneTexture(g_frameOutputTex);
  glClearColor(0.8f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  AttachSceneTexture(g_postTexA);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  Frame(ScreenId::Options, 1.0f);
  EXPECT_NEAR(seen()[0], 0.8f, kProbeTolerance) << "the old car's showroom";

  StartCarSwap(0, false, nullptr);
  g_loadStage = LoadStage::Ready;  // the new car is in: its showroom is drawn from now on
  DrawOne();
  EXPECT_NEAR(seen()[0], 0.8f, kProbeTolerance) << "the curtain up";
  g_carSwapPending = 0;
  g_carSwapCurtain = 0.0f;
  DrawOne();
  EXPECT_LT(seen()[0], 0.5f) << "the new showroom once it has fallen";
}

}  // namespace
