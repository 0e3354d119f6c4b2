/*
 * Checks how quadtree leaves map to world squares, and how cells full of triangles are encoded to
 * bytes, decoded and read from disk. The leaf tests go from index to centre and back through
 * column and row. The file tests share one small two-cell fixture: it is encoded, then decoded
 * intact or after a few bytes are changed, with group counts passed in separately because decoding
 * depends on them. A refused decode must also leave the output vector empty.
 */
#include "core/world_quadtree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/sbm_model.h"
#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(QuadLeaves, FirstFourLeavesAndTheirCorner) {
  struct Case {
    int leaf;
    float x, z;
  } cases[] = {{0, -1453.125f, -1453.125f}, {1, -1453.125f, -1359.375f}, {2, -1359.375f, -1359.375f},
               {3, -1359.375f, -1453.125f}, {1023, 1453.125f, -1453.125f}};
  for (const Case& c : cases) {
    float x = 0, z = 0;
    QuadLeafCentre(c.leaf, &x, &z);
    EXPECT_FLOAT_EQ(x, c.x) << c.leaf;
    EXPECT_FLOAT_EQ(z, c.z) << c.leaf;
  }
}

TEST(QuadLeaves, ColumnAndRowNumberEveryLeafOnce) {
  // A set drops duplicates, so reaching the full cell count with every index in range proves that
  // no leaf is repeated or skipped.
  std::set<int> seen;
  for (int column = 0; column < kQuadCellsPerSide; ++column)
    for (int row = 0; row < kQuadCellsPerSide; ++row) {
      const int leaf = QuadLeafIndex(column, row);
      ASSERT_TRUE(leaf >= 0 && leaf < kQuadCellCount);
      seen.insert(leaf);
      float x = 0, z = 0;
      QuadLeafCentre(leaf, &x, &z);
      EXPECT_EQ(QuadColumnOf(x), column);
      EXPECT_EQ(QuadColumnOf(z), row);
    }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kQuadCellCount));
  // Half-open squares, clamped at the edges of the world.
  EXPECT_EQ(QuadColumnOf(-1500.0f), 0);
  // A shared edge belongs to the higher square: -1406.25 is column 1, not 0.
  EXPECT_EQ(QuadColumnOf(-1500.0f + 93.75f), 1);
  EXPECT_EQ(QuadColumnOf(1500.0f), kQuadCellsPerSide - 1);
  EXPECT_EQ(QuadColumnOf(-4000.0f), 0);
}

// Fills the 42 floats with consecutive values in file order, 14 per corner, so Numbered(1) holds 1
// to 42 and a misplaced field shows up as a wrong number.
CellTriangle Numbered(float base) {
  CellTriangle t;
  float v = base;
  for (int c = 0; c < 3; ++c) {
    for (float& f : t.normals[c]) f = v++;
    for (float& f : t.tangents[c]) f = v++;
    for (float& f : t.binormals[c]) f = v++;
    t.s[c] = v++;
    t.t[c] = v++;
    for (float& f : t.positions[c]) f = v++;
  }
  return t;
}

// Two cells; groups per layer 2, 1, 0, 1, 3; three triangles in all.
const WorldGroupCounts kGroups = {2, 1, 0, 1, 3};
std::vector<QuadCell> SmallCells() {
  std::vector<QuadCell> cells(2);
  for (int i = 0; i < 2; ++i) {
    QuadLeafCentre(i, &cells[i].centreX, &cells[i].centreZ);
    cells[i].halfSize = kQuadLeafHalfSize;
    // Every group gets a list, even one without triangles, since the file stores a triangle count
    // for each.
    for (int m = 0; m < kWorldLayerCount; ++m) cells[i].lists[m].resize(kGroups[m]);
  }
  cells[0].lists[0][1].triangles = {Numbered(1), Numbered(100)};
  cells[1].lists[4][2].triangles = {Numbered(500)};
  return cells;
}

// Compares bit for bit, with no tolerance: the round trip must not alter a float.
bool SameTriangle(const CellTriangle& a, const CellTriangle& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(QuadCellFile, RoundTripInCornerLayoutAndSize) {
  const Bytes bytes = EncodeQuadCells(SmallCells());
  ASSERT_EQ(bytes.size(), QuadFileSize(2, kGroups, 3));
  std::int32_t last = 0;
  std::memcpy(&last, bytes.data(), 4);
  // The head holds the last cell index, not the number of cells, so two cells give 1.
  EXPECT_EQ(last, 1);
  // The first corner of the first triangle: normal, tangent, binormal, s, t, position in order.
  float corner[14];
  // This comes to 32. Group 0 has no triangles, so group 1's count follows its own directly.
  const std::size_t at = 4 + 16 + 4 + 4 + 4;  // head, cell 0's centre, layer 0's count, group 0 (n = 0), group 1's n
  std::memcpy(corner, bytes.data() + at, sizeof corner);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(corner[i], static_cast<float>(1 + i));

  std::vector<QuadCell> cells;
  ASSERT_TRUE(DecodeQuadCells(bytes, kGroups, &cells));
  // Decoding fills the whole grid even though the file describes two cells.
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kQuadCellCount));
  ASSERT_EQ(cells[0].lists[0][1].triangles.size(), 2u);
  EXPECT_TRUE(SameTriangle(cells[0].lists[0][1].triangles[1], Numbered(100)));
  EXPECT_TRUE(SameTriangle(cells[1].lists[4][2].triangles[0], Numbered(500)));
  EXPECT_FLOAT_EQ(cells[1].centreZ, -1359.375f);
  // Cells past the file's last index are empty, with their own centres and group lists.
  EXPECT_FLOAT_EQ(cells[3].centreX, -1359.375f);
  EXPECT_EQ(cells[3].lists[4].size(), 3u);
  EXPECT_TRUE(cells[3].lists[4][0].triangles.empty());
}

TEST(QuadCellFile, TheLoadedModelDecidesHowManyGroupRecordsFollow) {
  // The group-count word of a block is not believed: the model's count is.
  Bytes bytes = EncodeQuadCells(SmallCells());
  const std::int32_t wrong = 9;
  // Byte 20 is the group count of layer 0 in cell 0.
  std::memcpy(bytes.data() + 4 + 16, &wrong, 4);
  std::vector<QuadCell> cells;
  EXPECT_TRUE(DecodeQuadCells(bytes, kGroups, &cells));
  EXPECT_EQ(cells[0].lists[0].size(), 2u);
}

TEST(QuadCellFile, FilesOutOfStepWithTheModelsGiveNoCells) {
  const Bytes good = EncodeQuadCells(SmallCells());
  // Returns a copy with one 32-bit word overwritten, leaving the good bytes intact for the other
  // cases.
  auto with = [&](std::size_t at, std::int32_t value) {
    Bytes b = good;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  const std::size_t firstCount = 4 + 16 + 4;  // layer 0, group 0's n
  // Each case pairs a damaged file with the right counts, or the good file with wrong counts. One
  // group more or fewer shifts where each following count is read, so the file no longer fits.
  struct Case {
    const char* what;
    Bytes file;
    WorldGroupCounts groups;
  } cases[] = {
      {"empty", {}, kGroups},
      {"cut in the head", Bytes(good.begin(), good.begin() + 3), kGroups},
      {"cut in a triangle", Bytes(good.begin(), good.end() - 100), kGroups},
      {"cut after a cell's centre", Bytes(good.begin(), good.begin() + 20), kGroups},
      {"one byte too many", [&] { Bytes b = good; b.push_back(0); return b; }(), kGroups},
      {"last index 1024", with(0, 1024), kGroups},
      {"last index -1", with(0, -1), kGroups},
      {"more cells than the file holds", with(0, 5), kGroups},
      {"negative triangle count", with(firstCount, -1), kGroups},
      {"triangle count beyond the file", with(firstCount, 0x7fffffff), kGroups},
      {"a model with one group more", good, {2, 2, 0, 1, 3}},
      {"a model with one group fewer", good, {2, 1, 0, 1, 2}},
      {"a model that failed to load", good, {0, 1, 0, 1, 3}},
      {"a negative group count", good, {2, 1, -1, 1, 3}},
  };
  for (const Case& c : cases) {
    // Starts with three cells, so the emptiness check fails if a refused decode leaves old
    // contents behind.
    std::vector<QuadCell> cells(3);
    EXPECT_FALSE(DecodeQuadCells(c.file, c.groups, &cells)) << c.what;
    EXPECT_TRUE(cells.empty()) << c.what;
  }
}

TEST(QuadCellFile, ReadsTheFileOnDiskWithTheModelsGroupCounts) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteQuadCells("qt.qt", SmallCells()));
  SbmModel models[kWorldLayerCount];
  // Only the number of groups matters here; the groups themselves stay default.
  for (int m = 0; m < kWorldLayerCount; ++m) models[m].groups.resize(kGroups[m]);
  const WorldGroupCounts counts =
      GroupCountsOf({&models[0], &models[1], &models[2], &models[3], &models[4]});
  EXPECT_EQ(counts, kGroups);
  std::vector<QuadCell> cells;
  EXPECT_TRUE(ReadQuadCells("qt.qt", counts, &cells));
  EXPECT_EQ(cells.size(), static_cast<std::size_t>(kQuadCellCount));
  // The vector still holds the full grid from the read above, so this also shows that a missing
  // file clears it.
  EXPECT_FALSE(ReadQuadCells("missing.qt", counts, &cells));
  EXPECT_TRUE(cells.empty());
  // A null model counts as zero groups.
  EXPECT_EQ(GroupCountsOf({nullptr, nullptr, nullptr, nullptr, nullptr}), (WorldGroupCounts{}));
}

}  // namespace
