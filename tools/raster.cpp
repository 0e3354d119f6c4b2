/*
 * Shapes become pictures in three stages here: signed distances say how far a point lies from an
 * outline, masks hold the resulting coverage per pixel, and colours are painted through those
 * masks onto a canvas. Painting goes through BlendPixel, which keeps colour unmultiplied by alpha;
 * AddLight and Blit write pixels directly instead. Mask and canvas are paired by pixel index, so
 * both must have the same size, while Composite and Blit accept other sizes and clip. Functions
 * returning a Mask or Canvas leave their inputs alone; those taking a non-const reference change
 * it in place. BleedEdges belongs after Resample, which resets fully transparent pixels to black.
 */
#include "tools/raster.h"

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Canvas MakeCanvas(int width, int height, Rgba fill) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.pixels.assign(static_cast<std::size_t>(width) * height, fill);
  return c;
}

Mask MakeMask(int width, int height, float fill) {
  Mask m;
  m.width = width;
  m.height = height;
  m.v.assign(static_cast<std::size_t>(width) * height, fill);
  return m;
}

float SdCircle(float px, float py, float cx, float cy, float r) { return std::hypot(px - cx, py - cy) - r; }

// Distance to a box with rounded corners: the box is shrunk by the corner radius and the result is
// grown back by it. With half sizes 10 and 6, corner 2 and a point 13 to the right of the centre,
// qx is 5 and qy is -4, so the distance is 5 - 2 = 3.
float SdBox(float px, float py, float cx, float cy, float halfW, float halfH, float corner) {
  // A radius above the smaller half size would turn the shrunken box inside out, so it is capped
  // there.
  corner = std::min({corner, halfW, halfH});
  const float qx = std::fabs(px - cx) - halfW + corner, qy = std::fabs(py - cy) - halfH + corner;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

float SdSegment(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
  const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  const float len2 = bax * bax + bay * bay;
  // h is the place of the nearest point along the segment, held to its ends so that they come out
  // round. A zero-length segment takes h = 0 and becomes a circle around a.
  const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(pax - bax * h, pay - bay * h) - halfWidth;
}

// Needs at least one point, since poly[0] seeds the smallest squared distance. The loop walks the
// edges from j to i, including the closing one from the last point to the first.
float SdPolygon(float px, float py, const std::vector<Point>& poly) {
  const std::size_t n = poly.size();
  float d = (px - poly[0].x) * (px - poly[0].x) + (py - poly[0].y) * (py - poly[0].y);
  float s = 1.0f;
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const float ex = poly[j].x - poly[i].x, ey = poly[j].y - poly[i].y;
    const float wx = px - poly[i].x, wy = py - poly[i].y;
    const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    const float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    const bool c1 = py >= poly[i].y, c2 = py < poly[j].y, c3 = ex * wy > ey * wx;
    // The sign flips for each edge crossed by a horizontal ray from the point, so an odd count
    // leaves it negative, which means inside. This holds for either winding and for concave
    // outlines.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float SdRing(float px, float py, float cx, float cy, float r0, float r1) {
  const float r = std::hypot(px - cx, py - cy);
  // The ring is treated as a band around its middle radius. For radii 10 and 14, mid is 12 and
  // half is 2, so a point at radius 13 gives 1 - 2 = -1, inside.
  const float mid = 0.5f * (r0 + r1), half = 0.5f * (r1 - r0);
  return std::fabs(r - mid) - half;
}

bool InSector(float px, float py, float cx, float cy, float a0Deg, float a1Deg) {
  // Rows grow downwards, so y is negated to make angles run counter-clockwise as seen in the
  // picture.
  float a = std::atan2(-(py - cy), px - cx) * 57.29578f;
  if (a < 0) a += 360.0f;
  float lo = std::fmod(a0Deg, 360.0f);
  if (lo < 0) lo += 360.0f;
  // The span comes from the raw angles, so a sector may cross 0 degrees. From -30 to 30, lo
  // becomes 330 and span 60; a point at 10 gives -320, wrapped to 40, and is inside, while one at
  // 40 gives 70 and is outside.
  float span = a1Deg - a0Deg;
  float rel = a - lo;
  if (rel < 0) rel += 360.0f;
  return rel <= span;
}

namespace {
template <class Op>
Mask Combine(const Mask& a, const Mask& b, Op op) {
  // The result takes its size from a, and b is read at the same indices, so b must match it.
  Mask m = a;
  for (std::size_t i = 0; i < m.v.size(); ++i) m.v[i] = op(a.v[i], b.v[i]);
  return m;
}
}  // namespace

Mask Union(const Mask& a, const Mask& b) { return Combine(a, b, [](float x, float y) { return std::max(x, y); }); }
// Overlapping soft edges multiply: two coverages of 0.5 give 0.25 here, whereas Union keeps the
// larger, 0.5.
Mask Intersect(const Mask& a, const Mask& b) { return Combine(a, b, [](float x, float y) { return x * y; }); }
Mask Subtract(const Mask& a, const Mask& b) {
  return Combine(a, b, [](float x, float y) { return x * (1.0f - y); });
}
Mask ScaledMask(const Mask& a, float k) {
  Mask m = a;
  for (float& x : m.v) x = std::clamp(x * k, 0.0f, 1.0f);
  return m;
}

Mask Blur(const Mask& a, float radius) {
  if (radius <= 0.0f) return a;
  // The kernel reaches three sigmas each way, where the Gaussian has almost vanished. A radius of
  // 1.5 gives r = 5 and 11 weights.
  const int r = static_cast<int>(std::ceil(radius * 3.0f));
  std::vector<float> kernel(2 * r + 1);
  float sum = 0;
  for (int i = -r; i <= r; ++i) sum += kernel[i + r] = std::exp(-0.5f * i * i / (radius * radius));
  // Weights summing to 1 leave the inside of a large, evenly covered area unchanged.
  for (float& k : kernel) k /= sum;
  Mask tmp = MakeMask(a.width, a.height), out = MakeMask(a.width, a.height);
  // A Gaussian separates into a row pass and a column pass, so each pixel costs two runs of 2r + 1
  // reads rather than a full square. The second pass must read tmp, not a.
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      float s = 0;
      for (int i = -r; i <= r; ++i) {
        const int xx = x + i;
        // Pixels beyond the border count as zero and the weights are not rescaled, so a shape
        // touching the edge fades there.
        if (xx >= 0 && xx < a.width) s += kernel[i + r] * a.At(xx, y);
      }
      tmp.At(x, y) = s;
    }
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      float s = 0;
      for (int i = -r; i <= r; ++i) {
        const int yy = y + i;
        if (yy >= 0 && yy < a.height) s += kernel[i + r] * tmp.At(x, yy);
      }
      out.At(x, y) = std::min(s, 1.0f);
    }
  return out;
}

Mask Shifted(const Mask& a, int dx, int dy) {
  Mask m = MakeMask(a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      // Each target pixel looks back to its source, so positive dx moves the shape right and
      // positive dy moves it down. Pixels with no source stay 0.
      const int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sy >= 0 && sx < a.width && sy < a.height) m.At(x, y) = a.At(sx, sy);
    }
  return m;
}

Mask AlphaOf(const Canvas& c) {
  Mask m = MakeMask(c.width, c.height);
  for (std::size_t i = 0; i < m.v.size(); ++i) m.v[i] = c.pixels[i].a;
  return m;
}

void BlendPixel(Rgba& dst, Rgba src, float coverage) {
  const float sa = std::clamp(src.a * coverage, 0.0f, 1.0f);
  // Besides saving work, this return keeps oa above zero for the divisions below.
  if (sa <= 0.0f) return;
  // The old pixel counts only as far as the new one lets it through. With sa and dst.a both 0.5,
  // da is 0.25 and oa is 0.75, so the new colour weighs two thirds.
  const float da = dst.a * (1.0f - sa);
  const float oa = sa + da;
  dst.r = (src.r * sa + dst.r * da) / oa;
  dst.g = (src.g * sa + dst.g * da) / oa;
  dst.b = (src.b * sa + dst.b * da) / oa;
  dst.a = oa;
}

void Fill(Canvas& c, const Mask& m, Rgba colour) {
  for (std::size_t i = 0; i < c.pixels.size(); ++i)
    if (m.v[i] > 0.0f) BlendPixel(c.pixels[i], colour, m.v[i]);
}

void AddLight(Canvas& c, const Mask& m, Rgba colour) {
  for (std::size_t i = 0; i < c.pixels.size(); ++i) {
    // Colour is added without a clamp, so channels can pass 1 and keep that brightness for later
    // steps.
    const float k = m.v[i] * colour.a;
    c.pixels[i].r += colour.r * k;
    c.pixels[i].g += colour.g * k;
    c.pixels[i].b += colour.b * k;
  }
}

void Composite(Canvas& dst, const Canvas& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const int dx = x + x0, dy = y + y0;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      BlendPixel(dst.At(dx, dy), src.At(x, y), 1.0f);
    }
}

void FillVertical(Canvas& c, const Mask& m, Rgba top, Rgba bottom, float y0, float y1) {
  // An end above the start, as with the defaults 0 and -1, stands for the bottom of the canvas.
  if (y1 < y0) y1 = static_cast<float>(c.height);
  FillShaded(c, m, [&](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); });
}

Canvas Resample(const Canvas& c, int width, int height) {
  Canvas out = MakeCanvas(width, height);
  const float sx = static_cast<float>(c.width) / width, sy = static_cast<float>(c.height) / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
      double r = 0, g = 0, b = 0, a = 0, w = 0;
      // Each target pixel averages the source rectangle it covers, weighting border pixels by
      // their overlap. Shrinking 10 columns to 4 gives sx = 2.5, so target column 1 spans 2.5 to 5
      // and takes half of column 2 and all of 3 and 4.
      for (int yy = static_cast<int>(std::floor(y0)); yy < static_cast<int>(std::ceil(y1)); ++yy) {
        const float wy = std::min(y1, yy + 1.0f) - std::max(y0, static_cast<float>(yy));
        for (int xx = static_cast<int>(std::floor(x0)); xx < static_cast<int>(std::ceil(x1)); ++xx) {
          const float wx = std::min(x1, xx + 1.0f) - std::max(x0, static_cast<float>(xx));
          // Rounding can push x1 or y1 just past the source edge, and the cap keeps the index
          // valid.
          const Rgba& p = c.At(std::min(xx, c.width - 1), std::min(yy, c.height - 1));
          const double k = static_cast<double>(wx) * wy;
          r += p.r * p.a * k;
          g += p.g * p.a * k;
          b += p.b * p.a * k;
          a += p.a * k;
          w += k;
        }
      }
      Rgba& o = out.At(x, y);
      o.a = static_cast<float>(a / w);
      // Dividing by the summed alpha undoes the premultiplication. Where nothing is visible there
      // is no colour to recover, so the pixel keeps its zeros.
      if (a > 1e-9) {
        o.r = static_cast<float>(r / a);
        o.g = static_cast<float>(g / a);
        o.b = static_cast<float>(b / a);
      }
    }
  return out;
}

Canvas MirrorX(const Canvas& c) {
  Canvas out = c;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) out.At(x, y) = c.At(c.width - 1 - x, y);
  return out;
}

// Pixels with alpha above zero count as known. Each pass gives unknown pixels the average colour
// of their known neighbours among the surrounding eight, so colour spreads one pixel per pass.
void BleedEdges(Canvas& c, int passes) {
  std::vector<char> known(c.pixels.size());
  for (std::size_t i = 0; i < c.pixels.size(); ++i) known[i] = c.pixels[i].a > 0.0f;
  for (int p = 0; p < passes; ++p) {
    // Newly filled pixels are noted in next and become known only after the pass; marking them at
    // once would drag colour along the scan direction.
    std::vector<char> next = known;
    Canvas src = c;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * c.width + x;
        if (known[i]) continue;
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= c.width || yy >= c.height) continue;
            const std::size_t j = static_cast<std::size_t>(yy) * c.width + xx;
            if (!known[j]) continue;
            r += src.pixels[j].r;
            g += src.pixels[j].g;
            b += src.pixels[j].b;
            ++n;
          }
        if (n == 0) continue;
        c.pixels[i].r = r / n;
        c.pixels[i].g = g / n;
        c.pixels[i].b = b / n;
        next[i] = 1;
      }
    known.swap(next);
  }
}

void MakeOpaque(Canvas& c) {
  // Run this after BleedEdges, which finds the pixels to fill by their zero alpha.
  for (Rgba& p : c.pixels) p.a = 1.0f;
}

void Blit(Canvas& dst, const Canvas& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const int dx = x + x0, dy = y + y0;
      // Alpha is copied too, so transparent source pixels erase what was there, unlike in
      // Composite.
      if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height) dst.At(dx, dy) = src.At(x, y);
    }
}
