// The tree over the world cells: its leaves, the street objects of each cell, the plane test and
// the visible-cell query.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/vector_math.h"
#include "core/world_models.h"
#include "core/world_quadtree.h"
#include "support/fixture_world.h"
#include "support/frustum_planes.h"
#include "support/scratch_folder.h"

namespace {

// Gathers the leaves depth first in child order, so a leaf's position in the result can be
// compared with its number. The pointers lead into the tree and hold only while it lives.
std::vector<const QuadNode*> Leaves(const QuadNode& node) {
  if (node.isLeaf) return {&node};
  std::vector<const QuadNode*> all;
  for (const QuadNode* child : node.children) {
    const auto below = Leaves(*child);
    all.insert(all.end(), below.begin(), below.end());
  }
  return all;
}

TEST(QuadTree, LeavesAreNumberedInTheCellFilesOrder) {
  QuadNode root(0, 0, 0, kQuadHalfSize);
  root.Subdivide(kQuadDepth);
  // Starts at -1 because the counter ends on the last number given, not on the number of leaves.
  std::int32_t counter = -1;
  root.NumberLeaves(counter);
  EXPECT_EQ(counter, kQuadCellCount - 1);
  const auto leaves = Leaves(root);
  ASSERT_EQ(leaves.size(), static_cast<std::size_t>(kQuadCellCount));
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    const QuadNode& leaf = *leaves[i];
    ASSERT_EQ(leaf.leafIndex, static_cast<std::int32_t>(i));
    float x = 0, z = 0;
    QuadLeafCentre(leaf.leafIndex, &x, &z);
    EXPECT_FLOAT_EQ(leaf.centreX, x) << i;
    EXPECT_FLOAT_EQ(leaf.centreZ, z) << i;
    EXPECT_EQ(leaf.centreY, 0.0f);
    EXPECT_FLOAT_EQ(leaf.halfSize, kQuadLeafHalfSize);
  }
  // Fixed numbers check the layout apart from QuadLeafCentre. Cells are 93.75 wide, so the first
  // centre is -1500 + 46.875 = -1453.125, and leaf 1 lies one cell further along z at -1359.375.
  EXPECT_FLOAT_EQ(leaves[0]->centreX, -1453.125f);
  EXPECT_FLOAT_EQ(leaves[1]->centreZ, -1359.375f);
}

// A box around the origin (half-size 10) against a single plane; the other five see everything.
bool SeenBy(float a, float b, float c, float d) {
  // A plane sees a point when a x + b y + c z + d is above 0. The other planes pass every point,
  // so the result depends on the one under test.
  QuadNode node(0, 0, 0, 10);
  FrustumPlanes planes = {};
  for (auto& p : planes) p[3] = 1.0f;  // 0 x + 1 > 0 everywhere
  planes[2][0] = a;
  planes[2][1] = b;
  planes[2][2] = c;
  planes[2][3] = d;
  return node.BoxInFrustum(planes);
}

TEST(QuadTree, OnlyABoxWhollyBehindOnePlaneIsDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The box spans -10 to 10 in x and z but -20 to 250 in y, whatever its half-size. With d = -10
  // the farthest corner gives 10 - 10 = 0, which is not above 0, so the box is dropped. At height
  // 250 the plane with -249 leaves 1 and the one with -251 leaves -1. Comparisons with a NaN are
  // false, so no corner counts as in front.
  struct Case {
    const char* what;
    float plane[4];
    bool seen;
  } cases[] = {
      {"wholly in front", {1, 0, 0, 20}, true},
      {"straddling", {1, 0, 0, 0}, true},
      {"one corner just in front", {1, 0, 0, 9.99f}, true},
      {"wholly behind", {1, 0, 0, -20}, false},
      {"touching from behind: 0 counts as behind", {1, 0, 0, -10}, false},
      {"the box reaches 250 up", {0, 1, 0, -249}, true},
      {"but not 251", {0, 1, 0, -251}, false},
      {"and 20 down", {0, -1, 0, -19}, true},
      {"not a number", {nan, 0, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SeenBy(c.plane[0], c.plane[1], c.plane[2], c.plane[3]), c.seen) << c.what;
}

// The tree as the world load builds it, over the fixture's cell file.
class BuiltTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::WriteFixtureData(false);
    // The group counts have to match those in the cell file, or the file is rejected as a whole.
    for (int l = 0; l < kWorldLayerCount; ++l) models_[l].groups.resize(fixture::kWorldGroups[l]);
    // The order of these calls gives the street objects their numbers, 0 to 3, which the tests
    // pass to CellsOf.
    placement_.TriangleAt(0, 10, 0, 12);          // one cell
    placement_.TriangleAt(4, 0, 0, 20);           // on the border x = 0: two cells
    placement_.TriangleAt(4, 93.75f, 0, 93.75f);  // on a corner: four cells
    placement_.TriangleAt(30, 5, 0, 5);           // a group past the kinds stands for nothing
    // root_ is constructed with size zero and gets its real extent from Build.
    EXPECT_TRUE(root_.Build(kQuadDepth, Models(), &placement_.Model(), cells_));
  }
  WorldLayerModels Models() const {
    return {&models_[0], &models_[1], &models_[2], &models_[3], &models_[4]};
  }
  // The cells that list street object n.
  std::vector<int> CellsOf(std::int32_t n) const {
    std::vector<int> found;
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (std::count(cells_[i].objectIndices.begin(), cells_[i].objectIndices.end(), n)) found.push_back(static_cast<int>(i));
    return found;
  }

  ScratchFolder scratch_;
  SbmModel models_[kWorldLayerCount];
  fixture::ModelMaker placement_;
  QuadNode root_{0, 0, 0, 0};
  std::vector<QuadCell> cells_;
};

TEST_F(BuiltTree, EachCellListsTheStreetObjectsStandingInItBordersIncluded) {
  ASSERT_EQ(cells_.size(), static_cast<std::size_t>(kQuadCellCount));
  // Column 16 covers 0 to 93.75, so the object at (10, 12) stands in cell (16, 16) alone.
  EXPECT_EQ(CellsOf(0), std::vector<int>{QuadLeafIndex(16, 16)});
  std::vector<int> border = {QuadLeafIndex(15, 16), QuadLeafIndex(16, 16)};
  // CellsOf returns ascending cell numbers, so the expected pair is sorted to match.
  std::sort(border.begin(), border.end());
  EXPECT_EQ(CellsOf(1), border);
  EXPECT_EQ(CellsOf(2).size(), 4u);
  EXPECT_TRUE(CellsOf(3).empty());
  // The triangles came from the file.
  const int roadCell = QuadLeafIndex(QuadColumnOf(0.5f), QuadColumnOf(-0.5f));
  EXPECT_FALSE(cells_[static_cast<std::size_t>(roadCell)].lists[0][1].triangles.empty());
}

TEST_F(BuiltTree, ACellFileOutOfStepLeavesEmptyCellsButKeepsTheStreetObjects) {
  // The road model loses a group: the file no longer matches and nothing of it is believed.
  models_[0].groups.resize(1);
  std::vector<QuadCell> cells;
  // A false result still leaves a complete set of cells. Centres and street objects do not come
  // from the file, so both survive its rejection.
  EXPECT_FALSE(root_.ReadCells(Models(), &placement_.Model(), cells));
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kQuadCellCount));
  for (const QuadCell& cell : cells) {
    // The lists are sized by the model's groups, now one for the road, and not by the file.
    ASSERT_EQ(cell.lists[0].size(), 1u);
    for (const auto& layer : cell.lists)
      for (const TriangleList& list : layer) ASSERT_TRUE(list.triangles.empty());
  }
  EXPECT_FLOAT_EQ(cells[1].centreZ, -1359.375f);
  // Object 0 stands inside this cell, object 1 on its x = 0 border and object 2 on its far corner
  // at (93.75, 93.75).
  EXPECT_EQ(cells[static_cast<std::size_t>(QuadLeafIndex(16, 16))].objectIndices, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_FALSE(root_.ReadCells(Models(), nullptr, cells, "base/world/models/missing.qt"));
}

TEST_F(BuiltTree, AViewOfTheWholeCityYieldsEveryCellInLeafOrder) {
  FrustumPlanes all = {};
  for (auto& p : all) p[3] = 1.0f;
  VisibleList list;
  // CollectVisible appends to the list, so the caller sets the count to 0 before each query.
  list.count = 0;
  root_.CollectVisible(all, list);
  ASSERT_EQ(list.count, kQuadCellCount);
  for (int i = 0; i < kQuadCellCount; ++i) ASSERT_EQ(list.cells[i], static_cast<std::uint32_t>(i));
  // A caller that forgets to reset the count cannot run past the list.
  root_.CollectVisible(all, list);
  EXPECT_EQ(list.count, kQuadCellCount);
}

TEST_F(BuiltTree, AViewDownTheStreetSeesTheCellsAlongItAndNoneBehind) {
  const Vector3 eye(-400, 1.6f, -0.5f), ahead(0, 1.6f, -0.5f);
  FrustumPlanes planes;
  frustum_test::PlanesFor(eye, ahead, 65.0f, 4.0f / 3.0f, 1.0f, 500.0f, planes);
  VisibleList list;
  list.count = 0;
  root_.CollectVisible(planes, list);
  // Copied and sorted because the checks below use a binary search.
  std::vector<int> seen(list.cells, list.cells + list.count);
  std::sort(seen.begin(), seen.end());
  // Every cell the street runs through from the eye to 450 ahead.
  for (float x = -399.0f; x < 50.0f; x += 5.0f) {
    // The samples are 5 apart and a cell is 93.75 wide, so no cell along the street is skipped.
    const int cell = QuadLeafIndex(QuadColumnOf(x), QuadColumnOf(-0.5f));
    EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), cell)) << "street at x " << x;
  }
  for (int cell : seen) {
    float x = 0, z = 0;
    QuadLeafCentre(cell, &x, &z);
    // Compares the cell's edge farthest ahead with the eye, so the cell the eye stands in still
    // passes. The far plane check uses the nearest edge in the same way.
    EXPECT_GT(x + kQuadLeafHalfSize, eye.x) << "cell " << cell << " lies behind the eye";
    EXPECT_LT(x - kQuadLeafHalfSize, eye.x + 500.0f) << "cell " << cell << " lies beyond the far plane";
  }
  // A narrow view: nothing far to the side.
  for (int cell : seen) {
    float x = 0, z = 0;
    QuadLeafCentre(cell, &x, &z);
    // Allows 45 degrees to either side, measured from the cell's nearer side edge at its far end,
    // so cells that the view only grazes are accepted.
    EXPECT_LT(std::fabs(z) - kQuadLeafHalfSize, (x + kQuadLeafHalfSize - eye.x) * 1.0f) << cell;
  }
}

TEST(QuadTreeGlobals, BuildAndDestroyTheWorldTree) {
  ScratchFolder scratch;
  fixture::WriteFixtureData(false);
  SbmModel models[kWorldLayerCount];
  for (int l = 0; l < kWorldLayerCount; ++l) models[l].groups.resize(fixture::kWorldGroups[l]);
  g_modelMainRoad = &models[0];
  g_modelMainMap = &models[1];
  g_modelMainTransparency = &models[2];
  g_modelAddMap = &models[3];
  g_modelAddTransparency = &models[4];
  // Having no street object model is allowed, and the build still has to succeed.
  g_modelObjects = nullptr;
  EXPECT_TRUE(BuildWorldQuadtree());
  EXPECT_EQ(g_quadDepth, 5);
  // Each level splits a cell in four, so depth 5 gives 4^5 = 1024 cells.
  EXPECT_EQ(g_quadCellCount, 1024);
  ASSERT_NE(g_quadRoot, nullptr);
  EXPECT_EQ(g_quadRoot->halfSize, kQuadHalfSize);
  EXPECT_EQ(g_quadCells.size(), 1024u);
  EXPECT_TRUE(BuildWorldQuadtree()) << "a second build replaces the first";
  DestroyWorldQuadtree();
  EXPECT_EQ(g_quadRoot, nullptr);
  EXPECT_TRUE(g_quadCells.empty());
  // The models are locals of this test, so these globals would dangle once it returns.
  g_modelMainRoad = g_modelMainMap = g_modelMainTransparency = g_modelAddMap = g_modelAddTransparency = nullptr;
}

}  // namespace
