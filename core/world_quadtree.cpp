#include "core/world_quadtree.h"

#include <algorithm>
#include <cmath>

#include "core/sbm_model.h"
#include "core/world_loader.h"
#include "platform/file_bytes.h"
#include "race/street_objects.h"

// [SECTION] Leaf numbering

void QuadLeafCentre(int leaf, float* x, float* z) {
  float cx = 0.0f, cz = 0.0f, offset = kQuadHalfSize / 2.0f;
  for (int level = kQuadDepth - 1; level >= 0; --level) {
    const int digit = (leaf >> (2 * level)) & 3;
    cx += (digit == 2 || digit == 3) ? offset : -offset;
    cz += (digit == 1 || digit == 2) ? offset : -offset;
    offset /= 2.0f;
  }
  *x = cx;
  *z = cz;
}

int QuadLeafIndex(int column, int row) {
  int leaf = 0;
  for (int level = kQuadDepth - 1; level >= 0; --level) {
    const int xBit = (column >> level) & 1, zBit = (row >> level) & 1;
    const int digit = xBit ? (zBit ? 2 : 3) : (zBit ? 1 : 0);
    leaf = leaf * 4 + digit;
  }
  return leaf;
}

int QuadColumnOf(float coordinate) {
  const float cell = 2.0f * kQuadLeafHalfSize;
  const int c = static_cast<int>(std::floor((coordinate + kQuadHalfSize) / cell));
  return c < 0 ? 0 : (c >= kQuadCellsPerSide ? kQuadCellsPerSide - 1 : c);
}

// [SECTION] The cell file

WorldGroupCounts GroupCountsOf(const WorldLayerModels& models) {
  WorldGroupCounts counts{};
  for (int m = 0; m < kWorldLayerCount; ++m)
    counts[static_cast<std::size_t>(m)] = models[static_cast<std::size_t>(m)]
                                              ? static_cast<std::int32_t>(models[static_cast<std::size_t>(m)]->groups.size())
                                              : 0;
  return counts;
}

void MakeEmptyQuadCells(const WorldGroupCounts& groups, std::vector<QuadCell>* cells) {
  cells->assign(kQuadCellCount, QuadCell{});
  for (int i = 0; i < kQuadCellCount; ++i) {
    QuadCell& cell = (*cells)[static_cast<std::size_t>(i)];
    QuadLeafCentre(i, &cell.centreX, &cell.centreZ);
    cell.halfSize = kQuadLeafHalfSize;
    for (int m = 0; m < kWorldLayerCount; ++m)
      cell.lists[static_cast<std::size_t>(m)].resize(
          static_cast<std::size_t>(std::max<std::int32_t>(0, groups[static_cast<std::size_t>(m)])));
  }
}

namespace {

bool ReadCell(ByteReader& in, QuadCell& cell) {
  cell.centreX = in.F32();
  cell.centreY = in.F32();
  cell.centreZ = in.F32();
  cell.halfSize = in.F32();
  for (std::vector<TriangleList>& layer : cell.lists) {
    in.I32();  // the writer's group count: the loaded model decides how many records follow
    for (TriangleList& list : layer) {
      const std::int32_t n = in.I32();
      // A count is believed only when the file still holds that many triangles.
      if (!in.Ok() || n < 0 || !in.Has(static_cast<std::size_t>(n) * kCellTriangleSize)) return false;
      list.triangles.resize(static_cast<std::size_t>(n));
      for (CellTriangle& t : list.triangles)
        for (int c = 0; c < 3; ++c) {
          for (float& v : t.normals[c]) v = in.F32();
          for (float& v : t.tangents[c]) v = in.F32();
          for (float& v : t.binormals[c]) v = in.F32();
          t.s[c] = in.F32();
          t.t[c] = in.F32();
          for (float& v : t.positions[c]) v = in.F32();
        }
    }
  }
  return in.Ok();
}

}  // namespace

bool DecodeQuadCells(std::span<const std::uint8_t> file, const WorldGroupCounts& groups, std::vector<QuadCell>* cells) {
  cells->clear();
  for (std::int32_t g : groups)
    if (g < 0) return false;
  ByteReader in(file);
  const std::int32_t last = in.I32();
  if (!in.Ok() || last < 0 || last >= kQuadCellCount) return false;
  MakeEmptyQuadCells(groups, cells);
  bool ok = true;
  for (std::int32_t i = 0; i <= last && ok; ++i) ok = ReadCell(in, (*cells)[static_cast<std::size_t>(i)]);
  // Bytes left over mean the file was written for other models.
  if (!ok || in.Remaining() != 0) {
    cells->clear();
    return false;
  }
  return true;
}

bool ReadQuadCells(const char* fileName, const WorldGroupCounts& groups, std::vector<QuadCell>* cells) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFileBytes(fileName, kQuadFileMaxSize, &bytes)) {
    cells->clear();
    return false;
  }
  return DecodeQuadCells(bytes, groups, cells);
}

std::vector<std::uint8_t> EncodeQuadCells(std::span<const QuadCell> cells) {
  if (cells.empty() || cells.size() > static_cast<std::size_t>(kQuadCellCount)) return {};
  ByteWriter out;
  out.I32(static_cast<std::int32_t>(cells.size()) - 1);
  for (const QuadCell& cell : cells) {
    out.F32(cell.centreX);
    out.F32(cell.centreY);
    out.F32(cell.centreZ);
    out.F32(cell.halfSize);
    for (const std::vector<TriangleList>& layer : cell.lists) {
      out.I32(static_cast<std::int32_t>(layer.size()));
      for (const TriangleList& list : layer) {
        out.I32(static_cast<std::int32_t>(list.triangles.size()));
        for (const CellTriangle& t : list.triangles)
          for (int c = 0; c < 3; ++c) {
            for (float v : t.normals[c]) out.F32(v);
            for (float v : t.tangents[c]) out.F32(v);
            for (float v : t.binormals[c]) out.F32(v);
            out.F32(t.s[c]);
            out.F32(t.t[c]);
            for (float v : t.positions[c]) out.F32(v);
          }
      }
    }
  }
  return std::move(out.Result());
}

bool WriteQuadCells(const std::string& path, std::span<const QuadCell> cells) {
  const std::vector<std::uint8_t> bytes = EncodeQuadCells(cells);
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

std::size_t QuadFileSize(int cellCount, const WorldGroupCounts& groups, std::size_t triangleCount) {
  std::size_t perCell = 16;
  for (std::int32_t g : groups) perCell += 4 + 4 * static_cast<std::size_t>(g);
  return 4 + static_cast<std::size_t>(cellCount) * perCell + kCellTriangleSize * triangleCount;
}

// [SECTION] The tree and the culling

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
