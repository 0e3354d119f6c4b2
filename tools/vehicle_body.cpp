/*
 * Describes a vehicle body as a surface over (u, v) and derives meshes, raised shells and ray hits
 * from it. u runs from the rear tip to the front tip by arc length of the plan outline; v runs
 * around the section from the bottom centre, up the right side to the top centre at 0.5, and down
 * the left side. SectionAt turns the shape's profiles into control points at one x, SpanPoint
 * curves between them, and PointOfHalf places the result in space. The constructor has to fill the
 * u tables before SectionAtU or UAt can work, and then caches the triangles that Ray and Bounds
 * read.
 */
#include "tools/vehicle_body.h"

#include <algorithm>
#include <cmath>
#include <limits>

// [SECTION] profiles

Profile::Profile(std::initializer_list<std::pair<float, float>> keys) {
  std::vector<std::pair<float, float>> k(keys);
  // Keys may be given in any order. At searches them by x, so they have to be sorted here.
  std::sort(k.begin(), k.end());
  for (const auto& [x, y] : k) {
    xs_.push_back(x);
    ys_.push_back(y);
  }
  const std::size_t n = xs_.size();
  slopes_.assign(n, 0.0f);
  // A single key needs no slope, since At returns its value on both sides.
  if (n < 2) return;
  // Fritsch-Carlson: secant slopes, averaged, zero at extrema, limited against overshoot.
  std::vector<float> d(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float h = xs_[i + 1] - xs_[i];
    d[i] = h > 0 ? (ys_[i + 1] - ys_[i]) / h : 0.0f;
  }
  slopes_[0] = d[0];
  slopes_[n - 1] = d[n - 2];
  // Secants of opposite sign mean the key is a peak or a dip, and a zero slope keeps the curve
  // from passing it. Secants 2 and 4 give 3; 2 and -1 give 0.
  for (std::size_t i = 1; i + 1 < n; ++i) slopes_[i] = d[i - 1] * d[i] <= 0 ? 0.0f : 0.5f * (d[i - 1] + d[i]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Two equal keys in a row must be joined by a level line, so both end slopes go to zero, which
    // also avoids dividing by d[i] below.
    if (d[i] == 0) {
      slopes_[i] = slopes_[i + 1] = 0;
      continue;
    }
    const float a = slopes_[i] / d[i], b = slopes_[i + 1] / d[i];
    const float r = a * a + b * b;
    // a and b are the end slopes relative to the secant; keeping them within a circle of radius 3
    // makes the interval monotone. With a = 4 and b = 3, r is 25 and t is 0.6, so they become 2.4
    // and 1.8. Slopes only shrink here, so a later interval can't spoil an earlier one.
    if (r > 9.0f) {
      const float t = 3.0f / std::sqrt(r);
      slopes_[i] = t * a * d[i];
      slopes_[i + 1] = t * b * d[i];
    }
  }
}

float Profile::At(float x) const {
  if (xs_.empty()) return 0.0f;
  if (x <= xs_.front()) return ys_.front();
  if (x >= xs_.back()) return ys_.back();
  // Picks the last key at or before x. The two returns above guarantee that a key follows it.
  const std::size_t i = static_cast<std::size_t>(std::upper_bound(xs_.begin(), xs_.end(), x) - xs_.begin()) - 1;
  const float h = xs_[i + 1] - xs_[i];
  if (h <= 0) return ys_[i];
  const float t = (x - xs_[i]) / h, t2 = t * t, t3 = t2 * t;
  // Cubic Hermite blend of the two values and slopes. The slopes are multiplied by h because t
  // runs from 0 to 1 over the interval.
  return (2 * t3 - 3 * t2 + 1) * ys_[i] + (t3 - 2 * t2 + t) * h * slopes_[i] + (-2 * t3 + 3 * t2) * ys_[i + 1] +
         (t3 - t2) * h * slopes_[i + 1];
}

// [SECTION] cross-sections

namespace {


Uv Sub(Uv a, Uv b) { return {a.s - b.s, a.t - b.t}; }
float Len(Uv a) { return std::hypot(a.s, a.t); }
Uv Unit(Uv a) {
  const float l = Len(a);
  // Coincident points give a zero direction instead of a division by zero.
  return l > 1e-9f ? Uv{a.s / l, a.t / l} : Uv{0, 0};
}
Uv Lerp(Uv a, Uv b, float t) { return {a.s + (b.s - a.s) * t, a.t + (b.t - a.t) * t}; }

float EndFactor(float t, float power) {
  t = std::clamp(t, 0.0f, 1.0f);
  return std::pow(std::max(0.0f, 1.0f - std::pow(t, power)), 1.0f / power);
}

}  // namespace

// The shares are relative weights, scaled so that the half section fills v from 0 to 0.5. A span
// with half of the total share before it starts at 0.25.
float BodySurface::SpanStartV(int span) const {
  float v = 0, total = 0;
  for (int k = 0; k < kSpanCount; ++k) {
    if (k < span) v += shape_.spanShare[k];
    total += shape_.spanShare[k];
  }
  return 0.5f * v / total;
}
// Using the next span's start makes neighbours agree exactly on their boundary, and puts the end
// of the last span at 0.5.
float BodySurface::SpanEndV(int span) const { return SpanStartV(span + 1); }

// Fraction of the full width at x: 1 between the tail and nose sections, tapering to 0 at the
// tips.
float BodySurface::PlanFactor(float x) const {
  const BodyShape& b = shape_;
  if (x >= b.xFront || x <= b.xRear) return 0.0f;
  return EndFactor((x - (b.xFront - b.noseLength)) / b.noseLength, b.nosePower) *
         EndFactor(((b.xRear + b.tailLength) - x) / b.tailLength, b.tailPower);
}

// Interpolates the stored plan factor along with x instead of asking PlanFactor, because near a
// tip a tiny step in x is a large step in width.
BodySurface::Section BodySurface::SectionAtU(float u) const {
  u = std::clamp(u, 0.0f, 1.0f);
  const std::size_t i = static_cast<std::size_t>(std::upper_bound(tableU_.begin(), tableU_.end(), u) - tableU_.begin());
  if (i == 0) return SectionAt(tableX_.front(), tableF_.front());
  if (i >= tableU_.size()) return SectionAt(tableX_.back(), tableF_.back());
  const float du = tableU_[i] - tableU_[i - 1];
  const float t = du > 0 ? (u - tableU_[i - 1]) / du : 0.0f;
  return SectionAt(tableX_[i - 1] + (tableX_[i] - tableX_[i - 1]) * t, tableF_[i - 1] + (tableF_[i] - tableF_[i - 1]) * t);
}

// Builds the right half of a section as points from the bottom centre (0) to the top centre (10),
// with s as the distance from the centre plane and t as the height. The factor f scales widths but
// not heights, so at a tip, where f is 0, the section folds into a vertical line.
BodySurface::Section BodySurface::SectionAt(float x, float f) const {
  const BodyShape& b = shape_;
  Section s;
  s.x = x;
  const float w = std::max(0.0f, (b.halfWidth + b.flare.At(x)) * f);
  const float yb = b.underside.At(x);
  float ya = yb;
  for (float ax : b.axles) {
    const float dx = x - ax;
    // Within a wheel opening the lower edge rises to the arch circle, but never below the floor.
    // With radius 0.35, wheelY 0.3 and dx 0.21, the root is 0.28 and the edge is at 0.58.
    if (std::fabs(dx) < b.archRadius) ya = std::max(ya, b.wheelY + std::sqrt(b.archRadius * b.archRadius - dx * dx));
  }
  // The cap at 0.9 of the width keeps the inner wall of the wheel well inside the outer skin where
  // the body narrows.
  const float zin = std::min(b.wellHalfWidth * f, 0.9f * w);
  s.c[0] = {0, yb};
  s.c[1] = {zin, yb};
  s.c[2] = {zin, ya};
  // The sills hang a little below the floor between the wheel openings.
  float drop = 0;
  if (b.axles.size() >= 2) {
    const float front = *std::max_element(b.axles.begin(), b.axles.end()) - b.archRadius;
    const float rear = *std::min_element(b.axles.begin(), b.axles.end()) + b.archRadius;
    // Fades the drop in over 0.12 from each opening, and the next line smooths the ramp. If the
    // openings overlap, one factor is 0 and there is no drop.
    const float k = std::clamp((x - rear) / 0.12f, 0.0f, 1.0f) * std::clamp((front - x) / 0.12f, 0.0f, 1.0f);
    drop = b.rockerDrop * k * k * (3 - 2 * k);
  }
  s.c[3] = {(1.0f - b.rockerInset) * w, ya - drop};
  const float y4 = ya - drop + b.rockerRound;
  s.c[4] = {(1.0f - 0.35f * b.rockerInset) * w, y4};
  // The minimum steps here and below keep the side points rising in order even where an arch lifts
  // the lower edge above the profiles; otherwise the section would fold over itself.
  const float y5 = std::max(b.sideMid.At(x), y4 + 0.03f);
  s.c[5] = {w, y5};
  const float y6 = std::max(b.belt.At(x), y5 + 0.05f);
  s.c[6] = {(1.0f - b.tumblehome) * w, y6};
  const float y7 = y6 + std::max(b.shoulder.At(x), 0.02f);
  // The inset is converted to a share of the half width, so it shrinks with the body towards the
  // tips. A half width of 0.9 and an inset of 0.09 give 0.9 * w.
  const float z7 = w * (1.0f - b.shoulderInset / std::max(b.halfWidth, 0.1f));
  s.c[7] = {z7, y7};
  const float yd = std::min(b.deck.At(x), y7);
  // Height of the deck at a distance z from the centre, from yd in the middle to y7 at the
  // shoulder. With hoodDip 2, halfway out it has risen a quarter of the way.
  auto hood = [&](float z) { return z7 > 0 ? yd + (y7 - yd) * std::pow(std::clamp(z / z7, 0.0f, 1.0f), b.hoodDip) : yd; };
  const float zs = std::min(b.sillWidth * f, 0.95f * z7);
  s.c[8] = {zs, hood(zs)};
  // g blends the last two points between the deck (0) and the roof (1), so the cabin grows out of
  // the same spans that form the deck in front of and behind it.
  const float g = std::clamp(b.cabin.At(x), 0.0f, 1.0f);
  // Together with the cap on zs, this keeps the points in order towards the centre.
  const float zr = std::min(b.roofWidth * f, 0.97f * zs);
  const float roofY = std::max(b.roof.At(x), s.c[8].t + 0.1f);
  s.c[9] = {zr, hood(zr) + (roofY - b.roofCrown - hood(zr)) * g};
  s.c[10] = {0, yd + (roofY - yd) * g};
  s.cabin = g;
  s.crease = g;
  return s;
}

// Spans 0..2 are straight; the rest are Hermite curves whose end tangents follow the
// neighbouring points, so the section is smooth except at the sill in the cabin.
Uv BodySurface::SpanPoint(const Section& s, int span, float w) const {
  const Uv p0 = s.c[span], p1 = s.c[span + 1];
  if (span <= kSpanWellTop) return Lerp(p0, p1, w);
  auto point = [&](int i) -> Uv {
    if (i <= 10) return s.c[i];
    return {-s.c[20 - i].s, s.c[20 - i].t};  // beyond the top centre: the mirrored left half
  };
  // The tangent at a point follows the line between its neighbours. At the top centre these are
  // point 9 and its mirror image, so the tangent is level and the two halves meet without a ridge.
  auto smooth = [&](int i) { return Unit(Sub(point(i + 1), point(i - 1))); };
  Uv d0 = smooth(span), d1 = smooth(span + 1);
  // A crease turns the end tangent towards the straight line between the points: 0 leaves the
  // joint smooth, 1 leaves a corner. The two spans that share a point have to use the same crease
  // value, or the joint would bend on one side only.
  if (span == kSpanDeckEdge) d1 = Unit(Lerp(d1, Unit(Sub(p1, p0)), s.crease));
  if (span == kSpanGreenhouse) d0 = Unit(Lerp(d0, Unit(Sub(p1, p0)), s.crease));
  if (span == kSpanGreenhouse) d1 = Unit(Lerp(d1, Unit(Sub(p1, p0)), shape_.roofCrease));
  if (span == kSpanRoof) d0 = Unit(Lerp(d0, Unit(Sub(p1, p0)), shape_.roofCrease));
  if (span == kSpanUpperSide) d1 = Unit(Lerp(d1, Unit(Sub(p1, p0)), shape_.beltCrease));
  if (span == kSpanShoulder) d0 = Unit(Lerp(d0, Unit(Sub(p1, p0)), shape_.beltCrease));
  // Tangents are scaled by the distance between the points, so short spans don't loop and a span
  // of no length stays at its point.
  const float l = Len(Sub(p1, p0));
  const float t2 = w * w, t3 = t2 * w;
  const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + w, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  return {h00 * p0.s + h10 * l * d0.s + h01 * p1.s + h11 * l * d1.s, h00 * p0.t + h10 * l * d0.t + h01 * p1.t + h11 * l * d1.t};
}

// Folds v onto the half section: v = 0.7 becomes h = 0.3 on the left side.
Vec3 BodySurface::PointOf(const Section& s, float v) const {
  v = std::clamp(v, 0.0f, 1.0f);
  const bool left = v > 0.5f;
  return PointOfHalf(s, left ? 1.0f - v : v, left);
}

Vec3 BodySurface::PointOfHalf(const Section& s, float h, bool left) const {
  // The last span is the default in case rounding leaves h just above its end. A value on a
  // boundary belongs to the lower span.
  int span = kSpanCount - 1;
  for (int k = 0; k < kSpanCount; ++k)
    if (h <= SpanEndV(k)) {
      span = k;
      break;
    }
  const float v0 = SpanStartV(span), v1 = SpanEndV(span);
  const Uv q = SpanPoint(s, span, std::clamp((h - v0) / (v1 - v0), 0.0f, 1.0f));
  float x = s.x;
  if (shape_.noseRake != 0.0f) {
    // The rake begins 1.2 nose lengths behind the front tip and is full at the tip. The shift
    // grows with the height above the pivot: a rake of 0.2 moves a tip point 0.5 above it back by
    // 0.1. Raked sections are therefore no longer flat in x.
    const float a = shape_.xFront - 1.2f * shape_.noseLength;
    const float t = std::clamp((s.x - a) / (shape_.xFront - a), 0.0f, 1.0f);
    x -= shape_.noseRake * t * t * (3 - 2 * t) * (q.t - shape_.noseRakePivot);
  }
  return {x, q.t, left ? -q.s : q.s};
}

// [SECTION] parameterisation

BodySurface::BodySurface(const BodyShape& shape, const UvRect& sheet) : shape_(shape), sheet_(sheet) {
  // The plan outline's arc length; u is its fraction. At the tips the superellipse runs across
  // the body within a hair of x, so there it is sampled by its angle, with the factor kept.
  const BodyShape& b = shape_;
  std::vector<std::pair<float, float>> samples;  // x, plan factor
  const int ends = 1024, middle = 2048;
  for (int i = 0; i < ends; ++i) {
    // The angle starts at 0 on the tip and stops short of a right angle, since the middle samples
    // begin at that point.
    const float phi = 1.5707963f * static_cast<float>(i) / ends;
    samples.push_back({b.xRear + b.tailLength * (1.0f - std::pow(std::cos(phi), 2.0f / b.tailPower)),
                       std::pow(std::sin(phi), 2.0f / b.tailPower)});
  }
  // The tail and nose lengths together must not exceed the body length, or x would run backwards
  // here and break the binary search in UAt.
  const float m0 = b.xRear + b.tailLength, m1 = b.xFront - b.noseLength;
  for (int i = 0; i <= middle; ++i) {
    const float x = m0 + (m1 - m0) * static_cast<float>(i) / middle;
    samples.push_back({x, PlanFactor(x)});
  }
  for (int i = ends - 1; i >= 0; --i) {
    const float phi = 1.5707963f * static_cast<float>(i) / ends;
    samples.push_back({b.xFront - b.noseLength * (1.0f - std::pow(std::cos(phi), 2.0f / b.nosePower)),
                       std::pow(std::sin(phi), 2.0f / b.nosePower)});
  }
  samples.front() = {b.xRear, 0.0f};
  samples.back() = {b.xFront, 0.0f};
  float run = 0, prevX = 0, prevW = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto [x, f] = samples[i];
    // Measures the outline at the widest point of the section, flare included. SectionAt needs no
    // tables, so it can be used while they are being filled.
    const float w = SectionAt(x, f).c[5].s;
    if (i > 0) run += std::hypot(x - prevX, w - prevW);
    tableX_.push_back(x);
    tableF_.push_back(f);
    tableU_.push_back(run);
    prevX = x;
    prevW = w;
  }
  // Dividing by the total makes the last entry exactly 1.
  for (float& u : tableU_) u /= run;
  // The mesh, kept for rays.
  const std::vector<float> us = MeshStations();
  // From here on the tables are needed: the stations come from UAt and the sections from
  // SectionAtU.
  const std::vector<MeshRow> rows = MeshRows();
  std::vector<Section> sections;
  for (float u : us) sections.push_back(SectionAtU(u));
  for (std::size_t i = 0; i + 1 < us.size(); ++i)
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
      auto corner = [&](std::size_t si, std::size_t rj) {
        return MeshCorner{PointOfHalf(sections[si], rows[rj].h, rows[rj].left), us[si], rows[rj].v};
      };
      // AddMesh uses the same stations, rows and diagonal, so a ray meets the same facets that are
      // drawn.
      const MeshCorner c0 = corner(i, j), c1 = corner(i + 1, j), c2 = corner(i + 1, j + 1), c3 = corner(i, j + 1);
      mesh_.insert(mesh_.end(), {c0, c1, c2, c0, c2, c3});
    }
}

// Inverse of the table's x for a given u; an x beyond the tips gives the u of the nearer tip.
float BodySurface::UAt(float x) const {
  x = std::clamp(x, tableX_.front(), tableX_.back());
  // x never falls along the table, but repeats at the tips: the first sample at or past x.
  const std::size_t i = static_cast<std::size_t>(std::lower_bound(tableX_.begin(), tableX_.end(), x) - tableX_.begin());
  if (i == 0) return tableU_.front();
  if (i >= tableX_.size()) return tableU_.back();
  const float dx = tableX_[i] - tableX_[i - 1];
  const float t = dx > 0 ? (x - tableX_[i - 1]) / dx : 0.0f;
  return tableU_[i - 1] + (tableU_[i] - tableU_[i - 1]) * t;
}

Vec3 BodySurface::Point(float u, float v) const { return PointOf(SectionAtU(u), v); }

// Takes the normal from differences in u of 4e-4, then 4e-3, then 2e-2, and stops at the first
// that yields one. A length below 0.5 marks a missing normal, as a present one has length 1.
SurfaceSample BodySurface::Sample(float u, float v) const {
  u = std::clamp(u, 0.0f, 1.0f);
  // Where the surface folds flat into a tip the small differences are parallel; wider ones
  // still give the way the surface turns.
  for (float du : {4e-4f, 4e-3f, 2e-2f}) {
    const float ua = std::max(0.0f, u - du), ub = std::min(1.0f, u + du);
    SurfaceSample s = SampleWith(SectionAtU(u), SectionAtU(ua), SectionAtU(ub), ua, ub, v);
    if (Length(s.n) > 0.5f) return s;
    if (du > 1e-2f) {
      // Flat to the last: the floor faces down, anything else the tip's way.
      s.n = s.span <= kSpanWellTop ? Vec3{0, -1, 0} : Vec3{u < 0.5f ? -1.0f : 1.0f, 0, 0};
      return s;
    }
  }
  return {};
}

// Gives the results of Sample for many v at one u, but builds the three sections only once. The
// step has to equal the first one in Sample for the two to agree; points without a normal are
// handed to Sample for its wider steps.
void BodySurface::SampleColumn(float u, const std::vector<float>& vs, std::vector<SurfaceSample>* out) const {
  u = std::clamp(u, 0.0f, 1.0f);
  const float du = 4e-4f;
  const float ua = std::max(0.0f, u - du), ub = std::min(1.0f, u + du);
  const Section s = SectionAtU(u), sa = SectionAtU(ua), sb = SectionAtU(ub);
  out->clear();
  for (float v : vs) {
    out->push_back(SampleWith(s, sa, sb, ua, ub, v));
    if (Length(out->back().n) < 0.5f) out->back() = Sample(u, v);
  }
}

SurfaceSample BodySurface::SampleWith(const Section& s, const Section& sa, const Section& sb, float ua, float ub,
                                      float v) const {
  SurfaceSample r;
  v = std::clamp(v, 0.0f, 1.0f);
  r.left = v > 0.5f;
  const float h = r.left ? 1.0f - v : v;
  r.span = kSpanCount - 1;
  for (int k = 0; k < kSpanCount; ++k)
    if (h <= SpanEndV(k)) {
      r.span = k;
      break;
    }
  // Differences stay inside the span (in h), so the normals of a crease are those of its sides.
  const float h0 = SpanStartV(r.span), h1 = SpanEndV(r.span);
  r.w = std::clamp((h - h0) / (h1 - h0), 0.0f, 1.0f);
  const float dh = 4e-4f;
  // At a span boundary the difference becomes one-sided, and the division below uses the actual
  // gap.
  const float ha = std::max(h0, h - dh), hb = std::min(h1, h + dh);
  auto at = [&](const Section& sec, float hh) { return PointOf(sec, r.left ? 1.0f - hh : hh); };
  r.p = at(s, h);
  r.cabin = s.cabin;
  const Vec3 pa = at(s, ha), pb = at(s, hb);
  // On the left side h falls as v rises, hence the sign. With it, du cross dv points out of the
  // body on both sides.
  r.dv = (pb - pa) * ((r.left ? -1.0f : 1.0f) / std::max(hb - ha, 1e-9f));
  const Vec3 qa = at(sa, h), qb = at(sb, h);
  r.du = (qb - qa) * (1.0f / std::max(ub - ua, 1e-9f));
  r.n = Normalised(Cross(r.du, r.dv));
  return r;
}

// Gives the distance covered on the surface per unit of u and of v: a step of 0.01 in u is about
// 0.01 * lengthU long.
void BodySurface::Metric(float u, float v, float* lengthU, float* lengthV) const {
  const SurfaceSample s = Sample(u, v);
  *lengthU = Length(s.du);
  *lengthV = Length(s.dv);
}

std::vector<float> BodySurface::MeshStations() const {
  std::vector<float> us;
  const int n = std::max(8, shape_.stations);
  for (int i = 0; i <= n; ++i) us.push_back(static_cast<float>(i) / n);
  // The vertical edges of the wheel openings get stations of their own on both sides.
  for (float ax : shape_.axles)
    for (float side : {-1.0f, 1.0f})
      for (float off : {-0.004f, 0.004f}) us.push_back(UAt(ax + side * shape_.archRadius + off));
  std::sort(us.begin(), us.end());
  std::vector<float> out;
  // Stations closer than a quarter of the regular step to the last one kept are dropped, to avoid
  // slivers. With n = 100 that is 0.0025. The end at 1 replaces its neighbour instead, so the mesh
  // reaches the front tip.
  const float gap = 0.25f / static_cast<float>(n);
  for (float u : us)
    if (out.empty() || u - out.back() > gap) out.push_back(u);
    else if (u == 1.0f) out.back() = 1.0f;
  return out;
}

std::vector<BodySurface::MeshRow> BodySurface::MeshRows() const {
  // Each span adds its start but not its end, which is the start of the next, so no row appears
  // twice.
  std::vector<float> right;
  for (int k = 0; k < kSpanCount; ++k)
    for (int m = 0; m < shape_.spanRows[k]; ++m)
      right.push_back(SpanStartV(k) + (SpanEndV(k) - SpanStartV(k)) * static_cast<float>(m) / shape_.spanRows[k]);
  std::vector<MeshRow> rows;
  for (float h : right) rows.push_back({h, h, false});
  // The top centre is added once, and the right half then follows in reverse as the left. Storing
  // h beside v lets both sides use identical values, so the mesh is exactly symmetric and closes
  // at the bottom centre.
  rows.push_back({0.5f, 0.5f, false});
  for (auto it = right.rbegin(); it != right.rend(); ++it) rows.push_back({1.0f - *it, *it, true});
  return rows;
}

// [SECTION] mesh and shells

void BodySurface::AddMesh(ModelBuilder& b) const {
  const std::vector<float> us = MeshStations();
  const std::vector<MeshRow> rows = MeshRows();
  std::vector<Section> sections;
  for (float u : us) sections.push_back(SectionAtU(u));
  // Corner samples per row of quads: the span of a row decides the one-sided differences.
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    // The middle of the row tells which side of a crease the row is on. For rows at 0.2 and 0.3,
    // normals are taken at 0.20005 and 0.29995, so a vertex on a crease gets a different normal
    // from each adjoining row.
    const float vm = 0.5f * (rows[j].v + rows[j + 1].v);
    std::vector<SurfaceSample> lo, hi;
    for (std::size_t i = 0; i < us.size(); ++i) {
      // Nudge the corners into the row's span for the differences, keep the exact positions.
      SurfaceSample a = Sample(us[i], rows[j].v + (vm - rows[j].v) * 1e-3f);
      SurfaceSample c = Sample(us[i], rows[j + 1].v + (vm - rows[j + 1].v) * 1e-3f);
      // Positions come from the unshifted h, so neighbouring rows share their corners and leave no
      // gaps.
      a.p = PointOfHalf(sections[i], rows[j].h, rows[j].left);
      c.p = PointOfHalf(sections[i], rows[j + 1].h, rows[j + 1].left);
      lo.push_back(a);
      hi.push_back(c);
    }
    for (std::size_t i = 0; i + 1 < us.size(); ++i) {
      const SurfaceSample* q[4] = {&lo[i], &lo[i + 1], &hi[i + 1], &hi[i]};
      const Uv t[4] = {sheet_.At(us[i], rows[j].v), sheet_.At(us[i + 1], rows[j].v), sheet_.At(us[i + 1], rows[j + 1].v),
                       sheet_.At(us[i], rows[j + 1].v)};
      for (int tri = 0; tri < 2; ++tri) {
        const int k0 = 0, k1 = tri == 0 ? 1 : 2, k2 = tri == 0 ? 2 : 3;
        const Vec3 face = Normalised(Cross(q[k1]->p - q[k0]->p, q[k2]->p - q[k0]->p));
        // The surface's own normal, unless it has none or disagrees with the facet; a facet of no
        // area (where the surface folds flat into a tip) takes the neighbours' normals.
        const Vec3 fallback = Length(face) > 0.5f ? face : (Length(q[k1]->n) > 0.5f ? q[k1]->n : q[k0]->n);
        // The limit of 0.2 accepts a surface normal up to about 78 degrees away from the facet's.
        auto normal = [&](const SurfaceSample* s) {
          return Length(s->n) > 0.5f && (Length(face) < 0.5f || Dot(s->n, face) > 0.2f) ? s->n : fallback;
        };
        b.AddSurfaceTriangle(q[k0]->p, q[k1]->p, q[k2]->p, normal(q[k0]), normal(q[k1]), normal(q[k2]), t[k0], t[k1],
                             t[k2]);
      }
    }
  }
}

// Builds a closed plate over a patch of the body, with its faces offset by top and bottom along
// the surface normals. It relies on u0 < u1 and v0 < v1, since the order of the corners decides
// which way the faces and rim point.
void BodySurface::AddShell(ModelBuilder& b, float u0, float u1, float v0, float v1, int nu, int nv, float top,
                           float bottom, const UvRect& face, const UvRect& rim) const {
  // At least one cell each way, which also keeps the divisions by nu and nv valid.
  nu = std::max(nu, 1);
  nv = std::max(nv, 1);
  std::vector<SurfaceSample> grid;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i)
      grid.push_back(Sample(u0 + (u1 - u0) * static_cast<float>(i) / nu, v0 + (v1 - v0) * static_cast<float>(j) / nv));
  auto at = [&](int i, int j) -> const SurfaceSample& { return grid[static_cast<std::size_t>(j * (nu + 1) + i)]; };
  auto lift = [&](const SurfaceSample& s, float off) { return s.p + s.n * off; };
  std::vector<ModelBuilder::Corner> outer, inner;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      const SurfaceSample& s = at(i, j);
      const Uv uv = face.At(static_cast<float>(i) / nu, static_cast<float>(j) / nv);
      outer.push_back({lift(s, top), s.n, uv});
      // The inner face runs the other way round (u reversed), so it faces into the body.
      const SurfaceSample& r = at(nu - i, j);
      // The texture position is reversed along with the point, so both faces show the same texel
      // at the same place on the body.
      inner.push_back({lift(r, bottom), r.n * -1.0f, face.At(static_cast<float>(nu - i) / nu, static_cast<float>(j) / nv)});
    }
  b.AddGrid(nv, nu, outer);
  b.AddGrid(nv, nu, inner);
  // The rim: four strips from the inner to the outer face, each facing away from the shell.
  auto strip = [&](std::vector<const SurfaceSample*> edge) {
    const int n = static_cast<int>(edge.size()) - 1;
    std::vector<ModelBuilder::Corner> corners;
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k <= n; ++k) {
        const SurfaceSample& s = *edge[static_cast<std::size_t>(k)];
        const Vec3 next = edge[static_cast<std::size_t>(std::min(k + 1, n))]->p, prev = edge[static_cast<std::size_t>(std::max(k - 1, 0))]->p;
        // The direction of travel crossed with the normal points away from the patch only if the
        // edges are walked in the directions used below; reversing one would turn its strip
        // inwards.
        const Vec3 out = Normalised(Cross(next - prev, s.n));
        corners.push_back({lift(s, row == 0 ? bottom : top), out, rim.At(static_cast<float>(k) / n, static_cast<float>(row))});
      }
    b.AddGrid(1, n, corners);
  };
  std::vector<const SurfaceSample*> e;
  for (int i = 0; i <= nu; ++i) e.push_back(&at(i, 0));  // v0 edge, along +u
  strip(e);
  e.clear();
  for (int i = nu; i >= 0; --i) e.push_back(&at(i, nv));  // v1 edge, along -u
  strip(e);
  e.clear();
  for (int j = nv; j >= 0; --j) e.push_back(&at(0, j));  // u0 edge, along -v
  strip(e);
  e.clear();
  for (int j = 0; j <= nv; ++j) e.push_back(&at(nu, j));  // u1 edge, along +v
  strip(e);
}

// [SECTION] queries

bool BodySurface::Ray(Vec3 origin, Vec3 direction, BodyHit* hit) const {
  // Tests every triangle and keeps the nearest hit in front of the origin. Distances are in
  // multiples of the direction's length, so they are true lengths only for a unit direction.
  float best = std::numeric_limits<float>::max();
  float bu = 0, bv = 0;
  for (std::size_t i = 0; i + 2 < mesh_.size(); i += 3) {
    const MeshCorner &a = mesh_[i], &b = mesh_[i + 1], &c = mesh_[i + 2];
    const Vec3 e1 = b.p - a.p, e2 = c.p - a.p;
    const Vec3 pv = Cross(direction, e2);
    const float det = Dot(e1, pv);
    // Skips triangles parallel to the ray or without area. Only the size of det counts, not its
    // sign, so a ray from inside the body hits as well.
    if (std::fabs(det) < 1e-12f) continue;
    const float inv = 1.0f / det;
    const Vec3 tv = origin - a.p;
    const float bu1 = Dot(tv, pv) * inv;
    // The small slack keeps a ray through a shared edge from slipping between two triangles.
    if (bu1 < -1e-5f || bu1 > 1 + 1e-5f) continue;
    const Vec3 qv = Cross(tv, e1);
    const float bv1 = Dot(direction, qv) * inv;
    if (bv1 < -1e-5f || bu1 + bv1 > 1 + 1e-5f) continue;
    const float t = Dot(e2, qv) * inv;
    if (t <= 0 || t >= best) continue;
    best = t;
    // Carries the hit's weights over to u and v, so the caller gets a place on the surface and not
    // just a point.
    bu = a.u + (b.u - a.u) * bu1 + (c.u - a.u) * bv1;
    bv = a.v + (b.v - a.v) * bu1 + (c.v - a.v) * bv1;
  }
  // On a miss, hit is left unchanged. It may be null if only the answer matters.
  if (best == std::numeric_limits<float>::max()) return false;
  if (hit) {
    hit->distance = best;
    hit->u = bu;
    hit->v = bv;
    hit->p = origin + direction * best;
    // The normal comes from the curved surface at (u, v), while the point lies on the flat facet.
    hit->n = Sample(bu, bv).n;
  }
  return true;
}

// Writes the lowest x, y and z, then the highest. Only the corners of the body mesh count, so
// shells raised above it can reach outside.
void BodySurface::Bounds(float out[6]) const {
  for (int c = 0; c < 3; ++c) {
    out[c] = std::numeric_limits<float>::max();
    out[c + 3] = std::numeric_limits<float>::lowest();
  }
  for (const MeshCorner& m : mesh_) {
    const float p[3] = {m.p.x, m.p.y, m.p.z};
    for (int c = 0; c < 3; ++c) {
      out[c] = std::min(out[c], p[c]);
      out[c + 3] = std::max(out[c + 3], p[c]);
    }
  }
}
