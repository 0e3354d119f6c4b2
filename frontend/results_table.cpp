// The results screen: "Finish Table" in the window panel, with Continue under it.

#include "frontend/results_table.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/screen_words.h"
#include "core/text_output.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"
#include "frontend/window_frame.h"

namespace {

constexpr float kPi = 3.1415927f;

// Exchange sort, descending by key. Equal keys never swap by themselves, but a swap with a third
// row can reverse two equal rows: the table keeps the order this gives.
template <class Row, class Key>
void ExchangeSort(Row* rows, int n, Key key) {
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j)
      if (key(rows[i]) < key(rows[j])) std::swap(rows[i], rows[j]);
}

// A time with its hundredths truncated toward zero.
void PrintTime(float x, float y, int colour, float a, std::int32_t minutes, std::int32_t seconds, float hundredths) {
  PrintText(x, y, colour, a, 2, 0.75f, true, 0, "%2i:%02i.%02i", minutes, seconds, static_cast<int>(hundredths));
}

void DrawPlaceAndName(int r, int slot, int colour, float a) {
  const float y = 338.0f - 35.0f * static_cast<float>(r);
  PrintText(150, y, colour, a, 2, 0.75f, true, 0, "%2i Place", r + 1);
  PrintText(270, y + 1, colour, a, 2, 0.85f, true, 0, "%s", DriverName(slot));
}

int RowColour(int r) { return r % 2 == 0 ? 4 : 1; }

void DrawTimeTable(const FinishRow* rows, int n, float a) {
  PrintText(160, 370, 1, a, 1, 0.75f, true, 0, "Position");
  PrintText(270, 370, 1, a, 1, 0.75f, true, 0, "Racer");
  PrintText(425, 370, 1, a, 1, 0.75f, true, 0, "Race Time");
  PrintText(545, 370, 1, a, 1, 0.75f, true, 0, "Best Lap");
  for (int r = 0; r < n; ++r) {
    const FinishRow& row = rows[r];
    const int colour = RowColour(r);
    const float y = 338.0f - 35.0f * static_cast<float>(r);
    DrawPlaceAndName(r, row.slot, colour, a);
    PrintTime(415, y, colour, a, row.raceMinutes, row.raceSeconds, row.raceHundredths);
    PrintTime(535, y, colour, a, row.bestMinutes, row.bestSeconds, row.bestHundredths);
  }
}

void DrawSpeedTrapTable(const SpeedTrapRow* rows, int n, float a) {
  PrintText(160, 370, 1, a, 1, 0.75f, true, 0, "Position");
  PrintText(270, 370, 1, a, 1, 0.75f, true, 0, "Racer");
  PrintText(420, 378, 1, a, 1, 0.75f, true, 0, "Max");
  PrintText(420, 362, 1, a, 1, 0.75f, true, 0, "speed");
  PrintText(540, 378, 1, a, 1, 0.75f, true, 0, "Average");
  PrintText(540, 362, 1, a, 1, 0.75f, true, 0, "speed");
  for (int r = 0; r < n; ++r) {
    const Car& car = g_cars[rows[r].slot];
    const int colour = RowColour(r);
    const float y = 338.0f - 35.0f * static_cast<float>(r);
    DrawPlaceAndName(r, rows[r].slot, colour, a);
    PrintText(415, y, colour, a, 2, 0.75f, true, 0, "%2i km/h", car.trapBest.Get());
    PrintText(535, y, colour, a, 2, 0.75f, true, 0, "%2i km/h", car.trapAverage.Get());
  }
}

}  // namespace

const char* DriverName(int slot) {
  static const char* const kRivals[] = {"BlackJack", "Digger", "Micky"};
  if (slot >= 1 && slot <= 3) return kRivals[slot - 1];
  // The name field holds at most 7 letters and its terminator; the last byte is kept a terminator.
  static char player[kNameBytes];
  std::copy(std::begin(g_career.name), std::end(g_career.name), player);
  player[kNameBytes - 1] = '\0';
  return player;
}

int BuildTimeTable(RaceType type, const Car (&cars)[kCarCount], FinishRow rows[4]) {
  int n = 0;
  if (type == RaceType::Circle) n = 4;
  if (type == RaceType::Pursuit) n = 3;  // the police car of slot 3 is not ranked
  float leader = 0.0f;
  for (int i = 0; i < n; ++i) leader = std::max(leader, cars[i].progress.Get());
  for (int i = 0; i < n; ++i) {
    const Car& car = cars[i];
    FinishRow row{car.raceMinutes.Get(), car.raceSeconds.Get(), car.raceHundredths.Get(), car.bestMinutes.Get(),
                  car.bestSeconds.Get(), car.bestHundredths.Get(), car.progress.Get(), i};
    if (leader > row.progress) {
      // A race lasts minutes, so the carries below run a few thousand times at most; a gap past
      // any race's length is held at a day's worth of hundredths.
      row.raceHundredths += std::min(25.0f * (leader - row.progress), 8.64e6f);
      while (row.raceHundredths >= 100.0f) {
        row.raceHundredths -= 100.0f;
        row.raceSeconds += 1;
      }
      while (row.raceSeconds >= 60) {
        row.raceSeconds -= 60;
        row.raceMinutes += 1;
      }
    }
    rows[i] = row;
  }
  ExchangeSort(rows, n, [](const FinishRow& row) { return row.progress; });
  return n;
}

int BuildSpeedTrapTable(const Car (&cars)[kCarCount], SpeedTrapRow rows[4]) {
  for (int i = 0; i < 4; ++i) rows[i] = {static_cast<float>(cars[i].trapAverage.Get()), i};
  ExchangeSort(rows, 4, [](const SpeedTrapRow& row) { return row.score; });
  return 4;
}

void ResultsScreen() {
  const float a = std::sin(kPi * std::min(static_cast<float>(g_screenFade), 0.5f));
  MenuButton(560, 140.0f - PanelButtonDrop(), 0, "Continue", MenuKey::Enter, 1);

  PushPanelTransform(400, 300);
  DrawWindowFrame(400, 300, a);
  g_textReflection = 0;
  PrintText(552, 453, 0, a, 1, 1.1f, false, 1, "Finish Table");
  g_textReflection = 1;

  // A Chase race, or a race type that is none of the four, shows no table.
  const auto type = static_cast<RaceType>(g_career.raceType);
  if (type == RaceType::SpeedTrap) {
    SpeedTrapRow rows[4];
    DrawSpeedTrapTable(rows, BuildSpeedTrapTable(g_cars, rows), a);
  } else if (type == RaceType::Circle || type == RaceType::Pursuit) {
    FinishRow rows[4];
    DrawTimeTable(rows, BuildTimeTable(type, g_cars, rows), a);
  }
  PopPanelTransform();
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}
