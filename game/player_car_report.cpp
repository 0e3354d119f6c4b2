/*
 * Counts drawn race frames once armed by the environment variable, prints one line about car 0 and
 * the siren, then disarms itself.
 */
#include "game/player_car_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "race/car.h"

namespace {

constexpr int kFramesBeforeReport = 20;  // the worker has stepped the player's car by then
bool g_reportWanted = false;
int g_raceFrames = 0;

}  // namespace

void ReadPlayerCarReport() {
  const char* value = std::getenv("MARROWGATE_REPORT_PLAYER_CAR");
  g_reportWanted = value && std::strcmp(value, "1") == 0;
  g_raceFrames = 0;
}

void ServePlayerCarReport() {
  if (!g_reportWanted || g_shownScreen.Load() != ScreenId::Race) return;
  // Frames 1 to 19 return here and frame 20 reports; frames on other screens are not counted.
  if (++g_raceFrames < kFramesBeforeReport) return;
  std::fprintf(stderr, "Player car: model %d, siren %s\n", static_cast<int>(g_cars[0].model),
               g_sndSiren.IsPlaying() ? "playing" : "silent");
  g_reportWanted = false;
}
