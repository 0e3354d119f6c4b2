// The part of the screen a pass may draw on, as the 64 x 64-pixel tiles its geometry can reach.
// The pass's triangles, boxes and points are projected with the frame's view and projection,
// clipped at the near plane as GL clips them, and the tiles under their bounding rectangles are
// marked, with a margin for rounding. A later full-screen step that changes nothing where the
// pass drew nothing (a layer blended by its alpha over a target cleared to alpha 0) then needs
// to run only on the marked tiles, and gives every pixel the value it would have had.
#pragma once

#include <cstdint>
#include <vector>

#include "core/vector_math.h"

inline constexpr int kScreenTileSize = 64;

// A rectangle of window pixels, as glScissor takes it.
struct ScreenRect {
  int x, y, width, height;
};

// Where a projected shape can reach on the screen.
enum class ScreenReach { Nothing, Rectangle, Everything };

class ScreenTiles {
 public:
  // No tile marked, over a screen of width x height pixels seen through this matrix (the
  // projection times the view, column-major as GL keeps it).
  void Reset(int width, int height, const Matrix4& viewProjection);
  // Marks every tile.
  void MarkAll();
  // Marks the tiles under the triangle's part in front of the near plane, widened by margin pixels.
  void AddTriangle(const float a[3], const float b[3], const float c[3], int margin);
  // Marks the tiles under the box's part in front of the near plane, widened by margin pixels.
  void AddBox(const Vector3& low, const Vector3& high, int margin);

  bool Any() const;
  // The marked tiles as scissor rectangles: one per run of neighbouring marked tiles in a row,
  // each cut to the screen; none overlap.
  std::vector<ScreenRect> Runs() const;

 private:
  // Marks the tiles under a window rectangle (low x, low y, high x, high y) widened by margin, or
  // every tile, or none, as the reach of the shape says.
  void Mark(ScreenReach reach, const double bounds[4], int margin);

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  Matrix4 viewProjection_;
  std::vector<std::uint8_t> marked_;
};
