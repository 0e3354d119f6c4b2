// The race panels.
//
// [SECTION] Standings
// [SECTION] Texts shared by the race types
// [SECTION] The four panels
#include "render/race_panels.h"

#include <GL/gl.h>

#include <cstring>

#include "core/text_output.h"
#include "race/car.h"
#include "race/career.h"
#include "race/race_flow.h"
#include "render/meter_gauge.h"

namespace {

// The arrest meter runs in percent, so 100 is also where DrawChasePanel's gauge fraction, meter x
// 0.01, reaches 1.
constexpr float kArrested = 100.0f;
constexpr int kLeft = 0;
constexpr int kCentred = 1;
constexpr int kRight = 2;
constexpr int kWhite = 1;
constexpr int kGrey = 4;

// A rival's name by its slot number; the player's entry uses the career name instead.
const char* RivalName(std::int32_t slot) {
  // Entry 0 is blank because slot 0 is the player, which lets a rival's slot index the table
  // directly. An out-of-range slot yields an empty string, not null, because the result goes
  // straight to a %s.
  static const char* const kNames[] = {"", "BlackJack", "Digger", "Micky"};
  return slot >= 1 && slot <= 3 ? kNames[slot] : "";
}

// The career name's letters: the record holds up to 7, zero-terminated, but a name that lost its
// terminator is still cut at the field's end.
int NameLength() { return static_cast<int>(strnlen(g_career.name, kNameBytes)); }

}  // namespace

// [SECTION] Standings

void SortStandings(StandingsEntry* entries, int count) {
  // With a count of 0 or 1 the loop body never runs. Equal keys can change order: keys 5a, 5b, 9
  // become 9, 5b, 5a, because the 9 trades places with the first entry.
  for (int i = 0; i + 1 < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (entries[i].key < entries[j].key) {
        const StandingsEntry swap = entries[i];
        entries[i] = entries[j];
        entries[j] = swap;
      }
}

namespace {

// The standings of cars 0 to count - 1, by race progress or by speed-trap average.
int BuildStandings(StandingsEntry* entries, int count, bool byTrapAverage) {
  // entries must have room for count elements. The keys are copied before sorting, so a car whose
  // progress changes meanwhile cannot upset the comparisons. The slot is copied along with the key
  // because after the sort the index no longer tells which car it is.
  for (int i = 0; i < count; ++i) {
    const Car& car = g_cars[i];
    entries[i].slot = car.slot;
    entries[i].key = byTrapAverage ? static_cast<float>(car.trapAverage.Get()) : car.progress.Get();
  }
  SortStandings(entries, count);
  return count;
}

// Row k counts from 0 at the top: first place sits at y 520, fourth at 460.
float StandingsY(int k) { return 520.0f - 20.0f * static_cast<float>(k); }

// The standings by place: the name followed by the place.
void PrintPlaceStandings(const StandingsEntry* entries, int count, float alpha) {
  for (int k = 0; k < count; ++k) {
    // Slot 0 marks the player wherever the sort has put the entry; k is the place less one.
    const bool player = entries[k].slot == 0;
    const int colour = player ? kWhite : kGrey;
    if (player)
      PrintText(753, StandingsY(k), colour, alpha, 2, 0.65f, true, kRight, "%.*s%2i", NameLength(), g_career.name, k + 1);
    else
      PrintText(753, StandingsY(k), colour, alpha, 2, 0.65f, true, kRight, "%s%2i", RivalName(entries[k].slot), k + 1);
  }
}

// [SECTION] Texts shared by the race types

void PrintTime(float x, float y, float alpha, std::int32_t minutes, std::int32_t seconds, float hundredths) {
  // The hundredths are cut, not rounded, so 99.9 prints as 99 and never spills into a third digit.
  // Example: 1, 5 and 7.9 print as " 1:05.07".
  PrintText(x, y, kWhite, alpha, 2, 0.5f, true, kLeft, "%2i:%02i.%02i", static_cast<int>(minutes),
            static_cast<int>(seconds), static_cast<int>(hundredths));
}

void PrintLabel(float x, float y, float alpha, const char* label) {
  PrintText(x, y, kGrey, alpha, 1, 0.7f, true, kLeft, "%s", label);
}

void PrintCounter(float alpha, std::int32_t value, std::int32_t of) {
  PrintText(753, 542, kWhite, alpha, 2, 1.1f, true, kRight, "%2i /%2i", static_cast<int>(value), static_cast<int>(of));
}

void PrintLapCounter(const Car& player, float alpha) {
  PrintText(47, 540, kWhite, alpha, 2, 0.65f, true, kLeft, "Lap");
  // A lap number below 1 is shown as lap 1.
  const std::int32_t lap = player.lap < 1 ? 1 : player.lap.Get();
  PrintText(85, 542, kWhite, alpha, 2, 1.1f, true, kLeft, "%2i/%2i", static_cast<int>(lap),
            static_cast<int>(g_lapCount.Get()));
}

// The gauge is moved into place on the current matrix and moved back by the opposite translation,
// with no push or pop. This relies on DrawMeterGauge leaving that matrix as it found it; otherwise
// everything drawn afterwards would shift.
void DrawGaugeAt(float x, float y, float fraction, float alpha) {
  glTranslatef(x, y, 0);
  DrawMeterGauge(fraction, alpha);
  glTranslatef(-x, -y, 0);
}

// [SECTION] The four panels

void DrawCirclePanel(const Car& player, float alpha) {
  // The counter shows the place stored in the car, while the list below is ranked afresh from
  // progress on every call.
  PrintCounter(alpha, player.place, 4);
  StandingsEntry entries[kRaceCarCount];
  // BuildStandings runs while the arguments are evaluated, so entries is filled and sorted before
  // the printing starts.
  PrintPlaceStandings(entries, BuildStandings(entries, kRaceCarCount, false), alpha);
  PrintLabel(45, 520, alpha, "Race");
  PrintTime(95, 519, alpha, player.raceMinutes, player.raceSeconds, player.raceHundredths);
  PrintLabel(45, 503, alpha, "Lap");
  PrintTime(95, 502, alpha, player.lapMinutes, player.lapSeconds, player.lapHundredths);
  PrintLabel(45, 486, alpha, "Record");
  PrintTime(95, 485, alpha, player.bestMinutes, player.bestSeconds, player.bestHundredths);
}

// Takes the car non-const because the player's place comes out of the ranking made here and is
// written back to it.
void DrawSpeedTrapPanel(Car& player, float alpha) {
  StandingsEntry entries[kRaceCarCount];
  const int count = BuildStandings(entries, kRaceCarCount, true);
  for (int k = 0; k < count; ++k) {
    const int average = static_cast<int>(entries[k].key);
    if (entries[k].slot == 0) {
      PrintText(753, StandingsY(k), kWhite, alpha, 2, 0.65f, true, kRight, "%.*s %2i km/h", NameLength(),
                g_career.name, average);
      // Drawing has a side effect here: the rank just found, k + 1, goes into both the global and
      // the car. The counter is printed inside the loop because the place is not known until the
      // player's entry turns up.
      g_speedTrapPlace = k + 1;
      player.place = k + 1;
      PrintCounter(alpha, k + 1, 4);
    } else {
      PrintText(753, StandingsY(k), kGrey, alpha, 2, 0.65f, true, kRight, "%s %2i km/h", RivalName(entries[k].slot),
                average);
    }
  }
  PrintLabel(45, 520, alpha, "Average");
  PrintLabel(45, 503, alpha, "Speed");
  PrintText(105, 502, kWhite, alpha, 2, 0.5f, true, kLeft, "%2i km/h", static_cast<int>(player.trapAverage.Get()));
  PrintLabel(45, 486, alpha, "Record");
  PrintText(105, 485, kWhite, alpha, 2, 0.5f, true, kLeft, "%2i km/h", static_cast<int>(player.trapBest.Get()));
}

void DrawPursuitPanel(const Car& player, float alpha) {
  PrintCounter(alpha, player.place, 3);
  StandingsEntry entries[kRaceCarCount - 1];  // the police car takes no part
  // The count passed must match the shortened array. It leaves out the last car of g_cars, so the
  // police car has to be the one at that index.
  PrintPlaceStandings(entries, BuildStandings(entries, kRaceCarCount - 1, false), alpha);
  // Read once, so the gauge and the number below it show the same value; 45 gives a fraction of
  // 0.45 and the text "45".
  const float arrest = player.arrest;
  DrawGaugeAt(117, 485, arrest * 0.01f, alpha);
  PrintLabel(45, 520, alpha, "Record");
  PrintTime(95, 519, alpha, player.bestMinutes, player.bestSeconds, player.bestHundredths);
  PrintLabel(45, 503, alpha, "Risk Of Arrest");
  PrintText(110, 484, kWhite, alpha, 2, 0.5f, true, kCentred, "%2i", static_cast<int>(arrest));
}

void DrawChasePanel(const Car& player, float alpha) {
  PrintCounter(alpha, player.bustedCount, 3);
  // Starts at 1 to pass over the player's car. Rows follow car order, unsorted, 40 units apart:
  // the names stand at y 520, 480 and so on down.
  for (int i = 1; i < kRaceCarCount; ++i) {
    const Car& rival = g_cars[i];
    const float meter = rival.arrest;
    const float r = static_cast<float>(i - 1);
    // Compares the full value while the number is printed cut: 99.7 shows as 99 and stays white,
    // and the row turns grey from 100.
    const int colour = meter >= kArrested ? kGrey : kWhite;
    DrawGaugeAt(684, 505 - 40 * r, meter * 0.01f, alpha);
    PrintText(753, 520 - 40 * r, colour, alpha, 2, 0.65f, true, kRight, "%s", RivalName(rival.slot));
    PrintText(680, 504 - 40 * r, colour, alpha, 2, 0.65f, true, kCentred, "%2i", static_cast<int>(meter));
  }
  PrintLabel(45, 520, alpha, "Time");
  PrintTime(95, 519, alpha, player.raceMinutes, player.raceSeconds, player.raceHundredths);
}

}  // namespace

void DrawRacePanel(float hudAlpha) {
  Car& player = g_cars[0];
  PrintLapCounter(player, hudAlpha);
  // There is no default case: a race type outside these four gets the lap counter and nothing
  // else.
  switch (static_cast<RaceType>(g_career.raceType)) {
    case RaceType::Circle:
      DrawCirclePanel(player, hudAlpha);
      break;
    case RaceType::SpeedTrap:
      DrawSpeedTrapPanel(player, hudAlpha);
      break;
    case RaceType::Pursuit:
      DrawPursuitPanel(player, hudAlpha);
      break;
    case RaceType::Chase:
      DrawChasePanel(player, hudAlpha);
      break;
  }
}
