// The briefing's data rows and badge by race type, what a booked race shows on them, the chosen
// race kept within the career, and the car it puts on show.
#include <gtest/gtest.h>

#include <string>

#include "menu_state.h"
#include "frontend/race_briefing.h"
#include "race/car.h"
#include "race/race_flow.h"

namespace {

struct Shown {
  std::string labels[5];
  std::string values[5];
  float scales[5];
  int count;
};

Shown Rows(int track, int type, int pathLast = 260) {
  BriefingRow rows[5];
  Shown shown{};
  shown.count = BriefingRows(g_career, track, type, pathLast, rows);
  for (int i = 0; i < shown.count; ++i) {
    shown.labels[i] = rows[i].label;
    shown.values[i] = rows[i].value;
    shown.scales[i] = rows[i].valueScale;
  }
  return shown;
}

class RaceBriefingTest : public MenuStateTest {};

TEST_F(RaceBriefingTest, RowsByRaceType) {
  // Race 1 of episode 2 (track 9, a Circle race) with best place 2 and 3 wins in 5 races.
  g_career.bestPlace[8] = 2;
  g_career.wins[8] = 3;
  g_career.racesRun[8] = 5;
  g_career.recordMinutes[8] = 1;
  g_career.recordSeconds[8] = 5;
  g_career.recordHundredths[8] = 7;
  Shown s = Rows(9, 0, 500);
  ASSERT_EQ(s.count, 5);
  EXPECT_EQ(s.labels[0] + s.values[0], "Type:Circle");
  EXPECT_EQ(s.labels[1] + s.values[1], "Length:3.50 km");
  EXPECT_EQ(s.labels[2] + s.values[2], "Best Lap: 1:05.07");
  EXPECT_EQ(s.labels[3] + s.values[3], "Result:2 place");
  EXPECT_EQ(s.labels[4] + s.values[4], "Wins/races: 3 / 5");
  EXPECT_EQ(PlaceBadgeColumn(2), 1);

  // Speed Trap: the top speed; Pursuit shows as "Chase"; Chase as "Police Pursuit".
  g_career.bestTrapScore[1] = 312;
  s = Rows(2, 1);
  EXPECT_EQ(s.values[0], "Speed Trap");
  EXPECT_EQ(s.labels[2] + s.values[2], "Top Speed:312");
  EXPECT_EQ(s.values[3], "Not Rated");
  EXPECT_EQ(s.scales[3], 0.55f);
  s = Rows(3, 2);
  EXPECT_EQ(s.values[0], "Chase");
  EXPECT_EQ(s.labels[2], "Best Lap:");
  s = Rows(4, 3);
  EXPECT_EQ(s.values[0], "Police Pursuit");
  EXPECT_EQ(s.labels[2], "Best Time:");
  EXPECT_EQ(s.values[3], "Not complete");
  g_career.bestPlace[3] = 1;
  EXPECT_EQ(Rows(4, 3).values[3], "Complete");

  // A race never run shows zeros.
  s = Rows(5, 0);
  EXPECT_EQ(s.values[2], " 0:00.00");
  EXPECT_EQ(s.values[4], " 0 / 0");
}

TEST_F(RaceBriefingTest, PlacesAndBadges) {
  struct Case {
    int place;
    const char* text;
    float scale;
    int column;
  } const cases[] = {{0, "Not Rated", 0.55f, 3}, {1, "1 place", 0.75f, 0}, {3, "3 place", 0.75f, 2},
                     {4, "Outsider", 0.7f, 3}, {7, "", 0.75f, -1}, {-2, "", 0.75f, -1}};
  for (const Case& c : cases) {
    g_career.bestPlace[0] = c.place;
    const Shown s = Rows(1, 0);
    EXPECT_EQ(s.values[3], c.text) << c.place;
    EXPECT_EQ(s.scales[3], c.scale) << c.place;
    EXPECT_EQ(PlaceBadgeColumn(c.place), c.column) << c.place;
  }
  // A race type that is none of the four draws no rows.
  EXPECT_EQ(Rows(1, 4).count, 0);
  EXPECT_EQ(Rows(1, -1).count, 0);
  EXPECT_EQ(Rows(29, 0).count, 0);
}

TEST_F(RaceBriefingTest, ABookedRaceShowsOnTheBriefing) {
  // Race 1 of episode 0 won with a best lap of 0:41.50.
  g_career.selectedRace = 1;
  g_career.selectedEpisode = 0;
  g_career.raceType = 0;
  Car& player = g_cars[0];
  player.bestMinutes = 0;
  player.bestSeconds = 41;
  player.bestHundredths = 50.5f;
  RaceOutcome won;
  won.type = RaceType::Circle;
  won.place = 1;
  BookRaceResult(&g_career, won, player);
  EXPECT_EQ(g_career.money, 20000.0f);
  EXPECT_EQ(g_career.rating, 100.0f);
  Shown s = Rows(BriefingTrack(), 0);
  EXPECT_EQ(s.values[2], " 0:41.50");
  EXPECT_EQ(s.values[3], "1 place");
  EXPECT_EQ(s.values[4], " 1 / 1");

  // A slower fourth place counts as a race and keeps the record and the best place.
  player.bestSeconds = 50;
  RaceOutcome last = won;
  last.place = 4;
  BookRaceResult(&g_career, last, player);
  s = Rows(BriefingTrack(), 0);
  EXPECT_EQ(s.values[2], " 0:41.50");
  EXPECT_EQ(s.values[3], "1 place");
  EXPECT_EQ(s.values[4], " 1 / 2");
  EXPECT_EQ(g_career.money, 20000.0f);
  EXPECT_EQ(g_career.rating, 0.0f);
}

TEST_F(RaceBriefingTest, TheChosenRaceStaysWithinTheCareer) {
  g_career.selectedRace = 4;
  g_career.selectedEpisode = 6;
  EXPECT_EQ(BriefingTrack(), 28);
  g_career.selectedRace = 9;
  g_career.selectedEpisode = -3;
  EXPECT_EQ(BriefingTrack(), 4);
}

TEST_F(RaceBriefingTest, CarOnShow) {
  Show(ScreenId::Briefing, 1.0f);
  // A Chase race puts the chosen police car on show, once.
  g_career.raceType = static_cast<int>(RaceType::Chase);
  g_careerPoliceModel = 16;
  ServeBriefingCarSwap();
  EXPECT_EQ(g_currentCar.model, 16);
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_carSwapPending, 1);
  g_loadStage = LoadStage::Ready;
  g_carSwapPending = 0;
  ServeBriefingCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready) << "the police car is already on show";

  // Any other race runs with the career car: a catalogue copy on show is replaced by it.
  g_career.raceType = static_cast<int>(RaceType::Circle);
  g_career.careerCar.tuningLevel = 3;
  g_career.careerCarModel = 0;
  SelectCatalogueCar(0);
  ServeBriefingCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::CarReloadRequested);
  EXPECT_EQ(g_currentCar.tuningLevel, 3);
  EXPECT_TRUE(CareerCarOnShow());

  // Nothing starts before the fade has reached 1.
  g_loadStage = LoadStage::Ready;
  g_carSwapPending = 0;
  SelectCatalogueCar(0);
  Show(ScreenId::Briefing, 0.99f);
  ServeBriefingCarSwap();
  EXPECT_EQ(g_loadStage.Load(), LoadStage::Ready);
}

}  // namespace
