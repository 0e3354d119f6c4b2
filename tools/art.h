// Shared drawing helpers of the texture jobs: common masks, glows and the night-city palette.
#pragma once

#include <string>

#include "tools/raster.h"
#include "tools/type_faces.h"

// The palette every menu and HUD picture draws from.
namespace palette {
constexpr Rgba kNight = Hex(0x070a16);     // deepest background
constexpr Rgba kNavy = Hex(0x101a33);      // panels
constexpr Rgba kIndigo = Hex(0x1d2550);    // panel highlights
constexpr Rgba kSteel = Hex(0x5a6680);     // metal, frames
constexpr Rgba kSilver = Hex(0xc9d3e6);    // light metal, light text
constexpr Rgba kCyan = Hex(0x1fd5ff);      // primary neon
constexpr Rgba kMagenta = Hex(0xff2e88);   // secondary neon
constexpr Rgba kAmber = Hex(0xffb020);     // warnings, heat
constexpr Rgba kRed = Hex(0xff3030);
constexpr Rgba kWhite = Hex(0xf2f6ff);
}  // namespace palette

Mask CircleMask(int w, int h, float cx, float cy, float r, float soft = 1.0f);
Mask BoxMask(int w, int h, float cx, float cy, float halfW, float halfH, float corner, float soft = 1.0f);
Mask RingMask(int w, int h, float cx, float cy, float r0, float r1, float soft = 1.0f);
// Ring sector a0..a1 degrees (counter-clockwise from +x, y up), with soft angular ends.
Mask SectorMask(int w, int h, float cx, float cy, float r0, float r1, float a0, float a1, float endSoftDeg = 1.5f);
Mask PolygonMask(int w, int h, const std::vector<Point>& poly, float soft = 1.0f);
Mask TextMask(int w, int h, Typeface face, float size, float x, float baseline, const std::string& text, int align = 1,
              float tracking = 0);
// Text centred on (cx, cy) by its cap height.
Mask CentredText(int w, int h, Typeface face, float size, float cx, float cy, const std::string& text, float tracking = 0);
// A soft glow of the mask's shape: blurred and painted under what is there (straight "over").
void Glow(Canvas& c, const Mask& shape, Rgba colour, float radius, float strength);
// Outline of a mask (its dilation minus itself, soft).
Mask Outline(const Mask& shape, float width);
// Linear gradient fill from colour a at point (x0, y0) to b at (x1, y1).
void FillLinear(Canvas& c, const Mask& m, Rgba a, Rgba b, float x0, float y0, float x1, float y1);
// Radial falloff 1 at the centre to 0 at radius r, with an exponent shaping the edge.
float RadialFalloff(float px, float py, float cx, float cy, float r, float power);
// A canvas with every pixel transparent and the given matte colour.
Canvas Clear(int w, int h, Rgba matte = palette::kNight);
// Finishes a sprite for the TGA writer: a transparent one-pixel border (the slots are bound with
// REPEAT and linear filtering) and colour bled under transparent pixels.
Canvas Finished(Canvas c);

// The night sky as seen along a direction (y up; need not be unit length), three times as bright
// as shown (the sky box is drawn at a third). Shared by the sky faces and the splash picture.
Rgba NightSky(float x, float y, float z);
// A band of distant city blocks for a picture `w` wide: the roof height (pixels above the base
// line) at column x; tiles when `period` is w.
float SkylineHeight(float x, float maxHeight, std::uint32_t key, int period);
