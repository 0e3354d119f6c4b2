/*
 * Tests the loaders and writers of the optics table, race paths, text files and glyph widths,
 * mostly by encoding known data and reading it back. Damaged input is made by altering a good
 * encoding or text, so each case fails for one known reason. Several loaders fill global tables,
 * so the tests first put known values there and then check what a failed load left behind.
 */
#include "core/data_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// [SECTION] optica.ini

void FillOptica(OpticaTable& t) {
  // Row, point and axis each take their own decimal digit, so swapped indices show up as wrong
  // values. All results are multiples of 0.5, which floats hold exactly, and none is zero.
  for (int r = 0; r < kOpticaRows; ++r)
    for (int p = 0; p < kOpticaPoints; ++p)
      for (int c = 0; c < 3; ++c) t[r][p][c] = static_cast<float>(100 * r + 10 * p + c) * 0.5f - 3.0f;
}

TEST(Optica, RoundTripInRowPointAxisOrder) {
  OpticaTable written;
  FillOptica(written);
  const Bytes file = EncodeOptica(written);
  // 864 bytes are 216 floats of 4 bytes.
  ASSERT_EQ(file.size(), 864u);
  float third;  // row 0, point 1, x is the fourth float
  std::memcpy(&third, &file[12], 4);
  EXPECT_EQ(third, written[0][1][0]);
  OpticaTable read = {};
  ASSERT_TRUE(DecodeOptica(file, read));
  EXPECT_EQ(std::memcmp(read, written, sizeof read), 0);
}

TEST(Optica, LoadsBaseFileAndAMissingOrShortFileChangesNothing) {
  ScratchFolder folder;
  OpticaTable written;
  FillOptica(written);
  std::memset(g_optica, 0, sizeof g_optica);
  EXPECT_FALSE(LoadOptica());  // no file: no crash, table as it was
  // The written table holds 432 * 0.5 - 3 = 213 here, so a zero shows that nothing was copied.
  EXPECT_EQ(g_optica[4][3][2], 0.0f);

  Bytes file = EncodeOptica(written);
  // With 863 bytes only the last float is incomplete, yet the whole load must be refused.
  file.pop_back();
  ScratchFolder::Write(kOpticaFile, file);
  EXPECT_FALSE(LoadOptica());
  EXPECT_EQ(g_optica[4][3][2], 0.0f);

  ASSERT_TRUE(WriteOptica(kOpticaFile, written));
  EXPECT_TRUE(LoadOptica());
  EXPECT_EQ(std::memcmp(g_optica, written, sizeof written), 0);
}

// [SECTION] Race paths

std::vector<PathPoint> Loop(int count) {
  std::vector<PathPoint> points(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    points[static_cast<std::size_t>(i)].position.Set(7.0f * i, 1.15f, -0.5f * i);
    // Four points get the kinds 1, 0, 5, 1.
    points[static_cast<std::size_t>(i)].kind = i % 3 == 0 ? 1 : (i == 2 ? 5 : 0);
  }
  return points;
}

TEST(RacePath, FourPointsRoundTripIntoTheTable) {
  ScratchFolder folder;
  std::filesystem::create_directories("base/world/races");
  const std::vector<PathPoint> points = Loop(4);
  ASSERT_TRUE(WriteRacePath(RacePathFile(7), points));
  // A 4-byte index of the last point, then 16 bytes a point: 68 bytes for four points.
  EXPECT_EQ(std::filesystem::file_size("base/world/races/7.ai"), 4u + 16u * 4u);

  ASSERT_TRUE(LoadRacePath(7));
  EXPECT_EQ(g_racePathLast, 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g_racePath[i].position[0], points[static_cast<std::size_t>(i)].position[0]);
    EXPECT_EQ(g_racePath[i].position[1], 1.15f);
    EXPECT_EQ(g_racePath[i].position[2], points[static_cast<std::size_t>(i)].position[2]);
    EXPECT_EQ(g_racePath[i].kind, points[static_cast<std::size_t>(i)].kind);  // every kind passes through
  }
}

TEST(RacePath, FullTableLoads) {
  ScratchFolder folder;
  std::filesystem::create_directories("base/world/races");
  ASSERT_TRUE(WriteRacePath(RacePathFile(30), Loop(kRacePathCapacity)));
  ASSERT_TRUE(LoadRacePath(30));
  // The table's last usable index; one more point is refused in the bad-file cases below.
  EXPECT_EQ(g_racePathLast, 999);
  EXPECT_EQ(g_racePath[999].position[0], 7.0f * 999);
}

TEST(RacePath, BadFilesGiveTheOnePointPathAtTheOrigin) {
  const Bytes good = EncodeRacePath(Loop(4));
  // Overwrites the leading last-point index, which is 3 in the good file, and leaves the points as
  // they are.
  const auto withLast = [&](std::int32_t last) {
    Bytes f = good;
    std::memcpy(f.data(), &last, 4);
    return f;
  };
  struct Case {
    const char* what;
    Bytes file;
  };
  // The index is one less than the number of points: 4 promises five points where four are stored,
  // -1 promises none, and 1000 promises 1001, one more than the table holds.
  const Case cases[] = {
      {"empty", {}},
      {"inside the count", Bytes(good.begin(), good.begin() + 3)},
      {"one byte short", Bytes(good.begin(), good.end() - 1)},
      {"a point short", withLast(4)},
      {"no points", withLast(-1)},
      {"most negative", withLast(INT32_MIN)},
      {"past the table", withLast(1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with two points so that the empty result proves the decoder cleared them.
    std::vector<PathPoint> points = Loop(2);
    EXPECT_FALSE(DecodeRacePath(c.file, &points));
    EXPECT_TRUE(points.empty());

    ScratchFolder folder;
    ScratchFolder::Write(RacePathFile(1), good);
    ASSERT_TRUE(LoadRacePath(1));  // a path from before must not survive
    ScratchFolder::Write(RacePathFile(1), c.file);
    EXPECT_FALSE(LoadRacePath(1));
    EXPECT_EQ(g_racePathLast, 0);
    EXPECT_EQ(g_racePath[0].position[0], 0.0f);
    // The good path had x = 21 here and kind 1 at point 0, so these zeros show that the old points
    // are wiped, not just the last index reset.
    EXPECT_EQ(g_racePath[3].position[0], 0.0f);
    EXPECT_EQ(g_racePath[0].kind, 0);
  }
}

TEST(RacePath, MissingFileAndRaceNumbersOutsideTheRange) {
  ScratchFolder folder;
  // Files 0 and 31 exist and are valid, so only the range check can reject those numbers. Race 2
  // is within the range but has no file.
  ScratchFolder::Write("base/world/races/0.ai", EncodeRacePath(Loop(4)));
  ScratchFolder::Write("base/world/races/31.ai", EncodeRacePath(Loop(4)));
  for (int race : {0, 31, -5, 2}) {
    SCOPED_TRACE(race);
    EXPECT_FALSE(LoadRacePath(race));
    EXPECT_EQ(g_racePathLast, 0);
  }
}

TEST(RacePath, EncoderTakesOneToAThousandPoints) {
  // An empty result is the encoder's refusal, since even a single point takes 4 + 16 = 20 bytes.
  EXPECT_TRUE(EncodeRacePath({}).empty());
  EXPECT_TRUE(EncodeRacePath(Loop(1001)).empty());
  EXPECT_EQ(EncodeRacePath(Loop(1)).size(), 20u);
}

// [SECTION] Text files

TEST(TextFile, WholeTextWhateverTheLines) {
  ScratchFolder folder;
  const std::string longLine(300, 'q');
  struct Case {
    const char* what;
    std::string file;
    std::string text;
  };
  // The explicit length of 5 in the zero-character case keeps the bytes after the zero in the
  // file; a plain literal would end at "ab" before it was written.
  const Case cases[] = {
      {"three lines and a final new-line", "void main()\n{\n}\n", "void main()\n{\n}\n"},
      {"no final new-line", "a\nb", "a\nb"},
      {"a line longer than 127 characters", longLine + "\nend\n", longLine + "\nend\n"},
      {"CR LF line ends", "a\r\nb\r\n", "a\nb\n"},
      {"a lone CR stays", "a\rb", "a\rb"},
      {"a zero character ends the text", std::string("ab\0cd", 5), "ab"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder::Write("shader.glsl", c.file);
    const std::unique_ptr<char[]> text = ReadTextFile("shader.glsl");
    // An empty file must still give a text, of length zero; null is kept for a missing file or a
    // null name.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text.get()), c.text);
  }
  EXPECT_EQ(ReadTextFile("missing.glsl"), nullptr);
  EXPECT_EQ(ReadTextFile(nullptr), nullptr);
}

// [SECTION] Glyph widths

void FillWidths(FontWidths& w) {
  // Most of these values have no short decimal form, so the bitwise comparison after a round trip
  // fails if the formatter writes too few digits.
  for (int i = 0; i < kFontGlyphCount; ++i) w[i] = 0.1f + 0.003f * static_cast<float>(i);
}

std::string Numbers(int count, const char* between = "") {
  std::string text;
  // The extra text follows every number, the last one included: two numbers with ";\n" give
  // "0.5\n;\n1.5\n;\n".
  for (int i = 0; i < count; ++i) text += std::to_string(i) + ".5\n" + between;
  return text;
}

TEST(FontWidths, FormattedTableReadsBackExactly) {
  FontWidths written;
  FillWidths(written);
  FontWidths read = {};
  ASSERT_TRUE(ParseFontWidths(FormatFontWidths(written), read));
  EXPECT_EQ(std::memcmp(read, written, sizeof read), 0);
}

TEST(FontWidths, CommentsAndTheRestOfEachLine) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    float entry0, entry1, entry255;
  };
  // Each line that is not blank or a comment supplies one entry. After "0.25 0.75" the second word
  // is dropped, so Numbers(255) fills entries 1 to 255 and the last is 254.5. A word that is no
  // number still uses up its entry.
  const Case cases[] = {
      {"one number a line", Numbers(256), true, 0.5f, 1.5f, 255.5f},
      {"comment lines between the numbers", "; widths\n" + Numbers(256, ";x y z\n   ;\n"), true, 0.5f, 1.5f, 255.5f},
      {"rest of a line skipped", "0.25 0.75 ; two words\n" + Numbers(255), true, 0.25f, 0.5f, 254.5f},
      {"no final new-line", Numbers(255) + "9", true, 0.5f, 1.5f, 9.0f},
      {"not a number reads as 0", "abc\n" + Numbers(255), true, 0.0f, 0.5f, 254.5f},
      {"fewer than 256 numbers", Numbers(255), false, 0, 0, 0},
      {"ends in a comment", Numbers(255) + "; last\n", false, 0, 0, 0},
      {"empty", "", false, 0, 0, 0},
      {"blank", "  \n\n\t ", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontWidths w;
    // No case contains -1, so finding it after a failed parse shows that the numbers read before
    // the failure were not stored.
    for (float& v : w) v = -1.0f;
    EXPECT_EQ(ParseFontWidths(c.text, w), c.ok);
    EXPECT_EQ(w[0], c.ok ? c.entry0 : -1.0f);
    EXPECT_EQ(w[1], c.ok ? c.entry1 : -1.0f);
    EXPECT_EQ(w[255], c.ok ? c.entry255 : -1.0f);
  }
}

TEST(FontWidths, LoadFillsTheTableOfTheFont) {
  ScratchFolder folder;
  FontWidths written;
  FillWidths(written);
  std::filesystem::create_directories("base");
  ASSERT_TRUE(WriteFontWidths("base/font2.ini", written));
  std::memset(g_fontWidths1, 0, sizeof g_fontWidths1);
  std::memset(g_fontWidths2, 0, sizeof g_fontWidths2);
  LoadFontWidths("base/font2.ini", 2);
  EXPECT_EQ(std::memcmp(g_fontWidths2, written, sizeof written), 0);
  // Entry 65 of the written table is about 0.295, so a zero means that font 1 was not filled by
  // mistake.
  EXPECT_EQ(g_fontWidths1[65], 0.0f);

  // An unknown font number, a missing file and a file with 100 of the 256 numbers must each leave
  // both tables as they were.
  LoadFontWidths("base/font2.ini", 3);  // no such font
  LoadFontWidths("base/missing.ini", 1);
  ScratchFolder::Write("base/short.ini", Numbers(100));
  LoadFontWidths("base/short.ini", 2);
  EXPECT_EQ(g_fontWidths1[65], 0.0f);
  EXPECT_EQ(std::memcmp(g_fontWidths2, written, sizeof written), 0);
}

}  // namespace
