// Small shapes the city is built from, all through a ModelBuilder in world coordinates: floors
// facing up, walls facing a side, and the texture scales the city pictures are drawn for.
#pragma once

#include <functional>

#include "tools/city_plan.h"
#include "tools/model_builder.h"

inline constexpr int kFacadeStyles = 8;
// A facade picture spans 8 bays of 4 units and 8 floors of 3.5 units.
inline constexpr float kFacadeWidth = 32.0f;
inline constexpr float kFacadeHeight = 28.0f;
inline constexpr float kFloorHeight = 3.5f;
inline constexpr float kShopHeight = 5.0f;   // the ground floor band of shop fronts
inline constexpr float kShopsWidth = 64.0f;  // the shop-front picture spans 8 shops of 8 units
inline constexpr float kRoadRepeat = 16.0f;  // road pictures repeat every 16 units along the street
inline constexpr float kCrossingLength = 4.5f;
inline constexpr float kPavingRepeat = 6.0f;

using UvAt = std::function<Uv(float x, float z)>;

// A floor over the rectangle at height y, facing up (or down), texture coordinates per corner.
void FloorRect(ModelBuilder& b, const Rect& r, float y, const UvAt& uv, bool down = false);
// A vertical wall from plan point (lx, lz) (its left end seen from the front) to (rx, rz),
// between heights y0 and y1; it faces (-(rz - lz), 0, rx - lx). s runs s0..s1 left to right and
// t t0..t1 bottom to top.
void Wall(ModelBuilder& b, float lx, float lz, float rx, float rz, float y0, float y1, float s0, float s1, float t0,
          float t1);
// The four walls of a rectangle facing out (or in), heights y0..y1, s along each wall from its
// left end at sScale units per picture, t = (y - tBase) / tScale.
void RectWalls(ModelBuilder& b, const Rect& r, float y0, float y1, float sScale, float tBase, float tScale,
               bool inward = false);
// A closed box of the rectangle between y0 and y1 (walls and top; a bottom when asked), one
// texture rectangle for all faces.
void SolidBox(ModelBuilder& b, const Rect& r, float y0, float y1, const UvRect& uv, bool bottom = false);
