// The start countdown and the race result.
//
// [SECTION] Countdown
// [SECTION] Result overlay
// [SECTION] Booking
// [SECTION] The two overlays
#include "race/race_flow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "core/text_output.h"
#include "net/lan.h"
#include "race/race_rules.h"
#include "race/race_snapshot.h"

// Runs one clock, g_raceFlowClock, through the start countdown and later through the result
// display. Each frame the step functions read that clock, derive text, beeps and screen flash from
// the value read, and only then move it on. The countdown clears g_raceHeld on its way and ends by
// setting the clock back to 0, from which the result display counts up. That display turns the
// player's car state into a RaceOutcome, books it once into the career record and then switches to
// the race-over screen. g_countdownBeeps and g_overlayFlash are also shared by both phases.
Shared<std::uint8_t> g_raceHeld{0};
Shared<std::uint8_t> g_raceOver{0};
Shared<std::uint8_t> g_raceTimedOut{0};
Shared<float> g_raceFlowClock{0.0f};
Shared<std::int32_t> g_lapCount{4};
Shared<std::int32_t> g_countdownBeeps{0};
Shared<std::uint8_t> g_resultBooked{0};
Shared<float> g_overlayFlash{0.0f};
std::int32_t g_speedTrapPlace = 1;

namespace {

constexpr float kPi = 3.1415926535f;
constexpr float kArrested = 100.0f;
constexpr std::int32_t kRacersToCatch = 3;
constexpr int kCountdownBeepSound = 8;  // elements of g_sndMenu
constexpr int kStartBeepSound = 9;
constexpr int kRaceOverSound = 0;

void PlayMenuSound(int element) {
  if (g_settings.soundOn) g_sndMenu[element].Play();
}

void PrintLine(const OverlayLine& line) {
  // A line without text is skipped, which is how CountdownLine says that nothing is due at this
  // moment.
  if (line.text) PrintText(line.x, line.y, line.colour, line.alpha, 2, line.scale, true, 1, "%s", line.text);
}

}  // namespace

// [SECTION] Countdown

OverlayLine CountdownLine(float c) {
  OverlayLine line;
  line.y = 365;
  if (c > 7.5f && c < 8.5f) {
    // "3" comes in and goes out at half size: its curve never falls below 0.5.
    const float t = 0.5f * std::sin(kPi * (c - 7.5f)) + 0.5f;
    line = {"3", 300 + 200 * (c - 7.5f), 365, 3, std::sqrt(t), 3 * t};
  } else if (c > 8.5f && c < 9.5f) {
    const float t = std::sin(kPi * (c - 8.5f));
    line = {"2", 300 + 200 * (c - 8.5f), 365, 3, std::sqrt(t), 3 * t};
  } else if (c > 9.5f && c < 10.5f) {
    const float t = std::sin(kPi * (c - 9.5f));
    line = {"1", 300 + 200 * (c - 9.5f), 365, 3, std::sqrt(t), 3 * t};
  } else if (c > 10.5f && c < 12.5f) {
    // This window is two units long, so the sine runs at half the rate of the digits and peaks at
    // 11.5.
    const float t = 0.5f * std::sin(1.5707963f * (c - 10.5f)) + 0.5f;
    line = {"Start!", 300 + 100 * (c - 10.5f), 365, 2, std::pow(t, 0.75f), 2.5f * t};
  }
  return line;
}

// Returns false outside its windows and leaves *flash untouched, so the caller keeps the flash it
// had. A burst falls from 1 to 0 over half a unit: at clock 8.25 it is 1 - sin(pi/4), about 0.29.
bool CountdownFlash(float c, float* flash) {
  // The bursts are tested before the "Start!" window because the one at 11.0 lies inside it and
  // would otherwise be forced to 0.
  for (const float start : {8.0f, 9.0f, 10.0f, 11.0f}) {
    if (c > start && c < start + 0.5f) {
      *flash = 1.0f - std::sin(kPi * (c - start));
      return true;
    }
  }
  if (c > 10.5f && c < 12.5f) {  // the rest of the "Start!" window
    *flash = 0.0f;
    return true;
  }
  return false;
}

// Returns the new count of beeps, at most one higher per call. With beeps 0 and clock 8.0 the
// first mark, 7.9, has passed and the result is 1; the next call then waits for 8.9.
std::int32_t CountdownBeepsAfter(float c, std::int32_t beeps) {
  // Beep n is due once the clock passes its mark inside the window of its text, after beep n - 1.
  static constexpr struct { float from, to, mark; } kBeeps[] = {
      {7.5f, 8.5f, 7.9f}, {8.5f, 9.5f, 8.9f}, {9.5f, 10.5f, 9.9f}, {10.5f, 12.5f, 10.9f}};
  // Four ends the countdown's beeps. The result display later raises the count to 5, which must
  // pass through here unchanged.
  if (beeps < 0 || beeps >= 4) return beeps;
  const auto& beep = kBeeps[beeps];
  return (c > beep.from && c < beep.to && c > beep.mark) ? beeps + 1 : beeps;
}

void AdvanceCountdownClock(float frameFactor) {
  // A client takes the clock from the host. A gap stops the clock for that frame, so a stall
  // never skips the countdown.
  float c = g_raceFlowClock;
  if (g_netRole != NetRole::Client && !IsGapFrame(frameFactor)) c += 0.01f * frameFactor;
  // The cars are released while "Start!" is still on screen. This and the wrap below also run on a
  // client, against the clock it received.
  if (c > 11.0f) g_raceHeld = 0;
  // Back at 0, with the hold already lifted at 11, CountdownRunning turns false. Stepping the
  // countdown again after that would start the clock anew.
  if (c > 13.0f) c = 0.0f;
  g_raceFlowClock = c;
}

// [SECTION] Result overlay

RaceOutcome CurrentOutcome() {
  const Car& player = g_cars[0];
  RaceOutcome outcome;
  // The stored number is clamped before the cast, so the switches on the type meet only the four
  // known race types.
  outcome.type = static_cast<RaceType>(std::clamp<std::int32_t>(g_career.raceType, 0, 3));
  outcome.place = outcome.type == RaceType::SpeedTrap ? g_speedTrapPlace : player.place.Get();
  // Places outside 1..4 are pulled in, because booking uses the place to index tables of four.
  outcome.place = std::clamp<std::int32_t>(outcome.place, 1, 4);
  outcome.arrested = outcome.type == RaceType::Pursuit && player.arrest >= kArrested;
  outcome.allCaught = outcome.type == RaceType::Chase && player.bustedCount >= kRacersToCatch;
  return outcome;
}

// Fills both lines for a clock from 1 to 5. The sine gives an opacity of 0 at both ends and 1 at
// clock 3, while k swings between 0.5 and 1; at 3 the first line stands at x 400 with scale 1.5.
// The branches then set the texts and adjust height and size for the longer ones.
void ResultLines(float c, const RaceOutcome& outcome, OverlayLine* first, OverlayLine* second) {
  const float a = std::sin(0.7853982f * (c - 1));
  const float k = 0.5f * a + 0.5f;
  *first = {nullptr, 250 + 75 * (c - 1), 500, 1, a, 1.5f * k};
  *second = {nullptr, 300 + 50 * (c - 1), 465, 2, a, 3 * k};
  if (outcome.type == RaceType::Chase) {
    first->text = outcome.allCaught ? "Mission complete!" : "Mission failed!";
    first->scale = k;
    second->text = outcome.allCaught ? "Racers arrested!" : "Racers NOT arrested!";
    second->y = 480;
    second->scale = 1.5f * k;
  } else if (outcome.arrested) {
    first->text = "Race interrupted!";
    second->text = "You arrested!";
    second->y = 475;
    second->scale = 2 * k;
  } else {
    static const char* const kPlaces[] = {"1 place!", "2 place!", "3 place!", "Outsider!"};
    first->text = "Finish!";
    second->text = kPlaces[std::clamp<std::int32_t>(outcome.place, 1, 4) - 1];
    if (outcome.place >= 4) second->scale = 2.5f * k;
  }
}

// [SECTION] Booking

namespace {

// A car's time as the record stores it (whole hundredths), and whether it beats the record.
struct RecordTime {
  std::int32_t minutes, seconds, hundredths;
};

// The fraction of a hundredth is cut off, not rounded: 45.9 is stored as 45.
RecordTime StoredTime(std::int32_t minutes, std::int32_t seconds, float hundredths) {
  return {minutes, seconds, static_cast<std::int32_t>(hundredths)};
}

// carTotal still holds the fraction that the stored time lost, so a repeat of 45.9 against a
// stored 45 is no improvement. An equal time also leaves the record alone. A best place of 0 marks
// an entry without a result, and then any time is taken.
void WriteTimeIfBetter(CareerRecord* career, int index, RecordTime time, float carTotal) {
  const bool empty = career->bestPlace[index] == 0;
  const float stored = TimeTotal(career->recordMinutes[index], career->recordSeconds[index],
                                 static_cast<float>(career->recordHundredths[index]));
  if (!empty && !(carTotal < stored)) return;
  career->recordMinutes[index] = time.minutes;
  career->recordSeconds[index] = time.seconds;
  career->recordHundredths[index] = time.hundredths;
}

void WriteBestLapIfBetter(CareerRecord* career, int index, const Car& player) {
  WriteTimeIfBetter(career, index, StoredTime(player.bestMinutes, player.bestSeconds, player.bestHundredths),
                    TimeTotal(player.bestMinutes, player.bestSeconds, player.bestHundredths));
}

void WriteRaceTimeIfBetter(CareerRecord* career, int index, const Car& player) {
  WriteTimeIfBetter(career, index, StoredTime(player.raceMinutes, player.raceSeconds, player.raceHundredths),
                    TimeTotal(player.raceMinutes, player.raceSeconds, player.raceHundredths));
}

// Here the higher value wins, and an equal score changes nothing.
void WriteTrapScoreIfBetter(CareerRecord* career, int index, const Car& player) {
  if (career->bestPlace[index] == 0 || player.trapBest > career->bestTrapScore[index])
    career->bestTrapScore[index] = player.trapBest;
}

// A career file may hold any count up to the largest value: one more stays at the largest.
void CountOneMore(std::int32_t* count) {
  if (*count < INT32_MAX) *count += 1;
}

void AddRating(CareerRecord* career, float change) {
  career->rating += change;
  // Only a loss is held at zero: a rating of 60 with a change of -100 ends at 0, not -40.
  if (change < 0 && career->rating < 0) career->rating = 0;
}

void BookCareerRace(CareerRecord* career, const RaceOutcome& outcome, const Car& player) {
  // Races count from 1 and episodes from 0, so race 1 of episode 0 gives slot 1 and index 0. The
  // check that follows must stay ahead of every array access.
  const int slot = career->selectedRace + kRacesPerEpisode * career->selectedEpisode;
  if (career->selectedRace < 1 || career->selectedRace > kRacesPerEpisode || career->selectedEpisode < 0 ||
      career->selectedEpisode >= kEpisodeCount)
    return;
  const int index = slot - 1;
  const int p = std::clamp<std::int32_t>(outcome.place, 1, 4) - 1;
  static constexpr float kMoney[4] = {10000, 7500, 5000, 0};
  static constexpr float kRating[4] = {100, 50, 25, -100};
  static constexpr float kPursuitRating[4] = {150, 100, 50, -100};
  // Counted for every outcome, including an arrest or a failed chase.
  CountOneMore(&career->racesRun[index]);

  bool placed = false;  // the place counts for wins and the best place
  switch (outcome.type) {
    case RaceType::Circle:
    case RaceType::SpeedTrap:
      AddRating(career, kRating[p]);
      career->money += kMoney[p];
      if (outcome.type == RaceType::Circle)
        WriteBestLapIfBetter(career, index, player);
      else
        WriteTrapScoreIfBetter(career, index, player);
      placed = true;
      break;
    case RaceType::Pursuit:
      if (outcome.arrested) {
        // An arrest leaves before money, records and place are touched, whatever place the car
        // held.
        AddRating(career, -200);
        break;
      }
      AddRating(career, kPursuitRating[p]);
      career->money += kMoney[p];
      WriteBestLapIfBetter(career, index, player);
      placed = true;
      break;
    case RaceType::Chase:
      if (!outcome.allCaught) {
        AddRating(career, -200);
        break;
      }
      AddRating(career, 100);
      CountOneMore(&career->wins[index]);
      // The time goes in before the best place is set. The other way round, a first win would no
      // longer count as an empty entry and would have to beat whatever time is stored there.
      WriteRaceTimeIfBetter(career, index, player);
      // A chase has no finishing order, so success is entered as place 1, which the episode check
      // below needs.
      if (career->bestPlace[index] == 0) career->bestPlace[index] = 1;
      break;
  }
  if (placed) {
    // The records above were judged against the best place as it stood before this race.
    if (p == 0) CountOneMore(&career->wins[index]);
    if (career->bestPlace[index] == 0 || p + 1 < career->bestPlace[index]) career->bestPlace[index] = p + 1;
  }

  const int firstOfEpisode = kRacesPerEpisode * career->selectedEpisode;
  bool allWon = true;
  for (int r = 0; r < kRacesPerEpisode; ++r) allWon = allWon && career->bestPlace[firstOfEpisode + r] == 1;
  // Only the newest open episode can open the next one, so winning again in an earlier episode
  // changes nothing, and the last episode has no successor.
  if (allWon && career->selectedEpisode == career->highestOpenEpisode && career->highestOpenEpisode < kEpisodeCount - 1)
    career->highestOpenEpisode += 1;
}

// Updates records only: rating, money, wins and best places stay as they are.
void BookQuickRace(CareerRecord* career, const RaceOutcome& outcome, const Car& player) {
  if (career->quickRaceTrack < 1 || career->quickRaceTrack > kQuickRaceTrackCount) return;
  const int index = career->quickRaceTrack - 1;
  switch (outcome.type) {
    case RaceType::Circle:
      WriteBestLapIfBetter(career, index, player);
      break;
    case RaceType::SpeedTrap:
      WriteTrapScoreIfBetter(career, index, player);
      break;
    case RaceType::Pursuit:
      if (!outcome.arrested) WriteBestLapIfBetter(career, index, player);
      break;
    case RaceType::Chase:
      if (outcome.allCaught) WriteRaceTimeIfBetter(career, index, player);
      break;
  }
}

void BookPoliceChase(CareerRecord* career, const RaceOutcome& outcome) {
  // Only success at the highest open level opens another: level 2 with 2 open makes 3, while level
  // 1 with 2 open changes nothing.
  if (outcome.allCaught && career->policeChaseLevel == career->openChaseLevels &&
      career->openChaseLevels < kPoliceChaseLevelCount)
    career->openChaseLevels += 1;
}

}  // namespace

// Adds to counts, money and rating on each call, so it must run once per race; StepRaceResults
// ensures that with g_resultBooked. A game mode not listed here books nothing.
void BookRaceResult(CareerRecord* career, const RaceOutcome& outcome, const Car& player) {
  switch (static_cast<GameMode>(career->gameMode)) {
    case GameMode::Career:
      BookCareerRace(career, outcome, player);
      break;
    case GameMode::QuickRace:
      BookQuickRace(career, outcome, player);
      break;
    case GameMode::PoliceChase:
      BookPoliceChase(career, outcome);
      break;
  }
}

// [SECTION] The two overlays

bool CountdownRunning(bool over, bool held, float clock) {
  return !over && (held || (clock > 0.0f && clock < 13.0f));
}

// Draws before stepping, so text, beep and flash of one frame all come from the same clock value.
void ShowCountdown() {
  PushLayoutProjection();
  PrintLine(CountdownLine(g_raceFlowClock));
  PopLayoutProjection();
  StepCountdown();
}

void StepCountdown() {
  const float c = g_raceFlowClock;
  const std::int32_t beeps = g_countdownBeeps;
  const std::int32_t after = CountdownBeepsAfter(c, beeps);
  if (after != beeps) {
    g_countdownBeeps = after;
    // The first three beeps share one sound; the fourth, which brings the count to 4, has its own.
    PlayMenuSound(after < 4 ? kCountdownBeepSound : kStartBeepSound);
  }
  float flash = 0;
  if (CountdownFlash(c, &flash)) g_overlayFlash = flash;

  AdvanceCountdownClock(g_timeScaleDraw);
}

void ShowRaceResults() {
  const float c = g_raceFlowClock;
  if (c > 1.0f) {
    OverlayLine first, second;
    ResultLines(c, CurrentOutcome(), &first, &second);
    PushLayoutProjection();
    PrintLine(first);
    PrintLine(second);
    PopLayoutProjection();
  }
  StepRaceResults();
}

void StepRaceResults() {
  const float c = g_raceFlowClock;
  if (c > 0.0f && c < 1.0f) {
    g_overlayFlash = c < 0.5f ? 1.0f - std::sin(kPi * c) : 0.0f;
    // A count of 4 means that the whole countdown has sounded. Moving it to 5 keeps this beep from
    // repeating on later frames.
    if (g_countdownBeeps == 4) {
      g_countdownBeeps = 5;
      PlayMenuSound(kStartBeepSound);
    }
  }
  // Tests for a clock past 1 rather than a window, so even a long frame cannot jump over the
  // booking. It also stands before the screen change, so a clock already past 5 still books first.
  if (c > 1.0f && !g_resultBooked) {
    g_resultBooked = 1;
    BookRaceResult(&g_career, CurrentOutcome(), g_cars[0]);
  }
  if (c > 5.0f) {
    g_requestedScreen = ScreenId::RaceOver;
    g_shownScreen = ScreenId::RaceOver;
    g_screenFade = 0.0f;
    g_menuCursor = 0;
    g_mouseClicked = 0;
    PlayMenuSound(kRaceOverSound);
  }
  g_raceFlowClock = c + 0.01f * g_timeScaleDraw;
}
