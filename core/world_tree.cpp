// The tree of nodes over the world cells: building it for a race world, culling it against a
// view frustum, and the street objects of each cell. Declared in core/world_quadtree.h; kept apart
// from the cell file's reader, which the file tools build on their own.
#include "core/world_quadtree.h"

#include <cmath>

#include "core/object_placement.h"
#include "core/sbm_model.h"
#include "core/world_models.h"

QuadNode* g_quadRoot = nullptr;
std::vector<QuadCell> g_quadCells;
std::int32_t g_quadDepth = 0;
std::int32_t g_quadCellCount = 0;

QuadNode::QuadNode(float x, float y, float z, float half) : centreX(x), centreY(y), centreZ(z), halfSize(half) {}

QuadNode::~QuadNode() {
  for (QuadNode*& child : children) {
    delete child;
    child = nullptr;
  }
}

bool QuadNode::Build(int depth, const WorldLayerModels& models, const ModelBase* objects, std::vector<QuadCell>& cells,
                     const char* fileName) {
  halfSize = kQuadHalfSize;
  centreX = centreY = centreZ = 0.0f;
  Subdivide(depth);
  std::int32_t counter = -1;
  NumberLeaves(counter);
  return ReadCells(models, objects, cells, fileName);
}

void QuadNode::Subdivide(int depth) {
  for (QuadNode*& child : children) {
    delete child;
    child = nullptr;
  }
  if (depth <= 0) {
    isLeaf = 1;
    return;
  }
  isLeaf = 0;
  const float h = halfSize / 2.0f;
  const float offsets[4][2] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};  // x, z of children 1 to 4
  for (int i = 0; i < 4; ++i) {
    children[i] = new QuadNode(centreX + offsets[i][0], centreY, centreZ + offsets[i][1], h);
    children[i]->Subdivide(depth - 1);
  }
}

void QuadNode::NumberLeaves(std::int32_t& counter) {
  if (isLeaf) {
    leafIndex = ++counter;
    return;
  }
  for (QuadNode* child : children)
    if (child) child->NumberLeaves(counter);
}

bool QuadNode::ReadCells(const WorldLayerModels& models, const ModelBase* objects, std::vector<QuadCell>& cells,
                         const char* fileName) const {
  const WorldGroupCounts groups = GroupCountsOf(models);
  // A file out of step with the models is not read at all: the city then has no cells to draw,
  // rather than triangles read from the wrong place.
  const bool read = ReadQuadCells(fileName, groups, &cells);
  if (!read) MakeEmptyQuadCells(groups, &cells);
  if (objects) {
    ForEachPlacedObject(*objects, [&](std::int32_t number, std::int32_t, const ModelTriangle& t) {
      const float* base = objects->vertices[t.vertexIndices[0]].position;
      for (QuadCell& cell : cells)
        if (base[0] >= cell.centreX - cell.halfSize && base[0] <= cell.centreX + cell.halfSize &&
            base[2] >= cell.centreZ - cell.halfSize && base[2] <= cell.centreZ + cell.halfSize)
          cell.objectIndices.push_back(number);
    });
  }
  return read;
}

bool QuadNode::BoxInFrustum(const FrustumPlanes& planes) const {
  const float xs[2] = {centreX - halfSize, centreX + halfSize};
  const float ys[2] = {centreY + kQuadBoxBottom, centreY + kQuadBoxTop};
  const float zs[2] = {centreZ - halfSize, centreZ + halfSize};
  for (const float* p : planes) {
    bool anyInside = false;
    for (float x : xs)
      for (float y : ys)
        for (float z : zs)
          if (p[0] * x + p[1] * y + p[2] * z + p[3] > 0.0f) anyInside = true;  // false for not a number too
    if (!anyInside) return false;
  }
  return true;
}

void QuadNode::CollectVisible(const FrustumPlanes& planes, VisibleList& list) const {
  if (!BoxInFrustum(planes)) return;
  if (isLeaf) {
    if (list.count >= 0 && list.count < kQuadCellCount) list.cells[list.count++] = static_cast<std::uint32_t>(leafIndex);
    return;
  }
  for (const QuadNode* child : children)
    if (child) child->CollectVisible(planes, list);
}

bool BuildWorldQuadtree() {
  DestroyWorldQuadtree();
  g_quadDepth = kQuadDepth;
  g_quadCellCount = static_cast<std::int32_t>(std::pow(4.0, g_quadDepth));
  g_quadRoot = new QuadNode(0.0f, 0.0f, 0.0f, kQuadHalfSize);
  const WorldLayerModels models = {g_modelMainRoad, g_modelMainMap, g_modelMainTransparency, g_modelAddMap,
                                   g_modelAddTransparency};
  return g_quadRoot->Build(g_quadDepth, models, g_modelObjects, g_quadCells);
}

void DestroyWorldQuadtree() {
  std::vector<QuadCell>().swap(g_quadCells);
  delete g_quadRoot;
  g_quadRoot = nullptr;
}
