/*
 * Keeps the career record in memory and in one save file. Loading reads the file, or builds a new
 * record if that fails, then validates it field by field, publishes it and saves it back.
 * Validation takes its fallback values from a newly built record, so the starting values and the
 * repair values come from one place.
 */
#include "race/career.h"

#include <cmath>
#include <cstring>

#include "core/save_files.h"

CareerRecord g_career{};

namespace {

constexpr const char* kCareerFileName = "career.inf";

// Cycles the four race types: entries 0..3 give 0..3, entry 4 gives 0 again. Entries beyond the
// career races give 0.
std::int32_t NewCareerRaceType(int entry) { return entry < kCareerRaceCount ? entry % 4 : 0; }

// An outside value is replaced, not clamped: a place of 9 in the range 0..4 with fallback 0
// becomes 0, not 4.
void KeepInRange(std::int32_t* value, std::int32_t low, std::int32_t high, std::int32_t fallback) {
  if (*value < low || *value > high) *value = fallback;
}

void KeepFinite(float* value, float fallback) {
  if (!std::isfinite(*value)) *value = fallback;
}

// Ratings and paint channels: 0..1 (NaN is outside).
void KeepFraction(float* value, float fallback) {
  // Comparisons with NaN are false, so the negated test catches it; testing for below 0 or above 1
  // would let it through.
  if (!(*value >= 0.0f && *value <= 1.0f)) *value = fallback;
}

void KeepCarInRange(CarConfig* car, const CarConfig& fresh) {
  KeepFraction(&car->acceleration, fresh.acceleration);
  KeepFraction(&car->speed, fresh.speed);
  KeepFraction(&car->handling, fresh.handling);
  for (int i = 0; i < 6; ++i) KeepInRange(&car->partChoices[i], 0, 7, fresh.partChoices[i]);
  for (int i = 0; i < 2; ++i) KeepInRange(&car->styleChoices[i], 0, 120, fresh.styleChoices[i]);
  for (int i = 0; i < 3; ++i) KeepFraction(&car->paint[i], fresh.paint[i]);
  KeepInRange(&car->tuningLevel, 0, INT32_MAX, 0);
  KeepInRange(&car->model, 0, kCatalogueSize - 1, fresh.model);
}

}  // namespace

// Leaves the catalogue, careerCar, raceType and firstStart alone. A career reset therefore keeps
// the tuning levels, and a caller building a new record has to fill those fields itself.
void ApplyNewCareerValues(CareerRecord* record) {
  record->gameMode = static_cast<std::int32_t>(GameMode::Career);
  record->careerCarModel = 0;
  record->reserved0 = 16;
  record->selectedRace = 1;
  record->selectedEpisode = 0;
  record->highestOpenEpisode = 0;
  for (int i = 0; i < kRaceSlotCount; ++i) {
    record->bestPlace[i] = 0;
    record->wins[i] = 0;
    record->racesRun[i] = 0;
    record->bestTrapScore[i] = 0;
    record->recordMinutes[i] = 0;
    record->recordSeconds[i] = 0;
    record->recordHundredths[i] = 0;
  }
  for (int i = 0; i < kCareerRaceCount; ++i) record->raceTypeBySlot[i] = NewCareerRaceType(i);
  record->rating = 0.0f;
  record->money = 10000.0f;
  std::memset(record->name, 0, sizeof record->name);
  // Copies six letters without a terminator; the memset before it supplies the zero.
  std::memcpy(record->name, "Player", 6);
  record->nameLength = 0;
  record->reserved1 = 0;
  record->policeChaseLevel = 1;
  record->openChaseLevels = 1;
  record->reserved2 = 1;
  record->reserved3 = 1;
  record->policeCarModel = 0;
  record->quickRaceTrack = 1;
  record->quickRaceCar = 0;
}

void ResetCareer() {
  ApplyNewCareerValues(&g_career);
  SaveCareer();
}

CareerRecord NewCareerRecord() {
  // Zeroing first gives a defined value to the fields that no later line sets, such as raceType.
  CareerRecord record{};
  ApplyNewCareerValues(&record);
  record.firstStart = 1;
  WriteBuiltInCatalogue(record.catalogue);
  // Must follow the catalogue fill, since the career car starts as a copy of its first entry.
  record.careerCar = record.catalogue[0];
  return record;
}

// Repairs the record in place and never rejects it, so one bad field doesn't cost the player the
// rest of the save.
void ValidateCareerRecord(CareerRecord* record) {
  const CareerRecord fresh = NewCareerRecord();
  CareerRecord& r = *record;

  KeepCarInRange(&r.careerCar, fresh.careerCar);
  // The catalogue is the built-in one at every start; only its tuning levels come from the file.
  WriteBuiltInCatalogue(r.catalogue);
  for (CarConfig& car : r.catalogue) KeepInRange(&car.tuningLevel, 0, INT32_MAX, 0);

  KeepInRange(&r.gameMode, 0, 2, fresh.gameMode);
  KeepInRange(&r.raceType, 0, 3, fresh.raceType);
  // The career car is one of the street cars of the market: its model picks a name and a price.
  KeepInRange(&r.careerCarModel, 0, kStreetCarModelCount - 1, fresh.careerCarModel);
  KeepInRange(&r.selectedRace, 1, kRacesPerEpisode, fresh.selectedRace);
  KeepInRange(&r.selectedEpisode, 0, kEpisodeCount - 1, fresh.selectedEpisode);
  KeepInRange(&r.highestOpenEpisode, 0, kEpisodeCount - 1, fresh.highestOpenEpisode);
  for (int i = 0; i < kRaceSlotCount; ++i) {
    KeepInRange(&r.bestPlace[i], 0, 4, 0);
    KeepInRange(&r.wins[i], 0, INT32_MAX, 0);
    KeepInRange(&r.racesRun[i], 0, INT32_MAX, 0);
    KeepInRange(&r.bestTrapScore[i], 0, INT32_MAX, 0);
    KeepInRange(&r.recordMinutes[i], 0, INT32_MAX, 0);
    KeepInRange(&r.recordSeconds[i], 0, 59, 0);
    KeepInRange(&r.recordHundredths[i], 0, 99, 0);
    KeepInRange(&r.raceTypeBySlot[i], 0, 3, fresh.raceTypeBySlot[i]);
  }
  // The quick race draws tracks 1..15 until one is not a Chase race: it needs at least one.
  bool quickRaceHasTrack = false;
  for (int i = 0; i < kQuickRaceTrackCount; ++i)
    quickRaceHasTrack = quickRaceHasTrack || r.raceTypeBySlot[i] != static_cast<std::int32_t>(RaceType::Chase);
  // Restores the built-in types for all career races when every quick-race track is a Chase race;
  // otherwise that draw would never end. It runs after the range checks above, so it judges
  // repaired types.
  if (!quickRaceHasTrack)
    for (int i = 0; i < kCareerRaceCount; ++i) r.raceTypeBySlot[i] = fresh.raceTypeBySlot[i];

  KeepFinite(&r.rating, fresh.rating);
  // The rating may not be negative, while money only has to be finite, so a debt survives loading.
  if (r.rating < 0.0f) r.rating = fresh.rating;
  KeepFinite(&r.money, fresh.money);

  // Forces an end to the string even if the file filled the whole field.
  r.name[kNameBytes - 1] = '\0';
  KeepInRange(&r.nameLength, 0, kMaxNameLength, fresh.nameLength);

  KeepInRange(&r.policeChaseLevel, 1, kPoliceChaseLevelCount, fresh.policeChaseLevel);
  KeepInRange(&r.openChaseLevels, 1, kPoliceChaseLevelCount, fresh.openChaseLevels);
  // The valid values aren't contiguous, 0 or the police models 15 and 16, so a range check would
  // also accept street cars.
  if (r.policeCarModel != 0 && r.policeCarModel != 15 && r.policeCarModel != 16) r.policeCarModel = fresh.policeCarModel;
  KeepInRange(&r.quickRaceTrack, 1, kQuickRaceTrackCount, fresh.quickRaceTrack);
  KeepInRange(&r.quickRaceCar, 0, kStreetCarModelCount - 1, fresh.quickRaceCar);
}

void ReadCareer(CareerRecord* record) {
  // Works on a local copy, so the caller's record changes only once the data is complete and
  // validated.
  CareerRecord read;
  if (!ReadSaveFile(kCareerFileName, &read, sizeof read)) read = NewCareerRecord();
  ValidateCareerRecord(&read);
  *record = read;
}

void LoadCareer() {
  ReadCareer(&g_career);
  // Saving at once puts repaired values, or a first new record, on disk.
  SaveCareer();
}

// The file is the raw bytes of the struct, so changing the order, type or size of a field changes
// the save format.
bool WriteCareerFile() { return WriteSaveFile(kCareerFileName, &g_career, sizeof g_career); }

// Drops the result; a caller that must know whether the save worked uses WriteCareerFile.
void SaveCareer() { WriteCareerFile(); }
