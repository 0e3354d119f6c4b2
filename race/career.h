// The career record: the player's whole persistent state.
#pragma once

#include <cstdint>

enum class GameMode : std::int32_t { Career = 0, QuickRace = 1, PoliceChase = 2 };
enum class RaceType : std::int32_t { Circle = 0, SpeedTrap = 1, Pursuit = 2, Chase = 3 };

struct CareerRecord {
  std::int32_t gameMode = 0;
  std::int32_t raceType = 0;
  std::int32_t selectedRace = 1;
  std::int32_t selectedEpisode = 0;
  std::int32_t quickRaceTrack = 1;
  std::int32_t policeChaseLevel = 1;
};

extern CareerRecord g_career;
