// menu.inf and career.inf: reading with fallback and validation, writing with the restart rules,
// failed writes that keep the old file, and the fallback files under base/.
#include "core/save_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "race/career.h"
#include "support/scratch_save_folders.h"

namespace {

namespace fs = std::filesystem;

// [SECTION] helpers

// A valid file whose every stored value differs from the initial ones.
Settings GoodSettings() {
  Settings s;
  // The file holds only the resolution index. Width and height are kept in memory and follow from
  // it, so index 3 has to stand together with 1280 by 1024 or the load tests would expect a size
  // the loader never sets.
  s.resolutionIndex = 3;
  s.width = 1280;
  s.height = 1024;
  s.colourBits = 16;
  s.carReflection = 1;
  s.soundOn = 0;
  s.musicOn = 1;
  s.eaxEffects = 1;
  s.unusedOption = 7;
  s.cityTraffic = 2;
  s.motionBlur = 0;
  s.blurSmoke = 0;
  s.textureCompression = 1;
  s.anisotropy = 1;
  s.antiAliasing = 4;
  // The first four codes are the letters A, D, W and S. None of the five equals its initial value,
  // so a key that falls back to its default is told apart from one that was kept.
  const std::int32_t keys[kKeyActionCount] = {0x41, 0x44, 0x57, 0x53, 0x10};
  for (int i = 0; i < kKeyActionCount; ++i) s.keyBindings[i] = keys[i];
  for (int i = 0; i < kReservedSettingCount; ++i) s.reserved[i] = 100 + i;
  return s;
}

// Puts the encoder's result into the same type that ReadBytes gives, so memory and file contents
// compare directly.
Bytes MenuBytes(const Settings& s) {
  const MenuFileBytes bytes = EncodeMenuSettings(s);
  return Bytes(bytes.begin(), bytes.end());
}

// Numbers count from 1, as in the file order test: value 13 starts at byte 4 * 12 = 48. There is
// no bounds check, so the caller must pass a number the buffer holds.
void SetValue(Bytes* bytes, int number, std::int32_t value) {
  std::memcpy(bytes->data() + 4 * (number - 1), &value, 4);
}

std::int32_t ValueAt(const Bytes& bytes, int number) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + 4 * (number - 1), 4);
  return value;
}

// A career in progress with a value in every field, the unused bytes included.
CareerRecord GoodCareer() {
  CareerRecord r = NewCareerRecord();
  // Copied before the loop below changes the catalogue, then given level 3. Catalogue entry 9 ends
  // up at level 9 % 3 = 0, so a loader that mixed up the two records would be noticed.
  r.careerCar = r.catalogue[9];
  r.careerCar.tuningLevel = 3;
  for (int i = 0; i < kCatalogueSize; ++i) r.catalogue[i].tuningLevel = i % 3;
  r.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  r.raceType = static_cast<std::int32_t>(RaceType::Pursuit);
  r.firstStart = 0;
  // The padding and reserved fields get odd patterns because the tests compare whole records byte
  // by byte: a loader or writer that dropped or cleared these bytes would fail.
  std::memset(r.padding0, 0x11, sizeof r.padding0);
  r.careerCarModel = 9;
  r.reserved0 = 77;
  r.selectedRace = 2;
  r.selectedEpisode = 3;
  r.highestOpenEpisode = 4;
  r.bestPlace[4] = 2;
  r.wins[4] = 1;
  r.racesRun[4] = 3;
  r.bestTrapScore[5] = 211;
  r.recordMinutes[4] = 1;
  r.recordSeconds[4] = 23;
  r.recordHundredths[4] = 45;
  // These two slots lie behind the 28 entries that a rejected race-type table gets back, so their
  // values 3 and 2 must survive that repair.
  r.raceTypeBySlot[28] = 3;
  r.raceTypeBySlot[29] = 2;
  r.rating = 350.0f;
  r.money = 1234.5f;
  // Clearing first leaves zeros behind the four letters, which gives the name its terminator and
  // makes every byte of the field predictable for the comparisons.
  std::memset(r.name, 0, sizeof r.name);
  std::memcpy(r.name, "Kira", 4);
  std::memset(r.padding1, 0x22, sizeof r.padding1);
  r.nameLength = 4;
  r.reserved1 = -5;
  r.policeChaseLevel = 4;
  r.openChaseLevels = 5;
  r.reserved2 = 9;
  r.reserved3 = 8;
  r.policeCarModel = 16;
  std::memset(r.reserved4, 0x5A, sizeof r.reserved4);
  r.quickRaceTrack = 7;
  r.quickRaceCar = 12;
  return r;
}

// Every file and folder under a folder with its bytes, to tell that nothing changed.
std::map<std::string, Bytes> Snapshot(const fs::path& folder) {
  std::map<std::string, Bytes> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Keyed by relative path, so the order in which the folder is walked does not matter. A folder
    // has no bytes of its own and is entered as a slash, which makes an added or vanished folder
    // show up too. Permissions and times are not compared.
    entries[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : Bytes{'/'};
  }
  return entries;
}

// The loaders and writers work on the globals g_settings, g_restartNeeded and g_career. Resetting
// them on both sides of each test keeps one test's values out of the next, whatever order they run
// in.
class SaveFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = Settings{};
    g_restartNeeded = 0;
    g_career = CareerRecord{};
  }
  void TearDown() override {
    g_settings = Settings{};
    g_restartNeeded = 0;
    g_career = CareerRecord{};
  }
  ScratchSaveFolders folders;
};

// [SECTION] menu.inf

TEST_F(SaveFilesTest, MenuFileValuesAreInFileOrder) {
  // The initial settings, value by value, as the options file lists them.
  const std::int32_t expected[kMenuFileValueCount] = {0, 32, 2, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0,
                                                      0x25, 0x27, 0x26, 0x28, 0x20, 0, 0, 0, 0, 0};
  const Bytes bytes = MenuBytes(Settings{});
  // 23 values of 4 bytes each make 92 bytes.
  ASSERT_EQ(bytes.size(), 92u);
  for (int n = 1; n <= kMenuFileValueCount; ++n) EXPECT_EQ(ValueAt(bytes, n), expected[n - 1]) << "value " << n;
}

// An absent optional means no file at all, while an empty Bytes is a file of length 0. Both have
// to lead to the base file, but they reach the loader by different routes.
struct MenuLoadCase {
  const char* name;
  std::optional<Bytes> user;   // the user's menu.inf, none when missing
  std::optional<Bytes> base;   // base/menu.inf
  Settings expected;
};

std::vector<MenuLoadCase> MenuLoadCases() {
  const Settings good = GoodSettings();
  const Bytes goodBytes = MenuBytes(good);
  Settings baseSettings = Settings{};
  // These values differ from both the good file and the initial settings, so the result tells
  // which of the three sources was used: city traffic is 2 in the good file, 0 here and 1
  // initially.
  baseSettings.cityTraffic = 0;
  baseSettings.resolutionIndex = 1;
  baseSettings.width = 1280;
  baseSettings.height = 768;
  const Bytes baseBytes = MenuBytes(baseSettings);

  std::vector<MenuLoadCase> cases;
  // One bad value in an otherwise good file: only that value takes its initial value.
  const auto oneBad = [&](const char* name, int number, std::int32_t value, auto fix) {
    // The base file is present in each of these cases. If one bad value made the loader drop the
    // whole user file, the other values would come from the base file and the comparison would
    // fail.
    Bytes bytes = goodBytes;
    SetValue(&bytes, number, value);
    Settings expected = good;
    fix(expected);
    cases.push_back({name, bytes, baseBytes, expected});
  };
  cases.push_back({"valid file", goodBytes, baseBytes, good});
  // A rejected index takes the size along with it, since 1024 by 768 belongs to index 0.
  oneBad("resolution index past the table", 1, 10, [](Settings& s) { s.resolutionIndex = 0, s.width = 1024, s.height = 768; });
  oneBad("resolution index -1", 1, -1, [](Settings& s) { s.resolutionIndex = 0, s.width = 1024, s.height = 768; });
  oneBad("car reflection 3", 3, 3, [](Settings& s) { s.carReflection = 2; });
  oneBad("city traffic 7", 8, 7, [](Settings& s) { s.cityTraffic = 1; });
  oneBad("anti-aliasing 3", 13, 3, [](Settings& s) { s.antiAliasing = 0; });
  // The key codes start at value 14, so value 16 is keyBindings[2], whose initial code is 0x26.
  oneBad("key code 300", 16, 300, [](Settings& s) { s.keyBindings[2] = 0x26; });
  oneBad("Escape is not a driving key", 14, 0x1B, [](Settings& s) { s.keyBindings[0] = 0x25; });
  oneBad("negative key code", 18, -65, [](Settings& s) { s.keyBindings[4] = 0x20; });
  // 0x141 has the low byte 0x41, the letter A. A check made after narrowing the value to a byte
  // would accept it, so the range has to be tested on all 32 bits.
  oneBad("a letter plus 256 is no letter", 15, 0x141, [](Settings& s) { s.keyBindings[1] = 0x27; });
  // The lowest 32-bit value has no positive counterpart, so a check that negates it or takes its
  // absolute value would overflow.
  oneBad("the lowest key code", 17, INT32_MIN, [](Settings& s) { s.keyBindings[3] = 0x28; });
  // On and off options are normalised instead of reset: whatever is not zero becomes 1. The good
  // file has sound off, so a 1 here can only come from the bad value.
  oneBad("a byte option of 5 reads as on", 4, 5, [](Settings& s) { s.soundOn = 1; });
  oneBad("texture compression -2 reads as on", 11, -2, [](Settings& s) { s.textureCompression = 1; });
  // Nothing to fix in the expectation, because the good file already holds 1 and the 0 has to turn
  // into the same 1.
  oneBad("anisotropy 0 reads as 1", 12, 0, [](Settings&) {});

  // Ten bytes hold two whole values and half of a third. A file of the wrong length is not used in
  // part: everything comes from the base file.
  Bytes shortFile(goodBytes.begin(), goodBytes.begin() + 10);
  Bytes longFile = goodBytes;
  longFile.push_back(0);
  cases.push_back({"user file of 10 bytes", shortFile, baseBytes, baseSettings});
  cases.push_back({"user file of 93 bytes", longFile, baseBytes, baseSettings});
  cases.push_back({"empty user file", Bytes{}, baseBytes, baseSettings});
  cases.push_back({"no user file", std::nullopt, baseBytes, baseSettings});
  // One byte short of 92, so the base file is judged by the same length rule as the user's file.
  // Its zeros must not get through, and the built-in settings apply.
  cases.push_back({"no user file and a short base file", std::nullopt, Bytes(91, 0), Settings{}});
  cases.push_back({"neither file", std::nullopt, std::nullopt, Settings{}});
  return cases;
}

TEST_F(SaveFilesTest, LoadMenuSettingsValidatesFallsBackAndWritesBack) {
  for (const MenuLoadCase& c : MenuLoadCases()) {
    SCOPED_TRACE(c.name);
    // Removing the whole folder clears what the previous case wrote back. It also means that the
    // cases without a user file require the loader to create the folder itself.
    fs::remove_all(folders.user);
    fs::remove(folders.base / "menu.inf");
    if (c.user) {
      fs::create_directories(folders.user);
      WriteBytes(folders.user / "menu.inf", *c.user);
    }
    if (c.base) WriteBytes(folders.base / "menu.inf", *c.base);
    g_settings = Settings{};
    // Zero is no valid size, so the checks on width and height below pass only if the loader has
    // set both.
    g_settings.width = g_settings.height = 0;

    LoadMenuSettings();

    EXPECT_EQ(MenuBytes(g_settings), MenuBytes(c.expected));
    // Width and height are not among the stored values, so the byte comparison above cannot see
    // them.
    EXPECT_EQ(g_settings.width, c.expected.width);
    EXPECT_EQ(g_settings.height, c.expected.height);
    // Written back at once, so a bad or missing file is replaced by a valid one.
    EXPECT_EQ(ReadBytes(folders.user / "menu.inf"), MenuBytes(c.expected));
    if (c.base) {
      EXPECT_EQ(ReadBytes(folders.base / "menu.inf"), *c.base) << "the data folder is read only";
    }
  }
}

TEST_F(SaveFilesTest, ValidFilesRoundTripAndLeaveNoTemporaryFiles) {
  fs::create_directories(folders.user);
  const Bytes menu = MenuBytes(GoodSettings());
  const Bytes career = BytesOf(GoodCareer());
  WriteBytes(folders.user / "menu.inf", menu);
  WriteBytes(folders.user / "career.inf", career);

  LoadMenuSettings();
  LoadCareer();

  // Comparing bytes instead of fields also covers the padding and reserved parts.
  EXPECT_EQ(BytesOf(g_career), career);
  EXPECT_EQ(ReadBytes(folders.user / "menu.inf"), menu);
  EXPECT_EQ(ReadBytes(folders.user / "career.inf"), career);
  // The complete list of names is compared, so a temporary file left behind by either write-back
  // would appear as an extra entry.
  EXPECT_EQ(folders.UserFolderEntries(), (std::vector<std::string>{"career.inf", "menu.inf"}));
}

// Each case starts from index 3 and 4 samples with 8 samples pending. Without a restart the file
// keeps 3 and 4 even though the window is 1600 by 900. With one, that size is looked up and gives
// index 4. The unlisted 1234 by 567 leaves the index at 3, while the pending 8 samples are still
// stored.
struct RestartCase {
  const char* name;
  std::uint8_t restartNeeded;
  int width, height;
  std::int32_t expectedIndex, expectedAntiAliasing;
};

TEST_F(SaveFilesTest, SaveMenuSettingsStoresResolutionAndAntiAliasingOnlyForARestart) {
  const RestartCase cases[] = {
      {"no restart: the index and samples read at start", 0, 1600, 900, 3, 4},
      {"restart with a listed size", 1, 1600, 900, 4, 8},
      {"restart with a size not in the list", 1, 1234, 567, 3, 8},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_settings = GoodSettings();
    g_settings.width = c.width;
    g_settings.height = c.height;
    g_settings.pendingAntiAliasing = 8;
    g_restartNeeded = c.restartNeeded;

    ASSERT_TRUE(WriteMenuSettingsFile());

    const Bytes file = ReadBytes(folders.user / "menu.inf");
    ASSERT_EQ(file.size(), kMenuFileSize);
    EXPECT_EQ(ValueAt(file, 1), c.expectedIndex);
    EXPECT_EQ(ValueAt(file, 13), c.expectedAntiAliasing);
    // The running window keeps its size: nothing resets width and height after the write.
    EXPECT_EQ(g_settings.width, c.width);
    EXPECT_EQ(g_settings.height, c.height);
  }
}

// [SECTION] career.inf

struct CareerLoadCase {
  const char* name;
  std::optional<Bytes> user;
  std::optional<Bytes> base;
  CareerRecord expected;
};

std::vector<CareerLoadCase> CareerLoadCases() {
  const CareerRecord good = GoodCareer();
  const CareerRecord fresh = NewCareerRecord();
  CareerRecord baseCareer = NewCareerRecord();
  // The only difference from a new career, whose money is 10000, so it shows whether the base file
  // or the built-in record was used.
  baseCareer.money = 5.0f;
  const Bytes baseBytes = BytesOf(baseCareer);

  std::vector<CareerLoadCase> cases;
  // One bad field in an otherwise good career: only that field takes the new player's value.
  const auto oneBad = [&](const char* name, auto spoil, auto fix) {
    // The bad record and the expected one both start from the same good career. Since the whole
    // records are compared later, a repair that touched a second field would fail the case. Both
    // callbacks run right here, which is why the callers may capture their locals by reference.
    CareerRecord bad = good;
    spoil(bad);
    CareerRecord expected = good;
    fix(expected);
    cases.push_back({name, BytesOf(bad), baseBytes, expected});
  };
  cases.push_back({"valid file", BytesOf(good), baseBytes, good});
  // Only the length is reset. The letters of the name stay in the record, and the length is not
  // counted anew from them.
  oneBad("name length 200", [](CareerRecord& r) { r.nameLength = 200; }, [](CareerRecord& r) { r.nameLength = 0; });
  oneBad("name length -1", [](CareerRecord& r) { r.nameLength = -1; }, [](CareerRecord& r) { r.nameLength = 0; });
  // Nine letters fill the field up to where the terminator belongs. The repair puts a zero in the
  // ninth byte, which keeps ABCDEFGH, and leaves the stored length at 4.
  oneBad("name without a terminator", [](CareerRecord& r) { std::memcpy(r.name, "ABCDEFGHI", 9); },
         [](CareerRecord& r) { std::memcpy(r.name, "ABCDEFGH", 9); });
  oneBad("episode 7", [](CareerRecord& r) { r.selectedEpisode = 7; }, [](CareerRecord& r) { r.selectedEpisode = 0; });
  oneBad("race 0", [](CareerRecord& r) { r.selectedRace = 0; }, [](CareerRecord& r) { r.selectedRace = 1; });
  oneBad("race 5", [](CareerRecord& r) { r.selectedRace = 5; }, [](CareerRecord& r) { r.selectedRace = 1; });
  oneBad("highest open episode 9", [](CareerRecord& r) { r.highestOpenEpisode = 9; },
         [](CareerRecord& r) { r.highestOpenEpisode = 0; });
  oneBad("career car model 17", [](CareerRecord& r) { r.careerCarModel = 17; }, [](CareerRecord& r) { r.careerCarModel = 0; });
  // The career car is a street car: a police model would pick no name and no price in the market.
  oneBad("career car model 15", [](CareerRecord& r) { r.careerCarModel = 15; }, [](CareerRecord& r) { r.careerCarModel = 0; });
  oneBad("career car model 14 is kept", [](CareerRecord& r) { r.careerCarModel = 14; },
         [](CareerRecord& r) { r.careerCarModel = 14; });
  oneBad("career car model -1", [](CareerRecord& r) { r.careerCarModel = -1; }, [](CareerRecord& r) { r.careerCarModel = 0; });
  oneBad("quick-race car 15", [](CareerRecord& r) { r.quickRaceCar = 15; }, [](CareerRecord& r) { r.quickRaceCar = 0; });
  // Model 14 is the highest the career car may have and is already refused for the police car, so
  // the same number is valid in one field and not in the other.
  oneBad("police car 14", [](CareerRecord& r) { r.policeCarModel = 14; }, [](CareerRecord& r) { r.policeCarModel = 0; });
  oneBad("quick-race track 16", [](CareerRecord& r) { r.quickRaceTrack = 16; }, [](CareerRecord& r) { r.quickRaceTrack = 1; });
  oneBad("police-chase level 11", [](CareerRecord& r) { r.policeChaseLevel = 11; },
         [](CareerRecord& r) { r.policeChaseLevel = 1; });
  oneBad("no open police-chase level", [](CareerRecord& r) { r.openChaseLevels = 0; },
         [](CareerRecord& r) { r.openChaseLevels = 1; });
  oneBad("game mode 3", [](CareerRecord& r) { r.gameMode = 3; }, [](CareerRecord& r) { r.gameMode = 0; });
  oneBad("race type -1", [](CareerRecord& r) { r.raceType = -1; }, [](CareerRecord& r) { r.raceType = 0; });
  oneBad("best place 5", [](CareerRecord& r) { r.bestPlace[4] = 5; }, [](CareerRecord& r) { r.bestPlace[4] = 0; });
  oneBad("negative win count", [](CareerRecord& r) { r.wins[4] = -1; }, [](CareerRecord& r) { r.wins[4] = 0; });
  oneBad("race type 7 in the table", [](CareerRecord& r) { r.raceTypeBySlot[5] = 7; },
         [](CareerRecord& r) { r.raceTypeBySlot[5] = 1; });
  // Copies the first 28 entries only, at 4 bytes each. The last two slots are left as the file had
  // them.
  const auto freshTable = [fresh](CareerRecord& r) { std::memcpy(r.raceTypeBySlot, fresh.raceTypeBySlot, 28 * 4); };
  // Each entry is valid taken alone, so the table is rejected as a whole for being uniform. Slots
  // 28 and 29 keep the 3 that the file gave them.
  oneBad("race-type table all Chase",
         [](CareerRecord& r) { std::fill(std::begin(r.raceTypeBySlot), std::end(r.raceTypeBySlot), 3); },
         [&](CareerRecord& r) { freshTable(r), r.raceTypeBySlot[28] = r.raceTypeBySlot[29] = 3; });
  // Fifteen equal entries at the front are enough for all 28 to be restored, although the entries
  // after them are still good.
  oneBad("tracks 1 to 15 all Chase",
         [](CareerRecord& r) { std::fill(r.raceTypeBySlot, r.raceTypeBySlot + 15, 3); }, freshTable);
  // The career car's record: a field outside its range takes that of the new player's car.
  const CarConfig& newCar = fresh.careerCar;
  oneBad("career car speed 1.5", [](CareerRecord& r) { r.careerCar.speed = 1.5f; },
         [&](CareerRecord& r) { r.careerCar.speed = newCar.speed; });
  // Every ordered comparison with a NaN is false, so a check that only asks whether the value is
  // below or above a limit lets it through. The loader has to refuse it all the same.
  oneBad("career car handling not a number", [](CareerRecord& r) { r.careerCar.handling = std::nanf(""); },
         [&](CareerRecord& r) { r.careerCar.handling = newCar.handling; });
  oneBad("career car part 8", [](CareerRecord& r) { r.careerCar.partChoices[2] = 8; },
         [&](CareerRecord& r) { r.careerCar.partChoices[2] = newCar.partChoices[2]; });
  oneBad("career car style 121", [](CareerRecord& r) { r.careerCar.styleChoices[1] = 121; },
         [&](CareerRecord& r) { r.careerCar.styleChoices[1] = newCar.styleChoices[1]; });
  oneBad("career car paint below 0", [](CareerRecord& r) { r.careerCar.paint[0] = -0.25f; },
         [&](CareerRecord& r) { r.careerCar.paint[0] = newCar.paint[0]; });
  oneBad("career car tuning level -1", [](CareerRecord& r) { r.careerCar.tuningLevel = -1; },
         [](CareerRecord& r) { r.careerCar.tuningLevel = 0; });
  // The model inside the car's record is checked apart from careerCarModel, which stays at 9 here.
  oneBad("career car record's model 40", [](CareerRecord& r) { r.careerCar.model = 40; },
         [&](CareerRecord& r) { r.careerCar.model = newCar.model; });
  // The catalogue is the built-in one whatever the file holds; its tuning levels are the file's.
  oneBad("catalogue record with its own ratings and a tuning level of -2",
         [](CareerRecord& r) {
           // The speed and the part choice are overwritten by the built-in ones and need no entry
           // in the expectation. The tuning level is taken from the file, so it is checked: -2
           // becomes 0, not the 1 that the good career has for this car.
           r.catalogue[4].speed = 7.0f;
           r.catalogue[4].partChoices[0] = 99;
           r.catalogue[4].tuningLevel = -2;
         },
         [](CareerRecord& r) { r.catalogue[4].tuningLevel = 0; });
  // Each part of a record time is repaired alone: the minute and the 45 hundredths stay when the
  // seconds are refused.
  oneBad("record seconds 60", [](CareerRecord& r) { r.recordSeconds[4] = 60; },
         [](CareerRecord& r) { r.recordSeconds[4] = 0; });
  oneBad("record hundredths 100", [](CareerRecord& r) { r.recordHundredths[4] = 100; },
         [](CareerRecord& r) { r.recordHundredths[4] = 0; });
  oneBad("negative record minutes", [](CareerRecord& r) { r.recordMinutes[4] = -3; },
         [](CareerRecord& r) { r.recordMinutes[4] = 0; });
  oneBad("negative trap score", [](CareerRecord& r) { r.bestTrapScore[5] = -211; },
         [](CareerRecord& r) { r.bestTrapScore[5] = 0; });
  oneBad("money not a number", [](CareerRecord& r) { r.money = std::nanf(""); }, [](CareerRecord& r) { r.money = 10000.0f; });
  // Infinity passes any check against a lower bound, so the loader must also ask whether the
  // number is finite.
  oneBad("infinite rating", [](CareerRecord& r) { r.rating = INFINITY; }, [](CareerRecord& r) { r.rating = 0.0f; });
  oneBad("negative rating", [](CareerRecord& r) { r.rating = -3.0f; }, [](CareerRecord& r) { r.rating = 0.0f; });

  // A career file is exactly 2476 bytes. One byte less or more sends the loader to the base file,
  // even though the content is otherwise good.
  Bytes shortFile = BytesOf(good);
  shortFile.pop_back();
  Bytes longFile = BytesOf(good);
  longFile.push_back(0);
  cases.push_back({"user file of 2475 bytes", shortFile, baseBytes, baseCareer});
  cases.push_back({"user file of 2477 bytes", longFile, baseBytes, baseCareer});
  cases.push_back({"no user file", std::nullopt, baseBytes, baseCareer});
  cases.push_back({"no user file and a short base file", std::nullopt, Bytes(100, 0), fresh});
  cases.push_back({"neither file", std::nullopt, std::nullopt, fresh});
  return cases;
}

TEST_F(SaveFilesTest, LoadCareerValidatesFallsBackAndWritesBack) {
  for (const CareerLoadCase& c : CareerLoadCases()) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folders.user);
    fs::remove(folders.base / "career.inf");
    if (c.user) {
      fs::create_directories(folders.user);
      WriteBytes(folders.user / "career.inf", *c.user);
    }
    if (c.base) WriteBytes(folders.base / "career.inf", *c.base);
    // Fills the record with a pattern no case expects, so a field the loader forgets to set shows
    // up in the byte comparison.
    std::memset(&g_career, 0xEE, sizeof g_career);

    LoadCareer();

    EXPECT_EQ(BytesOf(g_career), BytesOf(c.expected));
    EXPECT_EQ(ReadBytes(folders.user / "career.inf"), BytesOf(c.expected));
  }
}

// [SECTION] failed writes

struct WriteFailureCase {
  const char* name;
  // Runs in the test process, before the snapshot is taken, so whatever it sets up counts as the
  // state to be preserved.
  std::function<void(ScratchSaveFolders&)> prepare;  // the files, before the writers run
  // Runs in the child only, so lowered limits, a changed user or a cleared environment end with
  // that process.
  std::function<bool()> restrict;                    // limits of the writing process; false: not possible
};

std::vector<WriteFailureCase> WriteFailureCases() {
  // The old files hold default values while the writers are given the good ones, so even a
  // complete overwrite changes the snapshot. The lambda is captured by copy below because the
  // cases outlive this function.
  const auto oldFiles = [](ScratchSaveFolders& f) {
    fs::create_directories(f.user);
    WriteBytes(f.user / "menu.inf", MenuBytes(Settings{}));
    WriteBytes(f.user / "career.inf", BytesOf(NewCareerRecord()));
  };
  const auto none = [] { return true; };
  return {
      {"the folder may not be written",
       [oldFiles](ScratchSaveFolders& f) {
         // The files have to be there before the write permission is taken away.
         oldFiles(f);
         // Others may look into the folders but not write: the writer runs as another user.
         fs::permissions(f.root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
         // Without write permission for the owner either, the case also works when the tests do
         // not run as root. The owner can still read, which the snapshot afterwards needs.
         fs::permissions(f.user, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
       },
       [] {
         if (geteuid() != 0) return true;
         // The group has to go first: once the user is no longer root, the process may not change
         // its group any more.
         return setgid(65534) == 0 && setuid(65534) == 0;  // root writes anywhere: become nobody
       }},
      {"the disk takes only part of a file", oldFiles,
       [] {
         // Going over the size limit raises this signal, which would end the child. With it
         // ignored the write call fails instead, and that is the error the writers have to handle.
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{};
         getrlimit(RLIMIT_FSIZE, &limit);
         // Both files are longer than 10 bytes, 92 and 2476, so each write breaks off partway.
         // Only the soft limit is lowered.
         limit.rlim_cur = 10;
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
       }},
      {"folders stand where the files go",
       [](ScratchSaveFolders& f) {
         for (const char* name : {"menu.inf", "career.inf"}) {
           fs::create_directories(f.user / name);
           // The file inside keeps the folder from being empty. An empty one could be deleted by a
           // plain remove call, and the snapshot would then be testing less.
           WriteBytes(f.user / name / "keep", Bytes{1, 2, 3});
         }
       },
       none},
      {"the Documents folder is a plain file",
       [](ScratchSaveFolders& f) {
         // With a file in its place, no folder can be created or opened below this path.
         fs::remove_all(f.documents);
         WriteBytes(f.documents, Bytes{'x'});
       },
       none},
      {"no Documents folder is known", oldFiles,
       [] { return unsetenv("XDG_DOCUMENTS_DIR") == 0 && unsetenv("HOME") == 0; }},
  };
}

TEST_F(SaveFilesTest, AFailedWriteKeepsTheOldFileAndReportsFailure) {
  for (const WriteFailureCase& c : WriteFailureCases()) {
    SCOPED_TRACE(c.name);
    // Works for a plain file as well as a folder, so the case that replaces Documents by a file
    // does not disturb the next one.
    fs::remove_all(folders.documents);
    fs::create_directories(folders.documents);
    c.prepare(folders);
    const auto before = Snapshot(folders.root);
    g_settings = GoodSettings();
    g_career = GoodCareer();

    // The limits are for the writing process only, so it runs in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Leaves with _exit, so the child neither flushes the test output a second time nor runs the
      // destructors and exit handlers meant for the parent. Code 100 lies outside the 0 to 3 that
      // the writers can produce.
      if (!c.restrict()) _exit(100);
      const int menuWritten = WriteMenuSettingsFile() ? 1 : 0;
      const int careerWritten = WriteCareerFile() ? 2 : 0;
      // Bit 1 stands for the menu file and bit 2 for the career file, so an exit code of 2 says
      // that only the career writer claimed success.
      _exit(menuWritten | careerWritten);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 100) << "the failure could not be arranged";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer reported success";
    EXPECT_EQ(Snapshot(folders.root), before) << "the old files changed or a temporary file was left";
    // Gives the owner full access again so that the next case can delete and rebuild the folders.
    // It must come after the snapshot, and the user folder is skipped where a plain file stands in
    // its path.
    fs::permissions(folders.root, fs::perms::owner_all);
    if (fs::is_directory(folders.user)) fs::permissions(folders.user, fs::perms::owner_all);
  }
}

// [SECTION] the fallback files under base/

// The committed fallback files are the game's own defaults. When the defaults change, the test
// writes the new bytes next to the test program and says how to put them in place.
TEST(FallbackSaveFiles, AreTheNewPlayersDefaults) {
  // On Linux this link names the running program, so the output folder does not depend on the
  // working directory. The committed files do: they are looked up under base/ relative to it.
  const fs::path outFolder = fs::read_symlink("/proc/self/exe").parent_path() / "expected-base";
  const std::pair<const char*, Bytes> files[] = {
      {"menu.inf", MenuBytes(Settings{})},
      {"career.inf", BytesOf(NewCareerRecord())},
  };
  for (const auto& [name, expected] : files) {
    const fs::path committed = fs::path("base") / name;
    if (ReadBytes(committed) == expected) continue;
    fs::create_directories(outFolder);
    WriteBytes(outFolder / name, expected);
    // Does not end the test, so when both files are out of date a single run writes both and
    // prints both commands.
    ADD_FAILURE() << committed << " differs from the game's defaults. The expected bytes are in "
                  << (outFolder / name) << "; after checking the change, refresh it with\n  cp "
                  << (outFolder / name) << " " << fs::absolute(committed);
  }
}

}  // namespace
