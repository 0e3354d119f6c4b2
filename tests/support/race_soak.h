// The long race soak: the real race step run headless (no window, no GL) on the generated city,
// with the computer driver at the wheel of all four racing cars, city traffic on, sound on (to
// OpenAL Soft's null output) and street objects knocked about, race after race, cycling the race
// types and tracks and loading each next world through the worker's turn. It checks as it goes
// that every body and car value stays finite, that every racing car keeps making progress along
// its path, that the race clocks and lap counts stay consistent and that the models, the heap and
// the sound objects do not grow from race to race.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "race/career.h"
#include "race/computer_driver.h"

struct SoakOptions {
  double minutes = 3.0;  // simulated minutes in all; the race running at the end is ended then
  std::vector<RaceType> raceTypes = {RaceType::Circle, RaceType::SpeedTrap, RaceType::Pursuit, RaceType::Chase};
  std::vector<int> tracks = {1, 10, 19, 28, 6, 15, 24};  // career tracks 1..28, one per race in turn
  int framesPerSecond = 60;      // the race step's frame time
  double raceCutSeconds = 0.0;   // a race still running after this much racing is ended; 0: none
  // A racing car that reaches no new path point for longer than this is stuck for good: the
  // computer driver backs up after 3 s at a crawl, lifts a standing car after 4.5 s and puts a
  // car that is lost back on the track after kComputerLostSeconds, from where it reaches its
  // point within a few seconds.
  double stuckLimitSeconds = kComputerLostSeconds + 10.0;
  std::filesystem::path data;    // the generated base/ to race in
  bool printRaces = false;       // a line on standard output after each race
};

// How a race ended: by the race rules (the player's last lap, a Pursuit arrest of the player, a
// Chase with every racer arrested) or by the soak (its cut or the end of its minutes).
enum class SoakRaceEnd { Finished, PlayerArrested, RacersArrested, EndedBySoak };
const char* SoakRaceEndName(SoakRaceEnd end);

// One race: what it was, how it ended and what the garage held after it.
struct SoakRace {
  int track = 0;
  RaceType type = RaceType::Circle;
  SoakRaceEnd end = SoakRaceEnd::EndedBySoak;
  double racingSeconds = 0.0;    // from the release of the grid to the end
  std::int32_t laps[4] = {};     // laps completed by each car
  double largestStuckSeconds = 0.0;
  int putBacks = 0;              // lost computer cars put back on the track
  int pathPoints = 0;
  int streetObjects = 0;
  double playerDistance = 0.0;   // driven by the player's car while racing
  int liveModels = 0;            // after the garage load that followed the race
  long long heapBytes = 0;
  int soundNames = 0;
  long long residentKb = 0;
};

struct SoakFigures {
  std::vector<SoakRace> races;
  long long steps = 0;
  double simulatedSeconds = 0.0;
  double wallSeconds = 0.0;
  long long residentKbAtStart = 0;  // after the first load, before the first race
  long long residentKbAtEnd = 0;
  double largestStuckSeconds = 0.0;
  std::string largestStuckWhere;
  long long nonFiniteValues = 0;
  long long knockedObjects = 0;     // street objects the soak knocked over
  long long wokenObjects = 0;       // street objects woken by the cars
  std::vector<std::string> faults;  // every check that failed, in order; the soak stops at the first
  int RacesCompleted() const;  // ended by the race rules
  int LapsOfAllCars() const;
};

// Runs the soak in a scratch working folder that mirrors options.data without its images (the
// loaders then make no GL call), and puts the game's globals back to a quiet state afterwards.
SoakFigures RunRaceSoak(const SoakOptions& options);
// The figures as the soak prints them: one line per race, then the totals and the faults.
std::string DescribeSoak(const SoakFigures& figures);
// The line of race `number` (from 1).
std::string DescribeSoakRace(int number, const SoakRace& race);
// "Circle", "SpeedTrap", "Pursuit" or "Chase".
const char* RaceTypeName(RaceType type);
