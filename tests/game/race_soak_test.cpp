// The short form of the race soak (scripts/soak.sh runs the long one): a few simulated minutes on
// the generated city, every race type once, each race ended after half a minute of racing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/race_soak.h"

#if defined(__SANITIZE_THREAD__)
#define MG_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MG_THREAD_SANITIZER 1
#endif
#endif

namespace {

TEST(RaceSoak, ShortFormRacesEveryRaceTypeWithoutAFault) {
#ifdef MG_THREAD_SANITIZER
  GTEST_SKIP() << "the soak steps and draws on one thread: nothing for ThreadSanitizer to check";
#endif
  ASSERT_TRUE(std::filesystem::exists("base/world/models/qt.qt")) << "the build generates base/";
  SoakOptions options;
  options.data = "base";
  options.minutes = 3.0;
  options.raceCutSeconds = 25.0;
  const SoakFigures figures = RunRaceSoak(options);
  std::printf("%s", DescribeSoak(figures).c_str());

  EXPECT_TRUE(figures.faults.empty()) << figures.faults.front();
  EXPECT_GE(figures.races.size(), options.raceTypes.size()) << "every race type once";
  EXPECT_EQ(figures.nonFiniteValues, 0);
  EXPECT_GT(figures.knockedObjects, 0) << "the player's car woke street objects to knock";
  for (const SoakRace& race : figures.races)
    for (std::int32_t laps : race.laps) EXPECT_GE(laps, 0);
}

}  // namespace
