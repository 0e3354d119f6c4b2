// The finish table: the time correction of the cars behind the leader, the exchange sort, the
// three-row Pursuit table, the speed-trap table and the drivers' names.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/results_table.h"
#include "race/car.h"
#include "race/career.h"

namespace {

class ResultsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_career = NewCareerRecord();
    for (Car& car : g_cars) {
      car.progress = 0.0f;
      car.raceMinutes = 0;
      car.raceSeconds = 0;
      car.raceHundredths = 0.0f;
      car.bestMinutes = 0;
      car.bestSeconds = 0;
      car.bestHundredths = 0.0f;
      car.trapBest = 0;
      car.trapAverage = 0;
    }
  }
  static void Clock(int slot, int minutes, int seconds, float hundredths, float progress) {
    g_cars[slot].raceMinutes = minutes;
    g_cars[slot].raceSeconds = seconds;
    g_cars[slot].raceHundredths = hundredths;
    g_cars[slot].progress = progress;
  }
  static std::vector<int> Slots(const FinishRow* rows, int n) {
    std::vector<int> slots;
    for (int i = 0; i < n; ++i) slots.push_back(rows[i].slot);
    return slots;
  }
};

TEST_F(ResultsTableTest, CarsBehindTheLeaderGetAQuarterSecondPerPoint) {
  Clock(0, 3, 0, 0.0f, 100.0f);   // the leader keeps its clock
  Clock(1, 1, 59, 60.0f, 98.0f);  // 2 points behind: 50 hundredths, carried into the minute
  Clock(2, 0, 10, 0.0f, 94.0f);   // 6 points behind: 150 hundredths, one second carried
  Clock(3, 0, 59, 99.9f, 100.0f);
  g_cars[1].bestSeconds = 42;
  FinishRow rows[4];
  ASSERT_EQ(BuildTimeTable(RaceType::Circle, g_cars, rows), 4);
  EXPECT_EQ(Slots(rows, 4), (std::vector<int>{0, 3, 1, 2}));
  EXPECT_EQ(rows[0].raceMinutes, 3);
  EXPECT_EQ(rows[0].raceSeconds, 0);
  EXPECT_EQ(rows[1].raceHundredths, 99.9f) << "a car level with the leader keeps its clock";
  EXPECT_EQ(rows[2].raceMinutes, 2);
  EXPECT_EQ(rows[2].raceSeconds, 0);
  EXPECT_NEAR(rows[2].raceHundredths, 10.0f, 1e-3f);
  EXPECT_EQ(rows[2].bestSeconds, 42) << "the best lap is never corrected";
  EXPECT_EQ(rows[3].raceMinutes, 0);
  EXPECT_EQ(rows[3].raceSeconds, 11);
  EXPECT_NEAR(rows[3].raceHundredths, 50.0f, 1e-3f);
}

TEST_F(ResultsTableTest, TheExchangeSortOrder) {
  // Equal progress never swaps by itself, but a swap with a third row can reverse two equal rows.
  struct Case {
    float progress[4];
    std::vector<int> slots;
  } const cases[] = {
      {{5, 5, 6, 1}, {2, 1, 0, 3}},
      {{7, 7, 7, 7}, {0, 1, 2, 3}},
      {{1, 2, 3, 4}, {3, 2, 1, 0}},
      {{4, 3, 2, 1}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) Clock(i, 1, 0, 0.0f, c.progress[i]);
    FinishRow rows[4];
    BuildTimeTable(RaceType::Circle, g_cars, rows);
    EXPECT_EQ(Slots(rows, 4), c.slots) << c.progress[0] << c.progress[1] << c.progress[2] << c.progress[3];
  }
  // With all four level, every clock is listed unchanged.
  FinishRow rows[4];
  for (int i = 0; i < 4; ++i) Clock(i, 1, 2, 3.0f, 7.0f);
  BuildTimeTable(RaceType::Circle, g_cars, rows);
  for (const FinishRow& row : rows) EXPECT_EQ(row.raceSeconds * 100 + row.raceHundredths, 203.0f);
}

TEST_F(ResultsTableTest, PursuitListsThreeAndChaseNone) {
  Clock(0, 1, 0, 0.0f, 50.0f);
  Clock(1, 1, 0, 0.0f, 40.0f);
  Clock(2, 1, 0, 0.0f, 30.0f);
  Clock(3, 1, 0, 0.0f, 400.0f);  // the police car: neither listed nor the leader
  FinishRow rows[4];
  ASSERT_EQ(BuildTimeTable(RaceType::Pursuit, g_cars, rows), 3);
  EXPECT_EQ(Slots(rows, 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(rows[0].raceSeconds, 0) << "the leader is the player, not the police car";
  EXPECT_EQ(rows[1].raceSeconds, 2);
  EXPECT_EQ(BuildTimeTable(RaceType::Chase, g_cars, rows), 0);
  EXPECT_EQ(BuildTimeTable(RaceType::SpeedTrap, g_cars, rows), 0);
}

TEST_F(ResultsTableTest, SpeedTrapTableByAverage) {
  const int averages[4] = {120, 150, 120, 90};
  for (int i = 0; i < 4; ++i) {
    g_cars[i].trapAverage = averages[i];
    g_cars[i].trapBest = 200 + i;
  }
  SpeedTrapRow rows[4];
  ASSERT_EQ(BuildSpeedTrapTable(g_cars, rows), 4);
  std::vector<int> slots;
  for (const SpeedTrapRow& row : rows) slots.push_back(row.slot);
  EXPECT_EQ(slots, (std::vector<int>{1, 0, 2, 3})) << "equal averages keep the exchange order";
  EXPECT_EQ(rows[0].score, 150.0f);
}

TEST_F(ResultsTableTest, DriverNames) {
  EXPECT_STREQ(DriverName(1), "BlackJack");
  EXPECT_STREQ(DriverName(2), "Digger");
  EXPECT_STREQ(DriverName(3), "Micky");
  std::strcpy(g_career.name, "%s%n");  // printed as typed, never as a format
  EXPECT_STREQ(DriverName(0), "%s%n");
  std::memset(g_career.name, 'A', sizeof g_career.name);  // no terminator in the field
  EXPECT_EQ(std::strlen(DriverName(0)), static_cast<std::size_t>(kNameBytes - 1));
}

}  // namespace
