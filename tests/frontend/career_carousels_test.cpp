// The career hub's episode carousel and race row: steps and the locked episodes, hold-to-repeat,
// the selection written into the career, easing, and where the cards stand.
#include <gtest/gtest.h>

#include <vector>

#include "menu_state.h"
#include "frontend/career_carousels.h"
#include "platform/virtual_keys.h"
#include "render/garage_camera.h"

namespace {

class CareerCarouselsTest : public MenuStateTest {
 protected:
  void SetUp() override {
    MenuStateTest::SetUp();
    Show(ScreenId::CareerHub, 1.0f);
    g_browsedEpisode = 0;
    g_episodeCarouselSpin = 0.0f;
    g_episodeCarouselAngle = 0.0f;
    g_episodeRepeatTimer = 0.0f;
    g_raceRepeatTimer = 0.0f;
  }
  // One frame of a widget with only this key held (0: none), after a frame with nothing held.
  static void EpisodeFrame(int vk) {
    ReleaseAll();
    if (vk) Hold(vk);
    EpisodeCarouselInput(7);
  }
  static void RaceFrame(int vk) {
    ReleaseAll();
    if (vk) Hold(vk);
    RaceCarouselInput(4);
  }
};

TEST_F(CareerCarouselsTest, ANewCareerBrowsesOnlyTheFirstEpisode) {
  ASSERT_EQ(g_career.highestOpenEpisode, 0);
  EpisodeFrame(kVkUp);
  EXPECT_EQ(g_browsedEpisode, 0);
  EXPECT_TRUE(Played(1)) << "the refusal";
  EXPECT_FALSE(Played(2));
  EXPECT_EQ(g_episodeCarouselAngle, 90.0f) << "the lock is thrown";
  EXPECT_EQ(g_episodeCarouselSpin, 0.0f);

  // A refusal while a turn still runs is silent; Down at episode 0 is refused the same way.
  RecordedMenuSounds().clear();
  g_episodeCarouselSpin = 30.0f;
  EpisodeFrame(kVkDown);
  EXPECT_TRUE(RecordedMenuSounds().empty());
  g_episodeCarouselSpin = 0.0f;
  EpisodeFrame(kVkDown);
  EXPECT_TRUE(Played(1));
  EXPECT_EQ(g_browsedEpisode, 0);
  EXPECT_EQ(g_career.selectedEpisode, 0);
}

TEST_F(CareerCarouselsTest, OpenEpisodesStepUpAndDown) {
  g_career.highestOpenEpisode = 2;
  EpisodeFrame(kVkUp);
  EXPECT_EQ(g_browsedEpisode, 1);
  EXPECT_EQ(g_episodeCarouselSpin, 90.0f);
  EXPECT_TRUE(Played(2));
  EXPECT_EQ(g_career.selectedEpisode, 1) << "written in the frame of the step";
  EpisodeFrame(kVkUp);
  EpisodeFrame(kVkUp);
  EXPECT_EQ(g_browsedEpisode, 2) << "episode 3 is locked";
  EpisodeFrame(kVkDown);
  EXPECT_EQ(g_browsedEpisode, 1);

  // The mouse held on the upper arrow steps up, on the lower one down.
  ReleaseAll();
  g_mouseLeftDown = 1;
  g_menuMouseX = 750;
  g_menuMouseY = 50;
  EpisodeCarouselInput(7);
  EXPECT_EQ(g_browsedEpisode, 2);
  EXPECT_EQ(g_orbitMouseFree, 0) << "the garage camera takes no drag over the arrows";
  ReleaseAll();
  g_mouseLeftDown = 1;
  g_menuMouseY = 200;
  EpisodeCarouselInput(7);
  EXPECT_EQ(g_browsedEpisode, 1);
}

TEST_F(CareerCarouselsTest, ANewCareerBringsABrowsedLockedEpisodeBack) {
  // Browsed to episode 3, then a new career closes episodes 1 to 6 again: the first frame shows
  // and selects episode 0, never a locked one.
  g_browsedEpisode = 3;
  g_career.highestOpenEpisode = 0;
  EpisodeFrame(0);
  EXPECT_EQ(g_browsedEpisode, 0);
  EXPECT_EQ(g_career.selectedEpisode, 0);
  // A career file's value out of range cannot open more than the seven episodes.
  g_career.highestOpenEpisode = 40;
  g_browsedEpisode = 6;
  EpisodeFrame(kVkUp);
  EXPECT_EQ(g_browsedEpisode, 6);
}

// The frames (10 ms each) in which a held input stepped.
template <class Step>
std::vector<int> StepFrames(int frames, Step step, const std::int32_t& selection) {
  std::vector<int> at;
  for (int frame = 1; frame <= frames; ++frame) {
    const int before = selection;
    step();
    if (selection != before) at.push_back(frame);
  }
  return at;
}

TEST_F(CareerCarouselsTest, HeldInputsRepeat) {
  // Up held: at once, after 0.5 s, then every 0.25 s (a frame either way for the rounding of the
  // summed frame times).
  g_career.highestOpenEpisode = 6;
  ReleaseAll();
  Hold(kVkUp);
  std::vector<int> at = StepFrames(110, [] { EpisodeCarouselInput(7); }, g_browsedEpisode);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0], 1);
  EXPECT_NEAR(at[1], 51, 1);
  EXPECT_NEAR(at[2] - at[1], 25, 1);
  EXPECT_NEAR(at[3] - at[2], 25, 1);
  ReleaseAll();
  EpisodeCarouselInput(7);
  EXPECT_EQ(g_episodeRepeatTimer, 0.0f);

  // Right held: at once, after 0.35 s, then every 0.09 s, up to race 4.
  Hold(kVkRight);
  at = StepFrames(60, [] { RaceCarouselInput(4); }, g_listSelection);
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[1], 36, 1);
  EXPECT_NEAR(at[2] - at[1], 9, 1);
  EXPECT_EQ(g_career.selectedRace, 4);
}

TEST_F(CareerCarouselsTest, RaceRowStepsAndTakesEnter) {
  RaceFrame(kVkRight);
  EXPECT_EQ(g_listSelection, 1);
  EXPECT_EQ(g_career.selectedRace, 2);
  EXPECT_EQ(g_carouselAngle, 90.0f);
  RaceFrame(kVkLeft);
  g_carouselSpin = 0.0f;  // the turn has run down
  RaceFrame(kVkLeft);
  EXPECT_EQ(g_listSelection, 0);
  EXPECT_TRUE(Played(1)) << "race 1 is the first";

  // Enter only clicks; races are never locked.
  RecordedMenuSounds().clear();
  RaceFrame(kVkReturn);
  EXPECT_EQ(g_inputLatch, 1);
  EXPECT_TRUE(Played(0));
  EXPECT_TRUE(Played(5));
  EXPECT_EQ(g_requestedScreen.Load(), ScreenId::CareerHub);

  // The selection is written even while the screen fades in; steps wait for the gate.
  Show(ScreenId::CareerHub, 0.3f);
  g_listSelection = 2;
  RaceFrame(kVkRight);
  EXPECT_EQ(g_listSelection, 2);
  EXPECT_EQ(g_career.selectedRace, 3);
}

TEST_F(CareerCarouselsTest, EasingRunsTheTurnsDown) {
  g_episodeCarouselSpin = 90.0f;
  EaseEpisodeCarousel();
  EXPECT_NEAR(g_episodeCarouselSpin, 88.5f, 1e-4f) << "at most 1.5 a frame";
  // A full turn of the episode cards takes about 0.86 s.
  int frames = 1;
  while (g_episodeCarouselSpin != 0.0f && frames < 1000) {
    EaseEpisodeCarousel();
    ++frames;
  }
  EXPECT_NEAR(frames, 86, 4);

  g_carouselSpin = -90.0f;
  g_carouselAngle = 0.001f;
  EaseRaceCarousel();
  EXPECT_NEAR(g_carouselSpin, -84.5f, 1e-4f) << "at most 5.5 a frame";
  EXPECT_EQ(g_carouselAngle, 0.0f) << "a sign change ends at 0";
}

TEST_F(CareerCarouselsTest, CardPoses) {
  // Episode cards: the front one full, a neighbour 45 above at weight 0.45, two away invisible.
  const CardPose front = EpisodeCardPose(0, 0, 0.0f);
  EXPECT_EQ(front.offset, 0.0f);
  EXPECT_EQ(front.weight, 1.0f);
  const CardPose above = EpisodeCardPose(1, 0, 0.0f);
  EXPECT_EQ(above.offset, 45.0f);
  EXPECT_NEAR(above.weight, 0.45f, 1e-5f);
  EXPECT_NEAR(above.scale, 0.35f + 0.65f * 0.45f, 1e-5f);
  EXPECT_EQ(EpisodeCardPose(0, 2, 0.0f).weight, 0.0f);

  // Race cards at rest, by distance from the selected one.
  struct Row {
    int card;
    float x, w, s;
  };
  for (const Row& row : {Row{0, 0, 1, 1}, Row{1, 131.4f, 0.81f, 0.88f}, Row{2, 235.3f, 0.62f, 0.77f},
                         Row{3, 330.7f, 0.45f, 0.67f}}) {
    const CardPose pose = RaceCardPose(row.card, 0, 0.0f);
    EXPECT_NEAR(pose.offset, row.x, 0.1f) << row.card;
    EXPECT_NEAR(pose.weight, row.w, 0.01f) << row.card;
    EXPECT_NEAR(pose.scale, row.s, 0.01f) << row.card;
  }
  EXPECT_NEAR(RaceCardPose(0, 1, 0.0f).offset, -131.4f, 0.1f) << "the shift follows the side";
}

TEST_F(CareerCarouselsTest, RaceTypesOfTheCards) {
  // The new career's table: Circle, Speed Trap, Pursuit, Chase from race 1 of episode 0 on.
  EXPECT_EQ(CareerRaceType(0, 1), 0);
  EXPECT_EQ(CareerRaceType(2, 4), 3);
  EXPECT_STREQ(RaceCardLabel(CareerRaceType(0, 2)), "Speed");
  EXPECT_STREQ(RaceCardLabel(3), "Chase");
  // Values a career file could hold are never used as indices.
  g_career.raceTypeBySlot[5] = 9;
  EXPECT_EQ(CareerRaceType(1, 2), -1);
  EXPECT_EQ(CareerRaceType(7, 1), -1);
  EXPECT_EQ(CareerRaceType(0, 0), -1);
  EXPECT_EQ(RaceCardLabel(-1), nullptr);
}

}  // namespace
