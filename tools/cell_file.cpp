/*
 * Cuts the world's triangles along the borders of the quadtree leaves and files the pieces by
 * cell, layer and group. BinWorldCells sizes the lists, sends the grouped triangles of a layer
 * through BinTriangle and then calls SetCellTangents, which needs that layer's pieces in place.
 * BinTriangle clips to a column in x, then to a row in z, and fans what remains into triangles.
 * LayerSkeleton works apart from this, but takes its groups from the same groupMaterials that size
 * the cell lists, so group numbers agree.
 */
#include "tools/cell_file.h"

#include <algorithm>
#include <cmath>

#include "core/sbm_model.h"

namespace {

constexpr float kCell = 2.0f * kQuadLeafHalfSize;
constexpr float kSmallestPiece = 1e-5f;  // pieces of less area (in square units) are cut slivers

struct Corner {
  float p[3];
  float n[3];
  float s, t;
};

// Blended normals come out shorter than unit length where the two ends differ; Piece restores the
// length once the cutting is done.
Corner Lerp(const Corner& a, const Corner& b, float f) {
  Corner c;
  for (int k = 0; k < 3; ++k) {
    c.p[k] = a.p[k] + (b.p[k] - a.p[k]) * f;
    c.n[k] = a.n[k] + (b.n[k] - a.n[k]) * f;
  }
  c.s = a.s + (b.s - a.s) * f;
  c.t = a.t + (b.t - a.t) * f;
  return c;
}

// Keeps the part of a polygon where coordinate `axis` (0 x, 2 z) is >= at (keepAbove) or <= at.
std::vector<Corner> Clip(const std::vector<Corner>& poly, int axis, float at, bool keepAbove) {
  // Walks the edges in order, so the winding survives. For corners at x 0, 4, 4 with at = 1 and
  // keepAbove, the first edge is cut at fraction 0.25 and the last at 0.75, leaving four corners.
  // An empty polygon gives an empty result.
  std::vector<Corner> out;
  const std::size_t n = poly.size();
  // A corner exactly on the border is inside for both directions, so a polygon lying in the border
  // plane survives on both sides; OwnsFlatPiece then picks one.
  auto inside = [&](const Corner& c) { return keepAbove ? c.p[axis] >= at : c.p[axis] <= at; };
  for (std::size_t i = 0; i < n; ++i) {
    const Corner& a = poly[i];
    const Corner& b = poly[(i + 1) % n];
    const bool ia = inside(a), ib = inside(b);
    if (ia) out.push_back(a);
    if (ia != ib) {
      // One end is inside and the other is not, so their coordinates differ and the divisor is not
      // zero.
      Corner c = Lerp(a, b, (at - a.p[axis]) / (b.p[axis] - a.p[axis]));
      c.p[axis] = at;  // exactly on the border
      out.push_back(c);
    }
  }
  return out;
}

// Half the length of the edges' cross product: the area in space, not the footprint in x and z, so
// an upright wall is not mistaken for a sliver.
float Area(const Corner& a, const Corner& b, const Corner& c) {
  const float u[3] = {b.p[0] - a.p[0], b.p[1] - a.p[1], b.p[2] - a.p[2]};
  const float v[3] = {c.p[0] - a.p[0], c.p[1] - a.p[1], c.p[2] - a.p[2]};
  const float x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
  return 0.5f * std::sqrt(x * x + y * y + z * z);
}

CellTriangle Piece(const Corner& a, const Corner& b, const Corner& c) {
  CellTriangle t;
  const Corner* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    const Corner& q = *corners[k];
    const float len = std::sqrt(q.n[0] * q.n[0] + q.n[1] * q.n[1] + q.n[2] * q.n[2]);
    for (int e = 0; e < 3; ++e) {
      t.positions[k][e] = q.p[e];
      // A normal that cancelled to zero between opposite ends stays zero instead of being divided
      // by zero.
      t.normals[k][e] = len > 0 ? q.n[e] / len : q.n[e];
    }
    t.s[k] = q.s;
    t.t[k] = q.t;
  }
  return t;
}

// A piece lying in one plane x = const (or z = const) is in the closed square of the cells on
// both sides of a border; it belongs to the one whose half-open span [lo, hi) holds it (the last
// cell's span includes the world's edge).
bool OwnsFlatPiece(const std::vector<Corner>& piece, int axis, float lo, float hi, int index) {
  // The piece must not be empty; BinTriangle tests for three corners first. With borders at 0, 8
  // and 16, a flat piece at 8 fails for [0, 8) and passes for [8, 16), so it is stored once.
  float a = piece[0].p[axis], b = a;
  for (const Corner& c : piece) {
    a = std::min(a, c.p[axis]);
    b = std::max(b, c.p[axis]);
  }
  // A piece with some width along the axis lies between this cell's borders and needs no
  // tie-break.
  if (b > a) return true;
  return a >= lo && (a < hi || index == kQuadCellsPerSide - 1);
}

}  // namespace

void BinTriangle(const ModelBase& model, const ModelTriangle& t, int layer, int group, std::vector<QuadCell>& cells) {
  std::vector<Corner> poly(3);
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (int k = 0; k < 3; ++k) {
    const float* p = model.vertices[t.vertexIndices[k]].position;
    for (int e = 0; e < 3; ++e) {
      poly[static_cast<std::size_t>(k)].p[e] = p[e];
      poly[static_cast<std::size_t>(k)].n[e] = t.normals[k][e];
      lo[e] = std::min(lo[e], p[e]);
      hi[e] = std::max(hi[e], p[e]);
    }
    poly[static_cast<std::size_t>(k)].s = t.s[k];
    poly[static_cast<std::size_t>(k)].t = t.t[k];
  }
  // One cell more on each side than the corners' cells: the clipping decides, with exact bounds.
  const int c0 = std::max(0, QuadColumnOf(lo[0]) - 1), c1 = std::min(kQuadCellsPerSide - 1, QuadColumnOf(hi[0]) + 1);
  const int r0 = std::max(0, QuadColumnOf(lo[2]) - 1), r1 = std::min(kQuadCellsPerSide - 1, QuadColumnOf(hi[2]) + 1);
  for (int c = c0; c <= c1; ++c) {
    const float x0 = -kQuadHalfSize + kCell * static_cast<float>(c), x1 = x0 + kCell;
    // The strip of this column is cut once and reused for the rows below. Fewer than three corners
    // left means the triangle misses the strip or only touches it.
    const std::vector<Corner> column = Clip(Clip(poly, 0, x0, true), 0, x1, false);
    if (column.size() < 3 || !OwnsFlatPiece(column, 0, x0, x1, c)) continue;
    for (int r = r0; r <= r1; ++r) {
      const float z0 = -kQuadHalfSize + kCell * static_cast<float>(r), z1 = z0 + kCell;
      const std::vector<Corner> piece = Clip(Clip(column, 2, z0, true), 2, z1, false);
      if (piece.size() < 3 || !OwnsFlatPiece(piece, 2, z0, z1, r)) continue;
      std::vector<CellTriangle>& list =
          cells[static_cast<std::size_t>(QuadLeafIndex(c, r))].lists[static_cast<std::size_t>(layer)][static_cast<std::size_t>(group)]
              .triangles;
      // Clipping a triangle by straight borders leaves a convex polygon, so a fan from corner 0
      // covers it without overlap: five corners give three triangles.
      for (std::size_t k = 1; k + 1 < piece.size(); ++k)
        if (Area(piece[0], piece[k], piece[k + 1]) >= kSmallestPiece) list.push_back(Piece(piece[0], piece[k], piece[k + 1]));
    }
  }
}

void SetCellTangents(int layer, std::vector<QuadCell>& cells) {
  // One model holding every piece of the layer, each with its own three vertices.
  SbmModel m;
  m.groups.resize(1);
  for (const QuadCell& cell : cells)
    for (const TriangleList& list : cell.lists[static_cast<std::size_t>(layer)])
      for (const CellTriangle& ct : list.triangles) {
        ModelTriangle t;
        for (int k = 0; k < 3; ++k) {
          ModelVertex v;
          for (int e = 0; e < 3; ++e) {
            v.position[e] = ct.positions[k][e];
            t.normals[k][e] = ct.normals[k][e];
          }
          // Taken before the push, so it is the index of the vertex added on the next line. No
          // vertex is shared between pieces.
          t.vertexIndices[k] = static_cast<std::uint32_t>(m.vertices.size());
          m.vertices.push_back(v);
          t.s[k] = ct.s[k];
          t.t[k] = ct.t[k];
        }
        m.groups[0].triangleIndices.push_back(static_cast<std::int32_t>(m.triangles.size()));
        m.triangles.push_back(t);
      }
  m.ComputeTangents();
  // Runs over corners in the same nesting order as the first pass, so corner 2 of the sixth
  // triangle reads entry 17. Changing the order of either pass would hand frames to the wrong
  // pieces.
  std::size_t k = 0;
  for (QuadCell& cell : cells)
    for (TriangleList& list : cell.lists[static_cast<std::size_t>(layer)])
      for (CellTriangle& ct : list.triangles)
        for (int c = 0; c < 3; ++c, ++k) {
          const ModelVector& tv = m.tangents[k];
          const ModelVector& bv = m.binormals[k];
          ct.tangents[c][0] = tv.x;
          ct.tangents[c][1] = tv.y;
          ct.tangents[c][2] = tv.z;
          ct.binormals[c][0] = bv.x;
          ct.binormals[c][1] = bv.y;
          ct.binormals[c][2] = bv.z;
        }
}

std::vector<QuadCell> BinWorldCells(const WorldModels& world) {
  std::vector<QuadCell> cells(kQuadCellCount);
  for (int i = 0; i < kQuadCellCount; ++i) {
    QuadCell& cell = cells[static_cast<std::size_t>(i)];
    QuadLeafCentre(i, &cell.centreX, &cell.centreZ);
    cell.halfSize = kQuadLeafHalfSize;
    // BinTriangle indexes these lists by group and does not grow them, so they are sized for the
    // layers before any triangle is cut.
    for (int l = 0; l < kWorldLayerCount; ++l)
      cell.lists[static_cast<std::size_t>(l)].resize(world.layers[static_cast<std::size_t>(l)].groupMaterials.size());
  }
  for (int l = 0; l < kWorldLayerCount; ++l) {
    const ModelBase& m = world.layers[static_cast<std::size_t>(l)].mesh.Model();
    // Goes by the group lists, so a triangle in no group is left out. The mesh must not have more
    // groups than groupMaterials has entries.
    for (std::size_t g = 0; g < m.groups.size(); ++g)
      for (std::int32_t index : m.groups[g].triangleIndices)
        BinTriangle(m, m.triangles[static_cast<std::size_t>(index)], l, static_cast<int>(g), cells);
    SetCellTangents(l, cells);
  }
  return cells;
}

std::vector<std::uint8_t> LayerSkeleton(const WorldLayerModel& layer) {
  // Materials keep their table order, because the numbers in groupMaterials are positions in that
  // table.
  SbmModel m;
  for (const WorldMaterial& wm : layer.materials) {
    ModelMaterial mat;
    mat.textureFile = wm.texture;
    mat.alphamapFile = wm.alphamap;
    m.materials.push_back(mat);
  }
  for (int material : layer.groupMaterials) {
    ModelGroup g;
    g.materialIndex = material;
    m.groups.push_back(g);
  }
  return EncodeSbm(m);
}
