/*
 * Converts between leaf numbers and ground positions, and turns the cell file into cells and back.
 * Decoding first lays out every cell with one empty list per model group, then fills those lists
 * in place, so the loaded models and not the file decide how many records are read. Encoding
 * writes the same fields in the same order, so a change on one side needs the same change on the
 * other. A failed read leaves the vector empty, not half filled.
 */
#include "core/world_quadtree.h"

#include <algorithm>
#include <cmath>

#include "core/sbm_model.h"
#include "platform/file_bytes.h"

// [SECTION] Leaf numbering

void QuadLeafCentre(int leaf, float* x, float* z) {
  float cx = 0.0f, cz = 0.0f, offset = kQuadHalfSize / 2.0f;
  // Takes the base-4 digits from the root down, halving the offset each time. Leaf 2 has the
  // digits 0 0 0 0 2: four steps reach -1406.25 on both axes and the last adds 46.875, giving
  // -1359.375.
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
    // This digit order must match the signs in QuadLeafCentre. Column 1, row 0 gives four digits 0
    // and then 3, so leaf 3.
    const int digit = xBit ? (zBit ? 2 : 3) : (zBit ? 1 : 0);
    leaf = leaf * 4 + digit;
  }
  return leaf;
}

int QuadColumnOf(float coordinate) {
  const float cell = 2.0f * kQuadLeafHalfSize;
  // A coordinate of 0 gives 1500 / 93.75 = 16, the first cell of the positive half; 1500 gives 32,
  // which the clamp brings back to 31.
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
    // A negative group count would become a huge size when cast, so it is held at 0.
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
      // Resizing only after the check above keeps a damaged count from asking for more memory than
      // the file's size justifies.
      list.triangles.resize(static_cast<std::size_t>(n));
      // Each corner is 3 + 3 + 3 + 1 + 1 + 3 = 14 floats, 56 bytes, so a triangle takes the 168
      // bytes that the check counts.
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
  // The single reads are not tested one by one; a file that ends early shows up here.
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
  // The lists must have their final number before ReadCell runs, since it loops over them to know
  // how many records to read.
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
  // The file stores the last index, so 1024 cells are written as 1023. The empty case has already
  // returned, so -1 is never written.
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
  // An empty result means the cells were refused, and no file is written for them.
  return !bytes.empty() && WriteFileBytes(path, bytes);
}

std::size_t QuadFileSize(int cellCount, const WorldGroupCounts& groups, std::size_t triangleCount) {
  // The 16 bytes are the centre and half-size. One cell with group counts 1, 0, 0, 0, 0 and two
  // triangles takes 16 + 5 * 4 + 4 = 40, so the file is 4 + 40 + 336 = 380 bytes.
  std::size_t perCell = 16;
  for (std::int32_t g : groups) perCell += 4 + 4 * static_cast<std::size_t>(g);
  return 4 + static_cast<std::size_t>(cellCount) * perCell + kCellTriangleSize * triangleCount;
}
