// The generator's small raster library: float RGBA canvases, coverage masks built from signed
// distances, blurs, compositing and resampling. Canvas row 0 is the TOP of the picture; the
// file writers store rows bottom-up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Colour(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
// A colour from 0xRRGGBB.
constexpr Rgba Hex(std::uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
          static_cast<float>(rgb & 255) / 255.0f, a};
}
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Scale(Rgba c, float k);  // rgb times k, alpha kept

struct Canvas {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  Rgba& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Mask {
  int width = 0, height = 0;
  std::vector<float> v;
  float& At(int x, int y) { return v[static_cast<std::size_t>(y) * width + x]; }
  float At(int x, int y) const { return v[static_cast<std::size_t>(y) * width + x]; }
};

Canvas MakeCanvas(int width, int height, Rgba fill = {});
Mask MakeMask(int width, int height, float fill = 0.0f);

// Coverage of a shape from its signed distance in pixels (negative inside), anti-aliased over
// one pixel, or softened over `soft` pixels.
inline float Coverage(float distance, float soft = 1.0f) {
  return std::clamp(0.5f - distance / std::max(soft, 1e-3f), 0.0f, 1.0f);
}

// A mask from a signed-distance function of the pixel centre (x + 0.5, y + 0.5).
template <class Sdf>
Mask ShapeMask(int width, int height, Sdf sdf, float soft = 1.0f) {
  Mask m = MakeMask(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) m.At(x, y) = Coverage(sdf(x + 0.5f, y + 0.5f), soft);
  return m;
}
// A mask from any function of the pixel centre returning 0..1.
template <class Fn>
Mask FieldMask(int width, int height, Fn fn) {
  Mask m = MakeMask(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) m.At(x, y) = std::clamp(fn(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
  return m;
}

// Signed distances (pixels; negative inside).
float SdCircle(float px, float py, float cx, float cy, float r);
float SdBox(float px, float py, float cx, float cy, float halfW, float halfH, float corner = 0.0f);
float SdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth);
struct Point {
  float x, y;
};
float SdPolygon(float px, float py, const std::vector<Point>& poly);
// Ring between radii r0 < r1; sector from angle a0 to a1 (degrees, counter-clockwise from +x with
// y pointing UP in the picture).
float SdRing(float px, float py, float cx, float cy, float r0, float r1);
bool InSector(float px, float py, float cx, float cy, float a0Deg, float a1Deg);

// Mask arithmetic.
Mask Union(const Mask& a, const Mask& b);
Mask Intersect(const Mask& a, const Mask& b);
Mask Subtract(const Mask& a, const Mask& b);
Mask ScaledMask(const Mask& a, float k);
Mask Blur(const Mask& a, float radius);  // Gaussian, radius = sigma in pixels
Mask Shifted(const Mask& a, int dx, int dy);
Mask AlphaOf(const Canvas& c);

// Paints `colour` over the canvas through the mask (straight alpha "over").
void Fill(Canvas& c, const Mask& m, Rgba colour);
// Paints a per-pixel colour through the mask; shade gets the pixel centre.
template <class Shade>
void FillShaded(Canvas& c, const Mask& m, Shade shade);
void BlendPixel(Rgba& dst, Rgba src, float coverage);
// Additive light: rgb += colour * mask (alpha untouched).
void AddLight(Canvas& c, const Mask& m, Rgba colour);
// Paints a whole canvas over another at (x, y).
void Composite(Canvas& dst, const Canvas& src, int x, int y);
// Vertical gradient between two colours over the whole canvas height, through the mask.
void FillVertical(Canvas& c, const Mask& m, Rgba top, Rgba bottom, float y0 = 0, float y1 = -1);

// Area-averaged resample to a new size (premultiplied, so edges keep their colour).
Canvas Resample(const Canvas& c, int width, int height);
// Mirror left-right.
Canvas MirrorX(const Canvas& c);
// Copies colour into fully transparent pixels from their neighbours, so linear filtering does not
// pull dark fringes into sprite edges. Alpha is unchanged.
void BleedEdges(Canvas& c, int passes = 8);
// Sets alpha to 1 everywhere.
void MakeOpaque(Canvas& c);
// Copies a canvas into a region of another (replacing pixels).
void Blit(Canvas& dst, const Canvas& src, int x, int y);

template <class Shade>
void FillShaded(Canvas& c, const Mask& m, Shade shade) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const float k = m.At(x, y);
      if (k <= 0.0f) continue;
      BlendPixel(c.At(x, y), shade(x + 0.5f, y + 0.5f), k);
    }
}
