/*
 * Feeds arbitrary bytes to ReadCareer as the save file career.inf and checks the record that comes
 * back. The range checks run first and for any size, so the new career given for a wrong-sized
 * file has to pass them too. Only a file of the exact size goes on to the comparison with its own
 * bytes, which relies on the record having the same layout as the file, and to the second
 * validation.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "race/career.h"
#include "save_folder_fuzz.h"

namespace {

bool Within(std::int32_t v, std::int32_t low, std::int32_t high) { return v >= low && v <= high; }
bool Rating(float v) { return v >= 0.0f && v <= 1.0f; }  // false for NaN as well

void CheckCar(const CarConfig& car) {
  FUZZ_CHECK(Rating(car.acceleration) && Rating(car.speed) && Rating(car.handling));
  for (std::int32_t part : car.partChoices) FUZZ_CHECK(Within(part, 0, 7));
  for (std::int32_t style : car.styleChoices) FUZZ_CHECK(Within(style, 0, 120));
  for (float channel : car.paint) FUZZ_CHECK(Rating(channel));
  FUZZ_CHECK(car.tuningLevel >= 0);
  FUZZ_CHECK(Within(car.model, 0, kCatalogueSize - 1));  // record 17 holds model 17
}

void CheckRecord(const CareerRecord& r) {
  CheckCar(r.careerCar);
  for (const CarConfig& car : r.catalogue) CheckCar(car);
  FUZZ_CHECK(Within(r.gameMode, 0, 2));
  FUZZ_CHECK(Within(r.raceType, 0, 3));
  FUZZ_CHECK(Within(r.careerCarModel, 0, kStreetCarModelCount - 1));
  FUZZ_CHECK(Within(r.selectedRace, 1, kRacesPerEpisode));
  FUZZ_CHECK(Within(r.selectedEpisode, 0, kEpisodeCount - 1));
  FUZZ_CHECK(Within(r.highestOpenEpisode, 0, kEpisodeCount - 1));
  // At least one of the first kQuickRaceTrackCount slots must have a type other than 3; the later
  // slots do not count towards it.
  bool quickRaceHasTrack = false;
  for (int i = 0; i < kRaceSlotCount; ++i) {
    FUZZ_CHECK(Within(r.bestPlace[i], 0, 4));
    FUZZ_CHECK(r.wins[i] >= 0 && r.racesRun[i] >= 0 && r.bestTrapScore[i] >= 0);
    FUZZ_CHECK(r.recordMinutes[i] >= 0 && Within(r.recordSeconds[i], 0, 59) && Within(r.recordHundredths[i], 0, 99));
    FUZZ_CHECK(Within(r.raceTypeBySlot[i], 0, 3));
    if (i < kQuickRaceTrackCount) quickRaceHasTrack = quickRaceHasTrack || r.raceTypeBySlot[i] != 3;
  }
  FUZZ_CHECK(quickRaceHasTrack);
  // The comparison alone would let positive infinity through. Money, below, has no lower limit and
  // may be negative.
  FUZZ_CHECK(std::isfinite(r.rating) && r.rating >= 0.0f);
  FUZZ_CHECK(std::isfinite(r.money));
  FUZZ_CHECK(r.name[kNameBytes - 1] == '\0');
  FUZZ_CHECK(Within(r.nameLength, 0, kMaxNameLength));
  FUZZ_CHECK(Within(r.policeChaseLevel, 1, kPoliceChaseLevelCount));
  FUZZ_CHECK(Within(r.openChaseLevels, 1, kPoliceChaseLevelCount));
  // A range check from 0 to 16 would wrongly accept 1 to 14.
  FUZZ_CHECK(r.policeCarModel == 0 || r.policeCarModel == 15 || r.policeCarModel == 16);
  FUZZ_CHECK(Within(r.quickRaceTrack, 1, kQuickRaceTrackCount));
  FUZZ_CHECK(Within(r.quickRaceCar, 0, kStreetCarModelCount - 1));
}

// The bytes that carry no meaning are written back as the file held them.
void CheckKeptBytes(const CareerRecord& r, const std::uint8_t* file) {
  // Finds the field's offset inside r and compares the file's bytes at that same offset. The field
  // must therefore belong to r, and the file must be as long as the record, which the caller
  // checks beforehand.
  const auto same = [&](const void* field, std::size_t bytes) {
    const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(field) -
                                                    reinterpret_cast<const std::uint8_t*>(&r));
    return std::memcmp(field, file + at, bytes) == 0;
  };
  FUZZ_CHECK(same(&r.firstStart, 1) && same(r.padding0, 3) && same(&r.reserved0, 4) && same(r.padding1, 3));
  FUZZ_CHECK(same(&r.reserved1, 4) && same(&r.reserved2, 4) && same(&r.reserved3, 4) && same(r.reserved4, 60));
}

}  // namespace

// Whatever career.inf holds, the career read from it is a new career unless the file is exactly
// 2476 bytes; then every field is inside its range, the bytes without meaning are the file's, and
// validating it again changes nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const SaveFolderFuzz folders;
  folders.PutSaveFile("career.inf", {data, size});
  CareerRecord read;
  // The filler exposes a field that ReadCareer leaves unwritten: as a 32-bit integer it is
  // negative and fails the range checks, and in the padding it would upset the byte comparisons
  // below.
  std::memset(&read, 0xA5, sizeof read);
  ReadCareer(&read);
  CheckRecord(read);
  if (size != kCareerFileSize) {
    const CareerRecord fresh = NewCareerRecord();
    FUZZ_CHECK(std::memcmp(&read, &fresh, sizeof read) == 0);
    return 0;
  }
  CheckKeptBytes(read, data);
  CareerRecord again = read;
  ValidateCareerRecord(&again);
  FUZZ_CHECK(std::memcmp(&again, &read, sizeof read) == 0);
  return 0;
}
