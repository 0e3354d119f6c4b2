#include "tools/street_props.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"

namespace {

constexpr float kStartClearance = 40.0f;  // no object this near to point 0
constexpr float kCornerMargin = 1.2f;     // from the kerb corner at a junction
constexpr float kLampClearance = 1.2f;    // between an object's end and a lamp post

// How each kind stands: its reach along the kerb (half), its base point's distance from the kerb,
// the sidewalk it needs, and whether its +x points at the street or along the kerb.
struct KindRule {
  float halfAlong, fromKerb, needsSidewalk;
  enum Facing { TowardStreet, AlongKerb, StreetOnItsRight } facing;
};
KindRule Rule(int kind) {
  switch (kind) {
    case 1: return {0.6f, 0.9f, 4, KindRule::TowardStreet};
    case 2: case 3: case 4: case 5: return {0.6f, 0.9f, 4, KindRule::TowardStreet};
    case 6: case 7: return {0.8f, 1.2f, 4, KindRule::TowardStreet};
    case 8: case 9: case 10: return {1.1f, 1.3f, 4, KindRule::AlongKerb};
    case 11: case 14: return {0.7f, 1.5f, 4, KindRule::AlongKerb};
    case 12: case 13: return {2.8f, 2.6f, 6, KindRule::TowardStreet};
    case 15: return {1.3f, 1.6f, 5, KindRule::AlongKerb};
    case 16: return {0.5f, 0.9f, 4, KindRule::AlongKerb};
    case 17: return {0.6f, 1.1f, 4, KindRule::AlongKerb};
    case 18: return {3.1f, 2.0f, 5, KindRule::StreetOnItsRight};
    case 19: return {1.6f, 0.7f, 4, KindRule::AlongKerb};
    case 20: case 21: return {1.9f, 0.8f, 4, KindRule::AlongKerb};
    default: return {0.6f, 1.0f, 4, KindRule::AlongKerb};
  }
}

// A kind for the next free place on a sidewalk.
int PickKind(Rng& rng, float sidewalk, bool nearCorner) {
  if (nearCorner && rng.Uniform() < 0.5f) return 2 + rng.Below(4);
  const float r = rng.Uniform();
  if (r < 0.16f) return 16;
  if (r < 0.23f) return 17;
  if (r < 0.36f) return 8 + rng.Below(3);
  if (r < 0.47f) return rng.Uniform() < 0.5f ? 11 : 14;
  if (r < 0.53f) return sidewalk >= 5 ? 18 : 16;
  if (r < 0.57f) return sidewalk >= 5 ? 15 : 17;
  if (r < 0.63f) return 19;
  if (r < 0.69f) return 20 + rng.Below(2);
  if (r < 0.80f) return 2 + rng.Below(4);
  if (r < 0.86f) return 6 + rng.Below(2);
  if (r < 0.89f) return sidewalk >= 6 ? 12 + rng.Below(2) : 16;
  return 16;
}

// One sidewalk along a street segment: the kerb line runs at `kerb` (an x for a street along z,
// a z for one along x) from `from` to `to`; `away` is +1 or -1, the side of the kerb the sidewalk
// is on; `lamps` the along-positions of this side's lamp posts.
void Sidewalk(bool alongZ, float kerb, float away, float from, float to, float sidewalk, const std::vector<float>& lamps,
              float startX, float startZ, Rng& rng, std::vector<PlacedObject>& out) {
  auto place = [&](int kind, float along) {
    const KindRule rule = Rule(kind);
    const float lateral = kerb + away * rule.fromKerb;
    PlacedObject o;
    o.kind = kind;
    o.x = alongZ ? lateral : along;
    o.z = alongZ ? along : lateral;
    // The street lies at -away across the kerb.
    const float sx = alongZ ? -away : 0.0f, sz = alongZ ? 0.0f : -away;
    const float ax = alongZ ? 0.0f : 1.0f, az = alongZ ? 1.0f : 0.0f;
    switch (rule.facing) {
      case KindRule::TowardStreet: o.ex = sx; o.ez = sz; break;
      case KindRule::AlongKerb: {
        const float sign = rng.Uniform() < 0.5f ? 1.0f : -1.0f;
        o.ex = ax * sign;
        o.ez = az * sign;
        break;
      }
      case KindRule::StreetOnItsRight:
        // The object's +z is (-ez, 0, ex): choose +x along the kerb so that it points at the street.
        o.ex = ax;
        o.ez = az;
        if (-o.ez * sx + o.ex * sz < 0) {
          o.ex = -ax;
          o.ez = -az;
        }
        break;
    }
    if (std::hypot(o.x - startX, o.z - startZ) < kStartClearance) return false;
    for (float l : lamps)
      if (std::fabs(l - along) < rule.halfAlong + kLampClearance) return false;
    out.push_back(o);
    return true;
  };
  float at = from + kCornerMargin;
  // A traffic post at each corner.
  if (rng.Uniform() < 0.75f && place(1, at + 0.6f)) at += 1.2f;
  const float end = to - kCornerMargin;
  while (true) {
    at += rng.Range(3.5f, 10.5f);
    const bool nearCorner = at - from < 25.0f || end - at < 25.0f;
    const int kind = PickKind(rng, sidewalk, nearCorner);
    const KindRule rule = Rule(kind);
    if (rule.needsSidewalk > sidewalk) continue;
    if (at + 2 * rule.halfAlong > end - 1.5f) break;
    // Barriers and fence panels come in runs.
    const int run = (kind == 19 || kind == 20 || kind == 21) ? 2 + rng.Below(3) : 1;
    for (int k = 0; k < run && at + 2 * rule.halfAlong <= end - 1.5f; ++k) {
      if (place(kind, at + rule.halfAlong)) at += 2 * rule.halfAlong + 0.1f;
      else at += 1.0f;
    }
  }
  if (rng.Uniform() < 0.75f) place(1, end - 0.6f);
}

}  // namespace

std::vector<PlacedObject> PlaceRaceObjects(const CityPlan& plan, const RaceRoute& route, int track) {
  std::vector<PlacedObject> out;
  Rng rng(0x5EA7u + 131u * static_cast<std::uint64_t>(track));
  const float startX = route.points[0].position.X(), startZ = route.points[0].position.Z();
  for (const StreetSegment& s : route.streets) {
    const StreetLine& line = s.alongZ ? plan.columns[static_cast<std::size_t>(s.line)] : plan.rows[static_cast<std::size_t>(s.line)];
    const Rect r = s.alongZ ? plan.SegmentAlongZ(s.line, s.at) : plan.SegmentAlongX(s.line, s.at);
    const float from = s.alongZ ? r.z0 : r.x0, to = s.alongZ ? r.z1 : r.x1;
    for (float away : {1.0f, -1.0f}) {
      const float kerb = line.at + away * line.width / 2;
      // This side's lamp posts along the segment.
      std::vector<float> lamps;
      for (const StreetLamp& l : plan.lamps) {
        const float lateral = s.alongZ ? l.postX : l.postZ, along = s.alongZ ? l.postZ : l.postX;
        if (std::fabs(lateral - (kerb + away * 0.7f)) < 0.05f && along >= from - 1 && along <= to + 1) lamps.push_back(along);
      }
      Sidewalk(s.alongZ, kerb, away, from, to, line.sidewalk, lamps, startX, startZ, rng, out);
    }
  }
  if (out.size() > static_cast<std::size_t>(kMostStreetObjects)) out.resize(kMostStreetObjects);
  return out;
}

void RaceObjectModel(const std::vector<PlacedObject>& objects, ModelBuilder& b) {
  for (int k = 0; k < kStreetObjectKinds; ++k) b.BeginGroup(-1);
  for (const PlacedObject& o : objects) {
    b.UseGroup(o.kind);
    const Vec3 base{o.x, kSidewalkY, o.z};
    const Vec3 n{0, 1, 0};
    b.AddTriangle(base, base + Vec3{o.ex, 0, o.ez}, base + Vec3{0, 1, 0}, n, n, n, {0, 0}, {1, 0}, {0, 1});
  }
}
