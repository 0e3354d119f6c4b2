/*
 * Turns distance functions, text and blurs into coverage masks, and paints canvases through such
 * masks with flat or graded colour. Mask makers return new masks and leave their inputs alone;
 * Glow and FillLinear change the canvas they are given. Finished comes last for a sprite, since
 * later painting could cover the border it clears.
 */
#include "tools/art.h"

#include <algorithm>
#include <cmath>

Mask CircleMask(int w, int h, float cx, float cy, float r, float soft) {
  return ShapeMask(w, h, [=](float x, float y) { return SdCircle(x, y, cx, cy, r); }, soft);
}
Mask BoxMask(int w, int h, float cx, float cy, float halfW, float halfH, float corner, float soft) {
  return ShapeMask(w, h, [=](float x, float y) { return SdBox(x, y, cx, cy, halfW, halfH, corner); }, soft);
}
Mask RingMask(int w, int h, float cx, float cy, float r0, float r1, float soft) {
  return ShapeMask(w, h, [=](float x, float y) { return SdRing(x, y, cx, cy, r0, r1); }, soft);
}

Mask SectorMask(int w, int h, float cx, float cy, float r0, float r1, float a0, float a1, float endSoftDeg) {
  return FieldMask(w, h, [=](float x, float y) {
    const float ring = Coverage(SdRing(x, y, cx, cy, r0, r1));
    if (ring <= 0) return 0.0f;
    // Image y grows downward, so it is negated to make angles run counter-clockwise.
    float a = std::atan2(-(y - cy), x - cx) * 57.29578f;
    float rel = a - a0;
    while (rel < 0) rel += 360.0f;
    while (rel >= 360.0f) rel -= 360.0f;
    const float span = a1 - a0;
    float edge;
    // Signed distance in degrees to the nearer end, positive inside. From 350 to 370, an angle of
    // 5 wraps to rel 15 with span 20, so edge is 5. Coverage is half exactly at an end and, with
    // endSoftDeg 1.5, fades over 0.75 degrees either side.
    if (rel <= span) edge = std::min(rel, span - rel);
    else edge = -std::min(rel - span, 360.0f - rel);
    return ring * std::clamp(0.5f + edge / endSoftDeg, 0.0f, 1.0f);
  });
}

Mask PolygonMask(int w, int h, const std::vector<Point>& poly, float soft) {
  return ShapeMask(w, h, [&](float x, float y) { return SdPolygon(x, y, poly); }, soft);
}

Mask TextMask(int w, int h, Typeface face, float size, float x, float baseline, const std::string& text, int align,
              float tracking) {
  Mask m = MakeMask(w, h);
  DrawText(m, face, size, x, baseline, text, align, tracking);
  return m;
}

Mask CentredText(int w, int h, Typeface face, float size, float cx, float cy, const std::string& text, float tracking) {
  // The baseline sits half a cap height below the centre: capitals 20 high centred on 50 get
  // baseline 60.
  return TextMask(w, h, face, size, cx, cy + CapHeight(face, size) * 0.5f, text, 1, tracking);
}

void Glow(Canvas& c, const Mask& shape, Rgba colour, float radius, float strength) {
  const Mask soft = ScaledMask(Blur(shape, radius), strength);
  Canvas glow = MakeCanvas(c.width, c.height, WithAlpha(colour, 0));
  Fill(glow, soft, colour);
  // Under what is there: composite the existing picture over the glow.
  Composite(glow, c, 0, 0);
  c = glow;
}

Mask Outline(const Mask& shape, float width) {
  // A blurred straight edge is about 0.5 at the shape's border. Tripling lifts everything above
  // one third to full strength, which pushes the solid part outward before the shape is
  // subtracted.
  Mask grown = ScaledMask(Blur(shape, width * 0.5f), 3.0f);
  return Subtract(grown, shape);
}

void FillLinear(Canvas& c, const Mask& m, Rgba a, Rgba b, float x0, float y0, float x1, float y1) {
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
  FillShaded(c, m, [&](float x, float y) {
    // Projects the pixel onto the line from start to end; beyond either end the end colour holds.
    // Coinciding points leave t at 0, so the fill is plain a.
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
    return Mix(a, b, t);
  });
}

float RadialFalloff(float px, float py, float cx, float cy, float r, float power) {
  const float d = std::hypot(px - cx, py - cy) / r;
  // Returning here also keeps pow from a negative base, which gives NaN for fractional exponents.
  if (d >= 1.0f) return 0.0f;
  return std::pow(1.0f - d, power);
}

Canvas Clear(int w, int h, Rgba matte) { return MakeCanvas(w, h, WithAlpha(matte, 0)); }

Canvas Finished(Canvas c) {
  // Only alpha is cleared, and before the bleed, so that border pixels already count as
  // transparent there.
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1) c.At(x, y).a = 0.0f;
  BleedEdges(c, 6);
  return c;
}
