// The world cells: a fixed quadtree of depth 5 splits the square of half-size 1500 around the
// origin into 1024 leaf cells, and the cell file base/world/models/qt.qt holds, for every leaf,
// the triangles of the five visual world models that lie in it, per model group, each corner with
// its full tangent frame. This file holds the cell records, the leaf numbering and the file's
// reader and writer (core/world_quadtree.cpp), and the tree of nodes that culls the cells against
// a view frustum (core/world_tree.cpp).
//
// The file, little-endian, no header beyond the first value:
//   i32 index of the last cell (1023)
//   per cell 0..last, in leaf order:
//     f32 centre x, centre y, centre z, half-size
//     five blocks, one per layer (main road, main map, main transparency, additional map,
//     additional transparency), each: i32 group count (read and not used), then one record per
//     group of that model AS LOADED: i32 n, then n triangles of three 56-byte corners
//     (f32 normal x, y, z; tangent x, y, z; binormal x, y, z; s; t; position x, y, z)
// t is stored in the GL convention (t = 0 at the bottom of a picture), not flipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/shared.h"

class ModelBase;

inline constexpr int kQuadDepth = 5;
inline constexpr int kQuadCellCount = 1024;         // 4 to the power of the depth
inline constexpr int kQuadCellsPerSide = 32;        // 2 to the power of the depth
inline constexpr float kQuadHalfSize = 1500.0f;     // of the root square
inline constexpr float kQuadLeafHalfSize = 46.875f;  // 1500 / 32
inline constexpr float kQuadBoxBottom = -20.0f;     // the culling box of every node in y
inline constexpr float kQuadBoxTop = 250.0f;
inline constexpr std::size_t kCellCornerSize = 56;
inline constexpr std::size_t kCellTriangleSize = 168;
inline constexpr std::size_t kQuadFileMaxSize = 512u << 20;
inline constexpr const char* kQuadFile = "base/world/models/qt.qt";

// The five visual world models, in the order of the cell file's blocks.
enum class WorldLayer : int { MainRoad = 0, MainMap, MainTransparency, AddMap, AddTransparency };
inline constexpr int kWorldLayerCount = 5;

// One prepared triangle of a cell, per-field arrays over corners 0, 1, 2.
struct CellTriangle {
  float normals[3][3] = {};
  float tangents[3][3] = {};   // sent as the texture coordinate of unit 1
  float binormals[3][3] = {};  // sent as the texture coordinate of unit 2
  float s[3] = {};
  float t[3] = {};             // GL convention
  float positions[3][3] = {};
};

// The triangles of one model group inside one cell.
struct TriangleList {
  std::vector<CellTriangle> triangles;
};

// The content of one leaf cell.
struct QuadCell {
  std::vector<std::int32_t> objectIndices;  // street objects standing in the cell, filled at load
  // Per layer, one list per group of that layer's model.
  std::array<std::vector<TriangleList>, kWorldLayerCount> lists;
  float centreX = 0.0f, centreY = 0.0f, centreZ = 0.0f;
  float halfSize = 0.0f;
  // Squared ground-plane distance from the render camera to the centre: written by the race
  // step on the worker while the main thread draws.
  Shared<float> cameraDistanceSq{0.0f};
};

// [SECTION] Leaf numbering
// A leaf index written in base 4 is d4 d3 d2 d1 d0 (d4 the root's child); at level L = 0..4 the
// offset is 750 / 2^L and the digit 0, 1, 2, 3 adds (x, z) = (-o, -o), (-o, +o), (+o, +o),
// (+o, -o). So leaf 0 is the corner of least x and z, leaf 1 its +z neighbour, leaf 2 the +x +z
// diagonal, leaf 3 the +x neighbour.

// Centre of leaf 0..1023 in the ground plane.
void QuadLeafCentre(int leaf, float* x, float* z);
// Leaf of the square in column 0..31 (along +x from x = -1500) and row 0..31 (along +z).
int QuadLeafIndex(int column, int row);
// Column or row 0..31 of a coordinate, half-open squares [lo, lo + 93.75); clamped to the grid.
int QuadColumnOf(float coordinate);

// [SECTION] The cell file

// Group counts of the five visual models as loaded, in layer order.
using WorldGroupCounts = std::array<std::int32_t, kWorldLayerCount>;
// The five visual models, in layer order.
using WorldLayerModels = std::array<const ModelBase*, kWorldLayerCount>;
// The group counts of the five models (a null model counts as 0 groups).
WorldGroupCounts GroupCountsOf(const WorldLayerModels& models);
// kQuadCellCount cells with their leaf centres and half-sizes, each with one empty triangle list
// per group of each layer.
void MakeEmptyQuadCells(const WorldGroupCounts& groups, std::vector<QuadCell>* cells);

// Parses a whole cell file into kQuadCellCount cells (cells beyond the file's last index stay
// empty, with their leaf centres). Every record is read with the given group counts; a first
// value outside 0..1023, a negative triangle count, a count that the remaining bytes cannot hold,
// a negative group count given, or bytes left over after the last cell make the file out of step
// with the models: false, and no cells.
bool DecodeQuadCells(std::span<const std::uint8_t> file, const WorldGroupCounts& groups, std::vector<QuadCell>* cells);
// Reads and parses the file; false (no cells) when it is missing, larger than kQuadFileMaxSize
// or rejected by DecodeQuadCells.
bool ReadQuadCells(const char* fileName, const WorldGroupCounts& groups, std::vector<QuadCell>* cells);

// The bytes of a cell file holding the cells in order (the first value is their count minus 1);
// each block's group count is the number of lists of that layer in the cell. Empty for no cells
// or more than kQuadCellCount.
std::vector<std::uint8_t> EncodeQuadCells(std::span<const QuadCell> cells);
bool WriteQuadCells(const std::string& path, std::span<const QuadCell> cells);
// The size the file must have for these group counts and per-cell, per-layer, per-group triangle
// counts summed over all cells: 4 + cells (16 + layers (4 + groups (4 + 168 n))).
std::size_t QuadFileSize(int cellCount, const WorldGroupCounts& groups, std::size_t triangleCount);

// [SECTION] The tree and the culling

// Indices of the cells a view sees, in leaf order.
struct VisibleList {
  std::uint32_t cells[kQuadCellCount] = {};
  std::int32_t count = 0;
};

// Six clip planes (a, b, c, d), each with its unit normal pointing into the view volume.
using FrustumPlanes = float[6][4];

// A node of the fixed tree over the world square: four children, or none in a leaf.
class QuadNode {
 public:
  QuadNode(float x, float y, float z, float halfSize);
  QuadNode(const QuadNode&) = delete;
  QuadNode& operator=(const QuadNode&) = delete;
  // Destroys the children.
  virtual ~QuadNode();

  // On the root: the square of half-size 1500 around the origin, subdivided to depth, its leaves
  // numbered, then the cells read from the cell file (ReadCells). False when the file did not
  // match the models; the cells are then empty of triangles.
  bool Build(int depth, const WorldLayerModels& models, const ModelBase* objects, std::vector<QuadCell>& cells,
             const char* fileName = kQuadFile);
  // Depth 0 makes a leaf; otherwise four children of half the half-size h, each subdivided with
  // depth - 1, at (x - h/2, z - h/2), (x - h/2, z + h/2), (x + h/2, z + h/2), (x + h/2, z - h/2).
  void Subdivide(int depth);
  // Numbers the leaves depth-first in child order: each leaf gets ++counter.
  void NumberLeaves(std::int32_t& counter);
  // Fills the cells from the cell file, read with the models' group counts (an out-of-step or
  // missing file gives cells without triangles, and false), then gives every cell the street
  // objects of the placement model whose base point (first corner) lies in its square, borders
  // included, so an object on a border is in both cells.
  bool ReadCells(const WorldLayerModels& models, const ModelBase* objects, std::vector<QuadCell>& cells,
                 const char* fileName = kQuadFile) const;
  // False only when the node's box (its square, y from -20 to 250) lies wholly behind one plane:
  // all eight corners give a x + b y + c z + d <= 0, or not a number.
  bool BoxInFrustum(const FrustumPlanes& planes) const;
  // Appends the leaf indices of the visible leaves under this node to the list (the caller sets
  // its count to 0 first).
  void CollectVisible(const FrustumPlanes& planes, VisibleList& list) const;

  QuadNode* children[4] = {};
  float centreX = 0.0f, centreY = 0.0f, centreZ = 0.0f;
  float halfSize = 0.0f;
  std::int32_t leafIndex = 0;
  std::uint8_t isLeaf = 0;
};

extern QuadNode* g_quadRoot;             // null while no race world is loaded
extern std::vector<QuadCell> g_quadCells;  // indexed by leaf index; empty while no race world is loaded
extern std::int32_t g_quadDepth;
extern std::int32_t g_quadCellCount;

// Builds the tree and the cells of the loaded race world from the five visual world models, the
// placement model and the cell file (a tree left from before goes first). False when the cell
// file did not match the models: the tree then stands with cells that hold no triangles.
bool BuildWorldQuadtree();
// Destroys the cells and the tree.
void DestroyWorldQuadtree();
