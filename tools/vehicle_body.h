// Smooth vehicle bodies for the car generators: a closed surface swept along the length of the
// vehicle from cross-sections that change smoothly with x, with openings for the wheels, and the
// tools that work on it: thin shells laid on the surface (glass, lamp lenses), rays against it,
// and the surface position behind every texel of the body's texture sheet.
//
// Frame: +x forward, +y up, +z to the right. The surface is parameterised by (u, v) in [0, 1]^2:
// u runs from the rear tip to the front tip by the arc length of the plan outline, v around the
// cross-section: 0 the floor centre, up the right side to 0.5 on the top centre line, down the
// left side back to the floor centre at 1. The texture coordinates are the sheet rectangle at
// (u, v), so every quad of the surface has its own piece of the sheet.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "tools/model_builder.h"

// A smooth function of x through key points: monotone cubic between keys (no overshoot), constant
// beyond the first and last key.
class Profile {
 public:
  Profile() = default;
  Profile(std::initializer_list<std::pair<float, float>> keys);
  float At(float x) const;
  bool Empty() const { return xs_.empty(); }

 private:
  std::vector<float> xs_, ys_, slopes_;
};

struct BodyShape {
  float xRear = -3.2f, xFront = 3.4f;
  float halfWidth = 1.42f;
  // Plan view: over the last `noseLength` the half width falls to 0 along a superellipse of
  // exponent `nosePower` (higher: blunter); likewise at the tail.
  float noseLength = 0.5f, nosePower = 3.0f;
  float tailLength = 0.4f, tailPower = 3.0f;
  Profile flare;      // added to the half width (wheel flares; negative for a waist)
  Profile underside;  // y of the floor
  Profile sideMid;    // y of the widest point of the side
  Profile belt;       // y of the shoulder crease
  Profile shoulder;   // rise of the fender top above the belt
  Profile deck;       // y of the hood and the deck on the centre line
  Profile roof;       // y of the roof on the centre line
  Profile cabin;      // 0 outside the greenhouse, 1 under the roof
  float sillWidth = 1.1f;   // half width of the greenhouse at its base
  float roofWidth = 0.8f;   // half width at the roof edge
  float roofCrown = 0.05f;  // roof centre above the roof edge
  float hoodDip = 2.0f;     // exponent of the hood's cross curve (higher: flatter between the fenders)
  float tumblehome = 0.05f; // belt inset (fraction of the half width)
  float shoulderInset = 0.2f;
  float beltCrease = 0.0f;  // 0 a round shoulder .. 1 a sharp character line at the belt
  float roofCrease = 0.5f;  // likewise at the roof edge (a round edge bulges above the roof)
  float rockerRound = 0.07f;
  float rockerInset = 0.1f;  // how far the sill's underside sits in from the widest point (share of the width)
  float rockerDrop = 0.05f;  // the sills between the wheels reach this far below the floor
  // The front face leans back above `noseRakePivot` (and forward below it) by this much per unit
  // of height, fading in over the nose.
  float noseRake = 0.0f, noseRakePivot = -0.3f;
  // Wheel openings: axle x, wheel centre y, opening radius, half width of the wells' inner wall.
  std::vector<float> axles = {1.9365f, -1.9365f};
  float wheelY = -0.5f;
  float archRadius = 0.6f;
  float wellHalfWidth = 0.82f;
  int stations = 68;  // cross-sections along the body in the mesh
  int spanRows[10] = {1, 1, 1, 1, 2, 2, 1, 2, 2, 3};  // mesh rows of each span
  // The share of the half cross-section's v (and so of the texture sheet) each span takes.
  float spanShare[10] = {0.05f, 0.02f, 0.03f, 0.04f, 0.12f, 0.12f, 0.07f, 0.12f, 0.16f, 0.27f};
};

// Spans of a half cross-section, bottom centre to top centre.
enum BodySpan {
  kSpanFloor, kSpanWellWall, kSpanWellTop, kSpanRocker, kSpanLowerSide, kSpanUpperSide, kSpanShoulder,
  kSpanDeckEdge, kSpanGreenhouse, kSpanRoof, kSpanCount
};

struct SurfaceSample {
  Vec3 p, n;      // position and outward unit normal
  Vec3 du, dv;    // derivatives of the position by u and v
  int span = 0;   // BodySpan
  float w = 0;    // position inside the span, 0 at its lower end
  bool left = false;
  float cabin = 0;
};

struct BodyHit {
  float distance = 0;
  float u = 0, v = 0;
  Vec3 p, n;
};

class BodySurface {
 public:
  BodySurface(const BodyShape& shape, const UvRect& sheet);

  const BodyShape& Shape() const { return shape_; }
  const UvRect& Sheet() const { return sheet_; }
  float UAt(float x) const;
  // The v of a span boundary on the right half (0 floor centre .. 0.5 top centre).
  float SpanStartV(int span) const;
  float SpanEndV(int span) const;

  Vec3 Point(float u, float v) const;
  SurfaceSample Sample(float u, float v) const;
  // Samples at one u and many v (the cross-sections are computed once).
  void SampleColumn(float u, const std::vector<float>& vs, std::vector<SurfaceSample>* out) const;
  // The whole closed surface into the builder's current group.
  void AddMesh(ModelBuilder& b) const;
  // A thin closed shell over the parameter rectangle, `top` and `bottom` above the surface along
  // its normal; the outer face takes `face` (local corners (0, 0) .. (1, 1) of the rectangle), the
  // bottom the same, the rim `rim`.
  void AddShell(ModelBuilder& b, float u0, float u1, float v0, float v1, int nu, int nv, float top, float bottom,
                const UvRect& face, const UvRect& rim) const;
  // The nearest crossing of a ray with the mesh of AddMesh; false when it misses.
  bool Ray(Vec3 origin, Vec3 direction, BodyHit* hit) const;
  // Bounds of the mesh: min x, y, z, max x, y, z.
  void Bounds(float out[6]) const;
  // World size of the parameter steps at (u, v): lengths of the derivatives.
  void Metric(float u, float v, float* lengthU, float* lengthV) const;

 private:
  struct Section {
    float x = 0;
    Uv c[11];
    float crease = 0;  // how sharp the sill corner is (the cabin fraction)
    float cabin = 0;
  };
  // The cross-section at x with the plan factor f (the share of the full width, 0 at the tips).
  Section SectionAt(float x, float f) const;
  Section SectionAtU(float u) const;
  float PlanFactor(float x) const;
  Uv SpanPoint(const Section& s, int span, float w) const;
  SurfaceSample SampleWith(const Section& s, const Section& sa, const Section& sb, float ua, float ub, float v) const;
  Vec3 PointOf(const Section& s, float v) const;
  // A point by the height h up one half of the section (0 floor centre .. 0.5 top centre): the
  // two halves then meet exactly, which 1 - v would not give in floating point.
  Vec3 PointOfHalf(const Section& s, float h, bool left) const;
  std::vector<float> MeshStations() const;
  struct MeshRow {
    float v, h;
    bool left;
  };
  std::vector<MeshRow> MeshRows() const;

  BodyShape shape_;
  UvRect sheet_;
  // Arc-length table of the plan outline: u, x and the plan factor. At the tips the outline runs
  // across the body while x hardly changes, so the factor is kept alongside.
  std::vector<float> tableX_, tableU_, tableF_;
  // The mesh as triangles with the (u, v) of their corners, for rays.
  struct MeshCorner {
    Vec3 p;
    float u, v;
  };
  std::vector<MeshCorner> mesh_;
};
