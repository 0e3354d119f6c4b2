// The career record's new-career values and ResetCareer.
#include "race/career.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/scratch_save_folders.h"

namespace {

// Copying with memcpy allows a read at any offset without alignment trouble. The caller must keep
// offset + sizeof(T) within the bytes, as nothing checks it.
template <class T>
T At(const Bytes& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The new player's career, read back by file offset.
TEST(NewCareerRecord, HoldsTheNewCareerValuesAtTheirOffsets) {
  const Bytes b = BytesOf(NewCareerRecord());
  ASSERT_EQ(b.size(), 2476u);

  // Catalogue record 0 as the career car, and the built-in catalogue with tuning level 0.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 72), Bytes(b.begin() + 72, b.begin() + 144));
  const float car0Floats[] = {0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At<float>(b, 4 * i), car0Floats[i]);
  const std::int32_t car0Choices[] = {1, 1, 1, 0, 2, 7, 7, 32};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(At<std::int32_t>(b, 12 + 4 * i), car0Choices[i]);
  EXPECT_EQ(At<float>(b, 52), 0.558f);
  for (int record = 0; record < 18; ++record) {
    // Records of 72 bytes follow the career car, which takes the first 72. Record 17 therefore
    // starts at 1296 and the catalogue ends at 1368, where the next fields begin.
    const std::size_t at = 72 + 72 * static_cast<std::size_t>(record);
    EXPECT_EQ(At<std::int32_t>(b, at + 56), record) << "extra choice of record " << record;
    EXPECT_EQ(At<std::int32_t>(b, at + 60), 0) << "reserved word of record " << record;
    EXPECT_EQ(At<std::int32_t>(b, at + 64), 0) << "tuning level of record " << record;
    EXPECT_EQ(At<std::int32_t>(b, at + 68), record) << "model of record " << record;
  }
  EXPECT_EQ(At<float>(b, 72 + 72 * 17 + 4), 0.75f);  // record 17's speed

  const std::pair<std::size_t, std::int32_t> words[] = {
      {1368, 0}, {1372, 0}, {1380, 0}, {1384, 16}, {1388, 1}, {1392, 0}, {1396, 0}, {2380, 0},
      {2384, 0}, {2388, 1}, {2392, 1}, {2396, 1}, {2400, 1}, {2404, 0}, {2468, 1}, {2472, 0}};
  for (const auto& [offset, value] : words) EXPECT_EQ(At<std::int32_t>(b, offset), value) << "offset " << offset;
  EXPECT_EQ(b[1376], 1) << "first start";
  for (std::size_t i = 1377; i < 1380; ++i) EXPECT_EQ(b[i], 0);
  for (std::size_t i = 1400; i < 2240; ++i) ASSERT_EQ(b[i], 0) << "progress tables at " << i;
  // The types repeat 0, 1, 2, 3 over the first 28 entries; the last two stay 0. The message counts
  // slots from 1, so entry 28 is reported as slot 29.
  for (int entry = 0; entry < 30; ++entry)
    EXPECT_EQ(At<std::int32_t>(b, 2240 + 4 * static_cast<std::size_t>(entry)), entry < 28 ? entry % 4 : 0)
        << "race type of slot " << entry + 1;
  EXPECT_EQ(At<float>(b, 2360), 0.0f);
  EXPECT_EQ(At<float>(b, 2364), 10000.0f);
  EXPECT_EQ(Bytes(b.begin() + 2368, b.begin() + 2380), (Bytes{'P', 'l', 'a', 'y', 'e', 'r', 0, 0, 0, 0, 0, 0}));
  for (std::size_t i = 2408; i < 2468; ++i) EXPECT_EQ(b[i], 0);
}

TEST(ResetCareer, WritesTheNewCareerValuesKeepsTheRestAndSaves) {
  // ResetCareer also saves, and the test reads the file back from here, so the folders must exist
  // before the call and last until that read.
  ScratchSaveFolders folders;
  // A filler unlike the new-career values makes a byte the reset misses, or wrongly overwrites,
  // show up in the comparison below.
  std::memset(&g_career, 0xA5, sizeof g_career);
  // Entry 28 lies at 2240 + 4 * 28 = 2352, in a kept range, so this 2 must survive although a new
  // career has 0 there.
  g_career.raceTypeBySlot[28] = 2;
  g_career.careerCarModel = 9;
  // Nine bytes are four letters, four zeros and the literal's own terminator. They fill 2368 to
  // 2376 and leave the padding from 2377 at 0xA5.
  std::memcpy(g_career.name, "Kira\0\0\0\0", 9);
  const Bytes before = BytesOf(g_career);

  ResetCareer();

  const Bytes after = BytesOf(g_career);
  const Bytes fresh = BytesOf(NewCareerRecord());
  // Left as they were: the career car, the catalogue, raceType, firstStart and its padding,
  // race-type entries 28 and 29, the name's padding and the 60 reserved bytes.
  const auto kept = [](std::size_t i) {
    return i < 1368 || (i >= 1372 && i < 1380) || (i >= 2352 && i < 2360) || (i >= 2377 && i < 2380) ||
           (i >= 2408 && i < 2468);
  };
  for (std::size_t i = 0; i < after.size(); ++i) {
    // ASSERT stops at the first wrong byte instead of reporting up to 2476 of them.
    if (kept(i)) ASSERT_EQ(after[i], before[i]) << "byte " << i << " should be kept";
    else ASSERT_EQ(after[i], fresh[i]) << "byte " << i << " should hold the new-career value";
  }
  EXPECT_STREQ(g_career.name, "Player");
  EXPECT_EQ(g_career.careerCarModel, 0);
  // The file must match the whole record in memory, kept bytes included, not a fresh career.
  EXPECT_EQ(ReadBytes(folders.user / "career.inf"), after);
  // g_career is global, so the filler must not reach later tests.
  g_career = CareerRecord{};
}

}  // namespace
