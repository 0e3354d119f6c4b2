// The countdown's lines, flashes, beeps and clock, the result overlay's lines, and the booking of
// a race into the career record.
#include "race/race_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "net/lan.h"
#include "render/race_panels.h"

namespace {

// CountdownLine is a pure function of the clock: each text slides from x 300 to 500 through its
// window, with size and alpha peaking in the middle at x 400. The windows are 7.5 to 8.5 for "3",
// to 9.5 for "2", to 10.5 for "1" and to 12.5 for "Start!". Cases sit 0.0001 inside an edge
// because the edges themselves give no text.
TEST(Countdown, LinesGrowAndShrinkInTheirWindows) {
  // Alpha follows the square root of the relative size, so a digit at 1.5 of its full 3.0 has
  // alpha sqrt(0.5), about 0.707. "Start!" uses the power 0.75 instead.
  const float half = std::sqrt(0.5f);
  const struct {
    float c;
    const char* text;
    float x, scale, alpha;
    int colour;
  } cases[] = {
      {7.5001f, "3", 300, 1.5f, half, 3},  // "3" comes in at half size and alpha
      {8.0f, "3", 400, 3.0f, 1.0f, 3},
      {8.4999f, "3", 500, 1.5f, half, 3},  // and goes out at half
      {8.5001f, "2", 300, 0.0f, 0.0177f, 3},  // "2" and "1" grow from nothing (alpha sqrt t)
      {9.0f, "2", 400, 3.0f, 1.0f, 3},
      {10.0f, "1", 400, 3.0f, 1.0f, 3},
      {10.5001f, "Start!", 300, 1.25f, std::pow(0.5f, 0.75f), 2},
      {11.5f, "Start!", 400, 2.5f, 1.0f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c);
    const OverlayLine line = CountdownLine(c.c);
    ASSERT_NE(line.text, nullptr);
    EXPECT_STREQ(line.text, c.text);
    // A case 0.0001 past the edge has already slid about 0.02 (200 units per clock unit), which
    // this tolerance absorbs.
    EXPECT_NEAR(line.x, c.x, 0.05f);
    EXPECT_EQ(line.y, 365.0f);
    EXPECT_NEAR(line.scale, c.scale, 0.01f);
    EXPECT_NEAR(line.alpha, c.alpha, 0.01f);
    EXPECT_EQ(line.colour, c.colour);
  }
  // Before the first window, on the window edges (strict) and after the last: nothing.
  for (float c : {7.0f, 7.5f, 8.5f, 12.5f, 12.9f}) EXPECT_EQ(CountdownLine(c).text, nullptr) << c;
}

TEST(Countdown, FlashesAtEachStepAndClearsDuringStart) {
  const struct {
    float c;
    bool sets;
    float flash;
  } cases[] = {
      {7.8f, false, 0}, {8.0001f, true, 1.0f}, {8.25f, true, 1.0f - std::sin(0.25f * 3.1415926f)},
      {8.7f, false, 0}, {9.0001f, true, 1.0f}, {10.2f, true, 1.0f - std::sin(0.2f * 3.1415926f)},
      {10.7f, true, 0.0f}, {11.0001f, true, 1.0f}, {12.0f, true, 0.0f}, {12.7f, false, 0},
  };
  for (const auto& c : cases) {
    // The start value lies outside the 0 to 1 range, so a call that returns true without writing
    // the flash fails even where 0 is expected.
    float flash = -1;
    EXPECT_EQ(CountdownFlash(c.c, &flash), c.sets) << c.c;
    if (c.sets) {
      EXPECT_NEAR(flash, c.flash, 1e-3f) << c.c;
    }
  }
}

// The beep count is the only state: each frame passes in the last returned count, and that is what
// keeps a beep from sounding again while the clock is still in its window.
TEST(Countdown, FourBeepsEachOnceAfterItsMark) {
  std::int32_t beeps = 0;
  float beepAt[4] = {};
  for (int frame = 0; frame <= 600; ++frame) {
    const float c = 7.0f + 0.01f * static_cast<float>(frame);
    const std::int32_t after = CountdownBeepsAfter(c, beeps);
    if (after != beeps) {
      ASSERT_EQ(after, beeps + 1);
      beepAt[beeps] = c;
    }
    beeps = after;
  }
  EXPECT_EQ(beeps, 4);
  const float marks[4] = {7.9f, 8.9f, 9.9f, 10.9f};
  for (int i = 0; i < 4; ++i) {
    // The marks are strict and the clock moves 0.01 a frame, so a beep comes on the first frame
    // past its mark; the 0.02 bound leaves one more frame for float rounding.
    EXPECT_GT(beepAt[i], marks[i]);
    EXPECT_LT(beepAt[i], marks[i] + 0.02f);
  }
  // A missed beep is not made up outside its window, and the finish beep (5) is not the countdown's.
  EXPECT_EQ(CountdownBeepsAfter(8.95f, 0), 0);
  EXPECT_EQ(CountdownBeepsAfter(11.0f, 4), 4);
}

// The clock, the hold flag and the network role are globals, so each test starts from a held grid
// at 7.0, and the role goes back to Offline because one test turns the machine into a client.
class CountdownClock : public ::testing::Test {
 protected:
  void SetUp() override {
    g_netRole = NetRole::Offline;
    g_raceFlowClock = 7.0f;
    g_raceHeld = 1;
  }
  void TearDown() override { g_netRole = NetRole::Offline; }
};

TEST_F(CountdownClock, ReleasesAfterFourSecondsAndEndsAfterFiveAndAHalf) {
  int releasedAt = -1, endedAt = -1;
  for (int frame = 1; frame <= 700 && endedAt < 0; ++frame) {
    AdvanceCountdownClock(1.0f);
    if (releasedAt < 0 && !g_raceHeld) releasedAt = frame;
    if (g_raceFlowClock == 0.0f) endedAt = frame;
  }
  // A step of 1.0 adds 0.01 to the clock. 400 steps take it from 7.0 to 11.0 and the next one
  // passes the release mark; 600 steps reach 13.0, after which the clock reads 0. The margin of
  // one frame covers the rounding of the repeated additions.
  EXPECT_NEAR(releasedAt, 401, 1);
  EXPECT_NEAR(endedAt, 601, 1);
}

// A machine that draws below ten frames a second gets the longest counted frame every time: the
// countdown still ends after four seconds of them.
TEST_F(CountdownClock, SlowFramesStillReleaseTheGrid) {
  int releasedAt = -1;
  for (int frame = 1; frame <= 60 && releasedAt < 0; ++frame) {
    AdvanceCountdownClock(10.0f);
    if (!g_raceHeld) releasedAt = frame;
  }
  // Each step of 10 adds 0.1, so 40 frames reach 11.0 and the 41st passes it.
  EXPECT_NEAR(releasedAt, 41, 1);
}

TEST_F(CountdownClock, GapAndClientLeaveTheClockAlone) {
  AdvanceCountdownClock(0.0f);  // a gap
  EXPECT_EQ(g_raceFlowClock, 7.0f);
  AdvanceCountdownClock(9.5f);
  EXPECT_NEAR(g_raceFlowClock, 7.095f, 1e-4f);
  g_netRole = NetRole::Client;
  // 11.5 is past the release mark at 11.0 while the grid is still held from SetUp. The advance
  // must therefore test the clock for release even on a client, where it adds no time itself.
  g_raceFlowClock = 11.5f;
  AdvanceCountdownClock(1.0f);
  EXPECT_EQ(g_raceFlowClock, 11.5f);
  EXPECT_EQ(g_raceHeld, 0) << "the client's clock from the host still releases the grid";
}

// The outcome fields are race type, place, arrested and allCaught. An arrest in a Pursuit
// overrides even first place, and a Chase is judged by allCaught alone, so place 1 still reads as
// failed without it. Fourth place gets a word instead of a number.
TEST(ResultOverlay, LinesByRaceTypeAndOutcome) {
  const struct {
    RaceOutcome outcome;
    const char* first;
    float firstScale;
    const char* second;
    float secondY, secondScale;
  } cases[] = {
      {{RaceType::Circle, 1, false, false}, "Finish!", 1.5f, "1 place!", 465, 3.0f},
      {{RaceType::SpeedTrap, 3, false, false}, "Finish!", 1.5f, "3 place!", 465, 3.0f},
      {{RaceType::Pursuit, 4, false, false}, "Finish!", 1.5f, "Outsider!", 465, 2.5f},
      {{RaceType::Pursuit, 1, true, false}, "Race interrupted!", 1.5f, "You arrested!", 475, 2.0f},
      {{RaceType::Chase, 1, false, true}, "Mission complete!", 1.0f, "Racers arrested!", 480, 1.5f},
      {{RaceType::Chase, 1, false, false}, "Mission failed!", 1.0f, "Racers NOT arrested!", 480, 1.5f},
  };
  for (const auto& c : cases) {
    OverlayLine first, second;
    ResultLines(3.0f, c.outcome, &first, &second);  // a = sin(pi/2) = 1, so k = 1
    // The second line names the failing row, since "Finish!" opens several of them.
    SCOPED_TRACE(c.second);
    EXPECT_STREQ(first.text, c.first);
    EXPECT_STREQ(second.text, c.second);
    EXPECT_NEAR(first.scale, c.firstScale, 1e-4f);
    EXPECT_NEAR(second.scale, c.secondScale, 1e-4f);
    EXPECT_EQ(second.y, c.secondY);
    EXPECT_EQ(first.y, 500.0f);
    EXPECT_NEAR(first.x, 400.0f, 1e-3f);
    EXPECT_NEAR(second.x, 400.0f, 1e-3f);
    EXPECT_EQ(first.colour, 1);
    EXPECT_EQ(second.colour, 2);
  }
  OverlayLine first, second;
  ResultLines(5.0f, {}, &first, &second);
  EXPECT_NEAR(first.alpha, 0.0f, 1e-5f) << "faded out by the hand-over";
}

// CurrentOutcome builds the result from globals, and the race type decides which of them count:
// the place comes from g_speedTrapPlace in a Speed Trap and from the player's car otherwise. An
// arrest meter of 100 means arrested, and three busted racers mean all caught.
TEST(ResultOverlay, SpeedTrapPlaceIsThePanelsRanking) {
  g_career.raceType = static_cast<std::int32_t>(RaceType::SpeedTrap);
  g_cars[0].place = 4;  // the wheel step's place from progress
  g_speedTrapPlace = 2;
  EXPECT_EQ(CurrentOutcome().place, 2);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
  EXPECT_EQ(CurrentOutcome().place, 4);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  g_cars[0].arrest = 100.0f;
  EXPECT_TRUE(CurrentOutcome().arrested);
  g_career.raceType = static_cast<std::int32_t>(RaceType::Chase);
  g_cars[0].bustedCount = 3;
  EXPECT_TRUE(CurrentOutcome().allCaught);
  // g_cars outlives this test, so the arrest meter and the count are cleared for the tests that
  // follow.
  g_cars[0].arrest = 0.0f;
  g_cars[0].bustedCount = 0;
}

// [SECTION] Booking

class Booking : public ::testing::Test {
 protected:
  // Table tests also call this between rows, because bookings add up in the career. It resets the
  // record, the times and the trap score but leaves type_ alone, so each row sets its own type.
  void SetUp() override {
    std::memset(&career_, 0, sizeof career_);
    ApplyNewCareerValues(&career_);
    career_.rating = 500;
    SetLap(1, 30, 50.7f);
    SetRaceTime(6, 10, 20.9f);
    player_.trapBest = 200;
  }
  void SetLap(int m, int s, float h) {
    player_.bestMinutes = m;
    player_.bestSeconds = s;
    player_.bestHundredths = h;
  }
  void SetRaceTime(int m, int s, float h) {
    player_.raceMinutes = m;
    player_.raceSeconds = s;
    player_.raceHundredths = h;
  }
  // Episodes count from 0 and races from 1, so the slot of a race is race + 4 * episode - 1;
  // episode 2, race 3 is slot 10.
  void Career(int episode, int race, RaceType type) {
    career_.gameMode = static_cast<std::int32_t>(GameMode::Career);
    career_.selectedEpisode = episode;
    career_.selectedRace = race;
    type_ = type;
  }
  void Book(int place, bool arrested = false, bool allCaught = false) {
    BookRaceResult(&career_, {type_, place, arrested, allCaught}, player_);
  }
  // The parts are printed without padding, so 3 hundredths read as "1:2.3" and not "1:2.03".
  std::string Record(int index) const {
    return std::to_string(career_.recordMinutes[index]) + ":" + std::to_string(career_.recordSeconds[index]) + "." +
           std::to_string(career_.recordHundredths[index]);
  }
  CareerRecord career_;
  Car player_;
  RaceType type_ = RaceType::Circle;
};

// Expected values are totals, from a rating of 500 and 10000 in money: a Circle win adds 100 and
// 10000, fourth place takes 100 and pays nothing. An arrest or a failed Chase takes 200 and leaves
// the best place at 0, meaning never placed.
TEST_F(Booking, CareerPrizesByRaceTypeAndPlace) {
  const struct {
    RaceType type;
    int place;
    bool arrested, allCaught;
    float rating, money;
    int wins, bestPlace;
  } cases[] = {
      {RaceType::Circle, 1, false, false, 600, 20000, 1, 1},
      {RaceType::Circle, 2, false, false, 550, 17500, 0, 2},
      {RaceType::SpeedTrap, 3, false, false, 525, 15000, 0, 3},
      {RaceType::Circle, 4, false, false, 400, 10000, 0, 4},
      {RaceType::Pursuit, 1, false, false, 650, 20000, 1, 1},
      {RaceType::Pursuit, 2, false, false, 600, 17500, 0, 2},
      {RaceType::Pursuit, 3, false, false, 550, 15000, 0, 3},
      {RaceType::Pursuit, 1, true, false, 300, 10000, 0, 0},  // arrested: only the rating
      {RaceType::Chase, 1, false, true, 600, 10000, 1, 1},    // no money
      {RaceType::Chase, 1, false, false, 300, 10000, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Career(2, 3, c.type);
    Book(c.place, c.arrested, c.allCaught);
    const int index = 3 + 4 * 2 - 1;
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " place " + std::to_string(c.place));
    EXPECT_EQ(career_.rating, c.rating);
    EXPECT_EQ(career_.money, c.money);
    EXPECT_EQ(career_.wins[index], c.wins);
    EXPECT_EQ(career_.bestPlace[index], c.bestPlace);
    EXPECT_EQ(career_.racesRun[index], 1) << "every booked career race counts as run";
  }
}

TEST_F(Booking, FirstThirdPlaceStoresASlowLapThenAFourthKeepsItButCostsRating) {
  Career(0, 1, RaceType::Circle);
  // A new career's record is 0:0.0, which no lap could beat, so a slot with best place 0 takes the
  // first lap whatever its time.
  SetLap(9, 59, 99.9f);
  Book(3);
  EXPECT_EQ(career_.bestPlace[0], 3);
  EXPECT_EQ(Record(0), "9:59.99") << "hundredths stored truncated";
  SetLap(9, 59, 99.95f);
  Book(4);
  EXPECT_EQ(career_.bestPlace[0], 3);
  EXPECT_EQ(career_.rating, 500 + 25 - 100);
  EXPECT_EQ(career_.racesRun[0], 2);
  SetLap(1, 2, 3.0f);  // a faster lap replaces the record, whatever the place
  Book(4);
  EXPECT_EQ(Record(0), "1:2.3");
  SetLap(1, 2, 3.0f);  // an equal lap is not faster
  player_.bestHundredths = 3.5f;
  Book(2);
  EXPECT_EQ(Record(0), "1:2.3");
  EXPECT_EQ(career_.bestPlace[0], 2);
}

TEST_F(Booking, RatingNeverFallsBelowZero) {
  Career(0, 1, RaceType::Circle);
  career_.rating = 30;
  Book(4);
  EXPECT_EQ(career_.rating, 0.0f);
  Career(0, 3, RaceType::Pursuit);
  career_.rating = 150;
  Book(1, true);
  EXPECT_EQ(career_.rating, 0.0f);
}

// The best trap score is independent of the place: 150 with a win does not lower 200, yet 250 in
// fourth raises it. A Chase records the whole race time in place of a lap, and a slower success
// still counts as a win.
TEST_F(Booking, SpeedTrapKeepsTheHighestScoreAndChaseTheRaceTime) {
  Career(0, 2, RaceType::SpeedTrap);
  Book(2);
  EXPECT_EQ(career_.bestTrapScore[1], 200);
  player_.trapBest = 150;
  Book(1);
  EXPECT_EQ(career_.bestTrapScore[1], 200);
  player_.trapBest = 250;
  Book(4);
  EXPECT_EQ(career_.bestTrapScore[1], 250);

  Career(0, 4, RaceType::Chase);
  Book(1, false, false);  // failed: no record, no place
  EXPECT_EQ(career_.bestPlace[3], 0);
  EXPECT_EQ(Record(3), "0:0.0");
  Book(1, false, true);
  EXPECT_EQ(Record(3), "6:10.20");
  EXPECT_EQ(career_.bestPlace[3], 1);
  SetRaceTime(7, 0, 0);
  Book(1, false, true);
  EXPECT_EQ(Record(3), "6:10.20");
  EXPECT_EQ(career_.wins[3], 2);
}

TEST_F(Booking, WinningAllFourRacesOpensTheNextEpisodeOnlyFromTheHighestOpen) {
  const struct {
    int episode, highest, expected;
  } cases[] = {{0, 0, 1}, {3, 3, 4}, {2, 4, 4}, {6, 6, 6}};
  for (const auto& c : cases) {
    SetUp();
    career_.highestOpenEpisode = c.highest;
    // The first three races of the episode are marked as won directly, so the booking of the
    // fourth alone decides whether the next episode opens.
    for (int r = 0; r < 3; ++r) career_.bestPlace[4 * c.episode + r] = 1;
    Career(c.episode, 4, RaceType::Chase);
    Book(1, false, false);  // a failed chase leaves the fourth race unwon
    EXPECT_EQ(career_.highestOpenEpisode, c.highest);
    Book(1, false, true);
    EXPECT_EQ(career_.highestOpenEpisode, c.expected) << "episode " << c.episode;
  }
}

TEST_F(Booking, QuickRaceWritesOnlyRecordsIntoTheTrackRow) {
  career_.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  career_.quickRaceTrack = 6;
  // The type is set directly because Career() would switch the game mode. Tracks count from 1, so
  // track 6 shares slot 5 with a career race, and that slot's best place decides whether any lap
  // or only a faster one is stored.
  type_ = RaceType::Circle;
  SetLap(2, 0, 0);
  Book(1);
  EXPECT_EQ(Record(5), "2:0.0");
  SetLap(3, 0, 0);  // the career never placed slot 6: a slower lap overwrites it as well
  Book(1);
  EXPECT_EQ(Record(5), "3:0.0");
  EXPECT_EQ(career_.rating, 500);
  EXPECT_EQ(career_.money, 10000);
  EXPECT_EQ(career_.wins[5] + career_.racesRun[5] + career_.bestPlace[5], 0);

  career_.bestPlace[5] = 2;  // once placed in the career, only a faster lap counts
  SetLap(3, 30, 0);
  Book(1);
  EXPECT_EQ(Record(5), "3:0.0");
  SetLap(1, 0, 0);
  Book(4);
  EXPECT_EQ(Record(5), "1:0.0");

  type_ = RaceType::Pursuit;
  // Half a minute would beat the stored 1:0.0, so the unchanged record shows that the arrest
  // blocked it. The same lap also serves the track 0 check below.
  SetLap(0, 30, 0);
  Book(1, true);  // arrested: nothing
  EXPECT_EQ(Record(5), "1:0.0");

  career_.quickRaceTrack = 0;  // a track outside the table books nothing
  type_ = RaceType::Circle;
  Book(1);
  EXPECT_EQ(Record(5), "1:0.0");
}

// Only catching everyone at the highest open level opens another: level 3 with 5 open changes
// nothing, and 10 is the ceiling. The rating stays as it was in this mode.
TEST_F(Booking, PoliceChaseOpensTheNextLevelFromTheHighestOpenOnly) {
  const struct {
    int level, open;
    bool allCaught;
    int expected;
  } cases[] = {{1, 1, true, 2}, {1, 1, false, 1}, {3, 5, true, 5}, {9, 9, true, 10}, {10, 10, true, 10}};
  for (const auto& c : cases) {
    SetUp();
    career_.gameMode = static_cast<std::int32_t>(GameMode::PoliceChase);
    career_.policeChaseLevel = c.level;
    career_.openChaseLevels = c.open;
    type_ = RaceType::Chase;
    Book(1, false, c.allCaught);
    EXPECT_EQ(career_.openChaseLevels, c.expected) << "level " << c.level;
    EXPECT_EQ(career_.rating, 500);
  }
}

// A career file may hold any count up to the largest value; booking another race keeps it there
// instead of overflowing.
TEST_F(Booking, CountsAtTheLargestValueStayThere) {
  for (const RaceType type : {RaceType::Circle, RaceType::Chase}) {
    SetUp();
    Career(1, 2, type);
    const int index = 2 + 4 * 1 - 1;
    career_.racesRun[index] = INT32_MAX;
    career_.wins[index] = INT32_MAX;
    // One call wins both types: the Circle through place 1, the Chase through allCaught.
    Book(1, false, true);
    EXPECT_EQ(career_.racesRun[index], INT32_MAX);
    EXPECT_EQ(career_.wins[index], INT32_MAX);
    EXPECT_EQ(career_.bestPlace[index], 1) << "the rest of the race is booked";
  }
}

}  // namespace
