/*
 * Projects triangles and boxes to window pixels and flags the grid tiles their bounding rectangles
 * touch. Reset comes first, since it sizes the grid and keeps the matrix the later calls project
 * with. AddTriangle and AddBox turn corners into clip space, WindowBounds reduces them to a
 * rectangle or to one of two extreme answers, and Mark writes the flags. Runs then reads the flags
 * back as rectangles. Marks only accumulate until the next Reset.
 */
#include "render/screen_tiles.h"

#include <algorithm>
#include <cmath>

namespace {

struct Clip {
  double x, y, z, w;
};

// Multiplies by the column-major matrix with an input w of 1, which is why the m[12 + r] column is
// added unscaled. No division by w happens here, because clipping has to come first.
Clip ToClip(const Matrix4& m, double x, double y, double z) {
  Clip c{};
  double* out[4] = {&c.x, &c.y, &c.z, &c.w};
  for (int r = 0; r < 4; ++r) *out[r] = m.m[r] * x + m.m[4 + r] * y + m.m[8 + r] * z + m.m[12 + r];
  return c;
}

// How far a point lies in front of the near plane, which GL clips at z = -w.
double InFront(const Clip& c) { return c.z + c.w; }

// The window rectangle (low x, low y, high x, high y) that holds the visible part of a convex
// shape given by its corners and the corner pairs of its edges: the corners in front of the near
// plane and the points where edges cross it.
template <int Corners, int Edges>
ScreenReach WindowBounds(const Clip (&p)[Corners], const int (&edges)[Edges][2], int width, int height, double bounds[4]) {
  bool any = false, everywhere = false;
  // Grows the rectangle by one point. The first point sets both corners, so bounds stays unwritten
  // unless the result is Rectangle.
  const auto add = [&](const Clip& c) {
    // At the eye no window position exists: such a point could reach any pixel.
    if (!(c.w > 1e-9)) {
      everywhere = true;
      return;
    }
    const double x = (c.x / c.w * 0.5 + 0.5) * width, y = (c.y / c.w * 0.5 + 0.5) * height;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      everywhere = true;
      return;
    }
    if (!any) {
      bounds[0] = bounds[2] = x;
      bounds[1] = bounds[3] = y;
      any = true;
    }
    bounds[0] = std::min(bounds[0], x);
    bounds[1] = std::min(bounds[1], y);
    bounds[2] = std::max(bounds[2], x);
    bounds[3] = std::max(bounds[3], y);
  };
  for (const Clip& c : p)
    if (InFront(c) >= 0.0) add(c);
  // An edge with one end on each side of the near plane adds its crossing point. Distances 3 and
  // -1 give t = 3 / (3 - -1) = 0.75, three quarters of the way from a to b. Ends on the same side
  // are skipped, which also keeps da - db from being zero.
  for (const auto& e : edges) {
    const Clip& a = p[e[0]];
    const Clip& b = p[e[1]];
    const double da = InFront(a), db = InFront(b);
    if ((da >= 0.0) == (db >= 0.0)) continue;
    const double t = da / (da - db);
    add({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)});
  }
  // One unbounded point outweighs every finite one, so this test precedes the other.
  if (everywhere) return ScreenReach::Everything;
  return any ? ScreenReach::Rectangle : ScreenReach::Nothing;
}

}  // namespace

void ScreenTiles::Reset(int width, int height, const Matrix4& viewProjection) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounds up so that a partial tile at the edge counts: 1080 pixels give (1080 + 63) / 64 = 17
  // rows, the last one 56 pixels high.
  columns_ = (width_ + kScreenTileSize - 1) / kScreenTileSize;
  rows_ = (height_ + kScreenTileSize - 1) / kScreenTileSize;
  viewProjection_ = viewProjection;
  marked_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
}

void ScreenTiles::MarkAll() { std::fill(marked_.begin(), marked_.end(), 1); }

void ScreenTiles::Mark(ScreenReach reach, const double bounds[4], int margin) {
  if (reach == ScreenReach::Nothing || columns_ == 0 || rows_ == 0) return;
  if (reach == ScreenReach::Everything) {
    MarkAll();
    return;
  }
  const double x0 = bounds[0] - margin, y0 = bounds[1] - margin, x1 = bounds[2] + margin, y1 = bounds[3] + margin;
  if (x1 < 0.0 || y1 < 0.0 || x0 > width_ || y0 > height_) return;
  const auto tile = [](double pixel, int count) {
    // Clamped as a double before the cast, so a huge coordinate cannot overflow the int. A right
    // edge at 1920 gives tile 30 of 30 and is pulled back to 29.
    return static_cast<int>(std::clamp(std::floor(pixel / kScreenTileSize), 0.0, static_cast<double>(count - 1)));
  };
  const int c0 = tile(x0, columns_), c1 = tile(x1, columns_), r0 = tile(y0, rows_), r1 = tile(y1, rows_);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) marked_[static_cast<std::size_t>(r * columns_ + c)] = 1;
}

void ScreenTiles::AddTriangle(const float a[3], const float b[3], const float c[3], int margin) {
  const Clip p[3] = {ToClip(viewProjection_, a[0], a[1], a[2]), ToClip(viewProjection_, b[0], b[1], b[2]),
                     ToClip(viewProjection_, c[0], c[1], c[2])};
  static constexpr int kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  double bounds[4];
  Mark(WindowBounds(p, kEdges, width_, height_, bounds), bounds, margin);
}

void ScreenTiles::AddBox(const Vector3& low, const Vector3& high, int margin) {
  Clip p[8];
  // Bits 0, 1 and 2 of the corner number pick high or low in x, y and z. Each edge below therefore
  // joins two numbers that differ in a single bit.
  for (int i = 0; i < 8; ++i)
    p[i] = ToClip(viewProjection_, (i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  double bounds[4];
  Mark(WindowBounds(p, kEdges, width_, height_, bounds), bounds, margin);
}

bool ScreenTiles::Any() const { return std::find(marked_.begin(), marked_.end(), 1) != marked_.end(); }

std::vector<ScreenRect> ScreenTiles::Runs() const {
  std::vector<ScreenRect> runs;
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_;) {
      if (!marked_[static_cast<std::size_t>(r * columns_ + c)]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns_ && marked_[static_cast<std::size_t>(r * columns_ + c)]) ++c;
      // Here c is one past the run. Columns 2 to 4 marked give x = 128 and a right edge of 320, or
      // the screen width if that is smaller.
      const int x = first * kScreenTileSize, y = r * kScreenTileSize;
      runs.push_back({x, y, std::min(c * kScreenTileSize, width_) - x, std::min(kScreenTileSize, height_ - y)});
    }
  return runs;
}
