// The career record: the player's whole persistent state, saved byte for byte as career.inf.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "race/game_tables.h"

enum class GameMode : std::int32_t { Career = 0, QuickRace = 1, PoliceChase = 2 };
enum class RaceType : std::int32_t { Circle = 0, SpeedTrap = 1, Pursuit = 2, Chase = 3 };

inline constexpr int kEpisodeCount = 7;
inline constexpr int kRacesPerEpisode = 4;
inline constexpr int kRaceSlotCount = 30;      // career slots 1..28; entries 28 and 29 are never used
inline constexpr int kCareerRaceCount = 28;
inline constexpr int kQuickRaceTrackCount = 15;
inline constexpr int kPoliceChaseLevelCount = 10;
inline constexpr int kNameBytes = 9;           // up to 7 letters (Windows-1251), zero-terminated
inline constexpr int kMaxNameLength = 7;

// The record is the file: every byte has its place, padding and reserved words included, so
// what a file holds there is written back unchanged. Tables are indexed by race slot - 1.
struct CareerRecord {
  CarConfig careerCar;                 // its model field is not used: see careerCarModel
  CarConfig catalogue[kCatalogueSize]; // g_carCatalogue, rewritten from built-in values at every start
  std::int32_t gameMode;               // GameMode of the race handed to the loader
  std::int32_t raceType;               // RaceType of the race handed to the loader
  std::uint8_t firstStart;             // not 0: the first Career pick goes to name entry
  std::uint8_t padding0[3];
  std::int32_t careerCarModel;         // CarModel of the career car
  std::int32_t reserved0;
  std::int32_t selectedRace;           // 1..4
  std::int32_t selectedEpisode;        // 0..6
  std::int32_t highestOpenEpisode;     // 0..6
  std::int32_t bestPlace[kRaceSlotCount];  // 1..4, 0 = never placed
  std::int32_t wins[kRaceSlotCount];
  std::int32_t racesRun[kRaceSlotCount];
  std::int32_t bestTrapScore[kRaceSlotCount];
  std::int32_t recordMinutes[kRaceSlotCount];
  std::int32_t recordSeconds[kRaceSlotCount];
  std::int32_t recordHundredths[kRaceSlotCount];
  std::int32_t raceTypeBySlot[kRaceSlotCount];  // RaceType of each career race
  float rating;
  float money;
  char name[kNameBytes];
  std::uint8_t padding1[3];
  std::int32_t nameLength;             // letters typed into name, 0..7; 0 while it holds the default
  std::int32_t reserved1;
  std::int32_t policeChaseLevel;       // 1..10
  std::int32_t openChaseLevels;        // 1..10
  std::int32_t reserved2;
  std::int32_t reserved3;
  std::int32_t policeCarModel;         // 15 or 16 (0 in a new career)
  std::uint8_t reserved4[60];
  std::int32_t quickRaceTrack;         // 1..15
  std::int32_t quickRaceCar;           // CarModel 0..14
};

inline constexpr std::size_t kCareerFileSize = 2476;
static_assert(std::endian::native == std::endian::little, "career.inf is the record in memory order");
static_assert(sizeof(CareerRecord) == kCareerFileSize);
static_assert(offsetof(CareerRecord, careerCar) == 0);
static_assert(offsetof(CareerRecord, catalogue) == 72);
static_assert(offsetof(CareerRecord, gameMode) == 1368);
static_assert(offsetof(CareerRecord, raceType) == 1372);
static_assert(offsetof(CareerRecord, firstStart) == 1376);
static_assert(offsetof(CareerRecord, padding0) == 1377);
static_assert(offsetof(CareerRecord, careerCarModel) == 1380);
static_assert(offsetof(CareerRecord, reserved0) == 1384);
static_assert(offsetof(CareerRecord, selectedRace) == 1388);
static_assert(offsetof(CareerRecord, selectedEpisode) == 1392);
static_assert(offsetof(CareerRecord, highestOpenEpisode) == 1396);
static_assert(offsetof(CareerRecord, bestPlace) == 1400);
static_assert(offsetof(CareerRecord, wins) == 1520);
static_assert(offsetof(CareerRecord, racesRun) == 1640);
static_assert(offsetof(CareerRecord, bestTrapScore) == 1760);
static_assert(offsetof(CareerRecord, recordMinutes) == 1880);
static_assert(offsetof(CareerRecord, recordSeconds) == 2000);
static_assert(offsetof(CareerRecord, recordHundredths) == 2120);
static_assert(offsetof(CareerRecord, raceTypeBySlot) == 2240);
static_assert(offsetof(CareerRecord, rating) == 2360);
static_assert(offsetof(CareerRecord, money) == 2364);
static_assert(offsetof(CareerRecord, name) == 2368);
static_assert(offsetof(CareerRecord, padding1) == 2377);
static_assert(offsetof(CareerRecord, nameLength) == 2380);
static_assert(offsetof(CareerRecord, reserved1) == 2384);
static_assert(offsetof(CareerRecord, policeChaseLevel) == 2388);
static_assert(offsetof(CareerRecord, openChaseLevels) == 2392);
static_assert(offsetof(CareerRecord, reserved2) == 2396);
static_assert(offsetof(CareerRecord, reserved3) == 2400);
static_assert(offsetof(CareerRecord, policeCarModel) == 2404);
static_assert(offsetof(CareerRecord, reserved4) == 2408);
static_assert(offsetof(CareerRecord, quickRaceTrack) == 2468);
static_assert(offsetof(CareerRecord, quickRaceCar) == 2472);

extern CareerRecord g_career;

// [SECTION] career.inf
// Reads career.inf (user folder, else base/, else a new career) into g_career, validates it, then
// saves it.
void LoadCareer();
// The reading alone: career.inf from the user folder, else base/, validated into record; a new
// career when neither file holds exactly 2476 bytes.
void ReadCareer(CareerRecord* record);
// Writes career.inf. Nothing is reported when it cannot be written.
void SaveCareer();
// The same writer, true when the file was replaced; on false the old file is as it was.
bool WriteCareerFile();

// Writes the new-career values into g_career and saves it; the career car, the catalogue,
// raceType, firstStart, race-type entries 28 and 29 and the reserved bytes keep what they held.
void ResetCareer();

// The new-career values written over a record, without saving.
void ApplyNewCareerValues(CareerRecord* record);
// The career a new player gets: the new-career values over an all-zero record, firstStart set,
// the built-in catalogue and catalogue car 0 as the career car. base/career.inf holds these bytes.
CareerRecord NewCareerRecord();
// Replaces every field that is out of its range by the new player's value: the career car's
// ratings, choices, paint, tuning level and model, model numbers, race, episode and level
// numbers, counts, places, record times and trap scores, race types, the name's length and
// terminator, non-finite money or rating, and a race-type table that leaves the quick race no
// track. The catalogue becomes the built-in one, keeping each tuning level that is not negative.
void ValidateCareerRecord(CareerRecord* record);
