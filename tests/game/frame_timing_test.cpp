#include <gtest/gtest.h>

#include <cstdint>

#include "core/frame_timing.h"
#include "game/frame_loop.h"
#include "platform/platform.h"

namespace {

std::uint32_t g_fakeNow = 0;
std::uint32_t FakeClock() { return g_fakeNow; }

class FrameTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMillisecondClockForTest(FakeClock);
    ResetFrameTimerForTest();
    g_clock = 0.0f;
  }
  void TearDown() override { SetMillisecondClockForTest(nullptr); }
};

TEST_F(FrameTimingTest, FirstCallIsAZeroFrame) {
  g_fakeNow = 123456;
  ApplyTimingRule();
  EXPECT_EQ(g_frameSeconds, 0.0f);
  EXPECT_EQ(g_timeScale, 0.0f);
}

TEST_F(FrameTimingTest, TimingRuleTable) {
  struct Case {
    std::uint32_t start;
    std::uint32_t elapsedMs;
    float timeScale;
    float stepSeconds;
  };
  const Case cases[] = {
      {1000, 10, 1.0f, 0.010f},
      {1000, 100, 10.0f, 0.100f},       // exactly 0.1 s counts in full
      {1000, 150, 10.0f, 0.100f},       // a long frame counts as 0.1 s: the game slows down
      {1000, 500, 10.0f, 0.100f},       // a drawn frame of a very slow machine
      {1000, 501, 0.0f, 0.0f},          // a gap: far longer than any drawn frame
      {1000, 2000, 0.0f, 0.0f},
      {1000, 0, 0.0f, 0.0f},            // two frames within one millisecond
      {0xFFFFFFF0u, 0x20, 3.2f, 0.032f},  // the timer wraps between the calls
  };
  for (const Case& c : cases) {
    ResetFrameTimerForTest();
    g_fakeNow = c.start;
    ApplyTimingRule();
    const float clockBefore = g_clock;
    g_fakeNow = c.start + c.elapsedMs;
    ApplyTimingRule();
    EXPECT_NEAR(g_timeScale, c.timeScale, 1e-5f) << c.elapsedMs;
    EXPECT_NEAR(g_stepSeconds, c.stepSeconds, 1e-7f) << c.elapsedMs;
    EXPECT_NEAR(g_clock - clockBefore, 0.01f * c.timeScale, 1e-6f) << c.elapsedMs;
  }
}

// At five frames a second the frame factor stays at its cap, so everything timed keeps moving.
TEST_F(FrameTimingTest, SlowFramesKeepTheClockRunning) {
  g_fakeNow = 1000;
  ApplyTimingRule();
  for (int frame = 0; frame < 50; ++frame) {
    g_fakeNow += 200;
    ApplyTimingRule();
    EXPECT_GT(g_timeScale, 0.0f) << frame;
    EXPECT_FALSE(IsGapFrame(g_timeScale)) << frame;
  }
  EXPECT_NEAR(g_clock, 5.0f, 1e-4f);
}

// A marked gap (the first race step after a pause or a load) counts as nothing once, however
// short it was.
TEST_F(FrameTimingTest, AMarkedGapCountsAsNothingOnce) {
  g_fakeNow = 1000;
  ApplyTimingRule();
  MarkTimingGap();
  g_fakeNow += 16;
  ApplyTimingRule();
  EXPECT_EQ(g_timeScale, 0.0f);
  EXPECT_EQ(g_stepSeconds, 0.0f);
  EXPECT_TRUE(IsGapFrame(g_timeScale));
  g_fakeNow += 16;
  ApplyTimingRule();
  EXPECT_NEAR(g_timeScale, 1.6f, 1e-5f);
}

}  // namespace
