// The quick-race start's two variables and its frame-time figures.
#include "game/quick_race.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickRace, OnlyATrackOfTheQuickRacesStartsOne) {
  struct Case {
    const char* track;
    const char* frames;
    int expectedTrack, expectedFrames;
  };
  // The accepted tracks here reach from 1 to 15; 0, 16 and -3 give 0, and so does 4x, where a
  // letter follows the digit. A refused track drops the frame limit too, so track 0 with 300
  // frames gives 0, 0. An unreadable or overflowing limit becomes 0 but leaves track 7 standing.
  const Case cases[] = {
      {nullptr, nullptr, 0, 0}, {"", "300", 0, 0},      {"1", nullptr, 1, 0},   {"15", "300", 15, 300},
      {"0", "300", 0, 0},       {"16", "300", 0, 0},     {"-3", nullptr, 0, 0},  {"4x", nullptr, 0, 0},
      {"7", "0", 7, 0},         {"7", "ten", 7, 0},      {"7", "99999999999999999999", 7, 0},
      {" 3", nullptr, 3, 0},  // leading blanks are the number's own business
  };
  for (const Case& c : cases) {
    const QuickRaceRequest r = ParseQuickRaceRequest(c.track, c.frames);
    EXPECT_EQ(r.track, c.expectedTrack) << (c.track ? c.track : "(unset)");
    EXPECT_EQ(r.frameLimit, c.expectedFrames) << (c.frames ? c.frames : "(unset)");
  }
}

TEST(QuickRace, FrameTimeFiguresAreTheMedianAndTheNearestRankPercentile) {
  EXPECT_EQ(SummariseFrameTimes({}).medianMs, 0.0);
  const FrameTimeFigures one = SummariseFrameTimes({7.0});
  EXPECT_EQ(one.medianMs, 7.0);
  EXPECT_EQ(one.p95Ms, 7.0);
  std::vector<double> times;
  for (int i = 100; i >= 1; --i) times.push_back(i);  // 1..100, unsorted
  const FrameTimeFigures hundred = SummariseFrameTimes(times);
  // With an even count the median is the mean of the middle two, (50 + 51) / 2; the percentile is
  // the 95th of the 100 sorted values.
  EXPECT_EQ(hundred.medianMs, 50.5);
  EXPECT_EQ(hundred.p95Ms, 95.0);
}

}  // namespace
