#include "tools/city_plan.h"

#include <algorithm>
#include <cmath>

namespace {

// Spacing of the street lights along a street, alternating sides.
constexpr float kLampSpacing = 45.0f;
constexpr float kLampEndMargin = 8.0f;  // from the junction edge to the first light
constexpr float kLampHeadHeight = 11.6f;
constexpr float kLampArm = 3.2f;
constexpr float kLampKerbOffset = 0.7f;  // post behind the kerb line

StreetLine Line(float at, float width, float sidewalk) { return {at, width, sidewalk}; }

// A line of lamps along one carriageway from `from` to `to` (scalars along the street), with the
// street centre line at `centre`; `alongZ` says which axis the street runs on.
void LampsAlong(CityPlan& plan, bool alongZ, float centre, float halfWidth, float from, float to, int parity) {
  const float run = to - from - 2 * kLampEndMargin;
  if (run < 0) return;
  const int n = static_cast<int>(std::floor(run / kLampSpacing)) + 1;
  const float step = n > 1 ? run / static_cast<float>(n - 1) : 0.0f;
  for (int k = 0; k < n; ++k) {
    const float along = n > 1 ? from + kLampEndMargin + step * static_cast<float>(k) : 0.5f * (from + to);
    const float side = ((k + parity) % 2 == 0) ? 1.0f : -1.0f;  // +x / +z side first
    const float post = centre + side * (halfWidth + kLampKerbOffset);
    const float head = post - side * kLampArm;
    StreetLamp lamp;
    lamp.headY = kLampHeadHeight;
    if (alongZ) {
      lamp.postX = post;
      lamp.postZ = along;
      lamp.headX = head;
      lamp.headZ = along;
      lamp.dirX = -side;
    } else {
      lamp.postX = along;
      lamp.postZ = post;
      lamp.headX = along;
      lamp.headZ = head;
      lamp.dirZ = -side;
    }
    plan.lamps.push_back(lamp);
  }
}

float DistrictHeight(float x, float z) {
  const float dx = x - 100.0f, dz = z + 420.0f;
  const float d = std::sqrt(dx * dx + dz * dz);
  return 14.0f + 58.0f * std::exp(-(d / 720.0f) * (d / 720.0f));
}

CityPlan BuildPlan() {
  CityPlan p;
  // Column lines (constant x) and row lines (constant z): the ring road is the outermost of each;
  // x = -20 and z = -340 are the two avenues through the centre; the old town in the south-west
  // has the smallest blocks.
  p.columns = {Line(-1170, 28, 6), Line(-940, 24, 5), Line(-700, 24, 5), Line(-380, 28, 6),
               Line(-20, 32, 8),   Line(230, 24, 6),  Line(590, 28, 7),  Line(980, 28, 6)};
  p.rows = {Line(-1440, 28, 6), Line(-1200, 24, 5), Line(-970, 24, 5), Line(-640, 28, 6),
            Line(-340, 32, 8),  Line(0, 28, 7),     Line(280, 24, 5),  Line(690, 28, 6)};
  const int n = static_cast<int>(p.columns.size()), m = static_cast<int>(p.rows.size());
  p.alongZ.assign(static_cast<std::size_t>(n), std::vector<bool>(static_cast<std::size_t>(m - 1), true));
  p.alongX.assign(static_cast<std::size_t>(m), std::vector<bool>(static_cast<std::size_t>(n - 1), true));

  // Merged blocks: each list is the blocks of one unit and the street segment that no longer runs
  // between them.
  struct Merge {
    int i0, i1, j0, j1;
    UnitKind kind;
  };
  const Merge merges[] = {
      {2, 3, 4, 4, UnitKind::Park},   // the park west of the avenue, column line 3 stops at it
      {5, 5, 1, 2, UnitKind::Tower},  // the tower plaza, row line 2 stops at it
      {6, 6, 5, 6, UnitKind::Twins},  // the twin towers, row line 6 stops at it
  };
  p.alongZ[3][4] = false;
  p.alongX[2][5] = false;
  p.alongX[6][6] = false;

  p.unitOfBlock.assign(static_cast<std::size_t>(n - 1), std::vector<int>(static_cast<std::size_t>(m - 1), -1));
  auto addUnit = [&](int i0, int i1, int j0, int j1, UnitKind kind) {
    CityUnit u;
    u.kind = kind;
    u.i0 = i0;
    u.i1 = i1;
    u.j0 = j0;
    u.j1 = j1;
    const StreetLine &w = p.columns[static_cast<std::size_t>(i0)], &e = p.columns[static_cast<std::size_t>(i1 + 1)];
    const StreetLine &s = p.rows[static_cast<std::size_t>(j0)], &nn = p.rows[static_cast<std::size_t>(j1 + 1)];
    u.kerb = {w.at + w.width / 2, s.at + s.width / 2, e.at - e.width / 2, nn.at - nn.width / 2};
    u.frontage = {u.kerb.x0 + w.sidewalk, u.kerb.z0 + s.sidewalk, u.kerb.x1 - e.sidewalk, u.kerb.z1 - nn.sidewalk};
    u.height = DistrictHeight(0.5f * (u.kerb.x0 + u.kerb.x1), 0.5f * (u.kerb.z0 + u.kerb.z1));
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) p.unitOfBlock[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          static_cast<int>(p.units.size());
    p.units.push_back(u);
  };
  for (const Merge& mg : merges) addUnit(mg.i0, mg.i1, mg.j0, mg.j1, mg.kind);
  for (int j = 0; j < m - 1; ++j)
    for (int i = 0; i < n - 1; ++i)
      if (p.unitOfBlock[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] < 0)
        addUnit(i, i, j, j, (i == 1 && j == 6) ? UnitKind::Rotunda : UnitKind::Buildings);
  // Units in a fixed order: by their first block, row by row.
  std::vector<int> order(p.units.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const CityUnit &ua = p.units[static_cast<std::size_t>(a)], &ub = p.units[static_cast<std::size_t>(b)];
    return ua.j0 != ub.j0 ? ua.j0 < ub.j0 : ua.i0 < ub.i0;
  });
  std::vector<CityUnit> sorted;
  std::vector<int> newIndex(p.units.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    newIndex[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    sorted.push_back(p.units[static_cast<std::size_t>(order[k])]);
  }
  p.units = sorted;
  for (auto& column : p.unitOfBlock)
    for (int& u : column) u = newIndex[static_cast<std::size_t>(u)];

  // The frame of city around the ring road.
  {
    CityUnit f;
    f.kind = UnitKind::Frame;
    f.outward = true;
    const StreetLine &w = p.columns.front(), &e = p.columns.back(), &s = p.rows.front(), &nn = p.rows.back();
    f.kerb = {w.at - w.width / 2, s.at - s.width / 2, e.at + e.width / 2, nn.at + nn.width / 2};
    f.frontage = {f.kerb.x0 - w.sidewalk, f.kerb.z0 - s.sidewalk, f.kerb.x1 + e.sidewalk, f.kerb.z1 + nn.sidewalk};
    f.height = 22;
    p.units.push_back(f);
  }

  // Street lights along every carriageway.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m - 1; ++j)
      if (p.alongZ[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) {
        const Rect r = p.SegmentAlongZ(i, j);
        LampsAlong(p, true, p.columns[static_cast<std::size_t>(i)].at, p.columns[static_cast<std::size_t>(i)].width / 2,
                   r.z0, r.z1, (i + j) % 2);
      }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n - 1; ++i)
      if (p.alongX[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]) {
        const Rect r = p.SegmentAlongX(j, i);
        LampsAlong(p, false, p.rows[static_cast<std::size_t>(j)].at, p.rows[static_cast<std::size_t>(j)].width / 2,
                   r.x0, r.x1, (i + j + 1) % 2);
      }
  return p;
}

}  // namespace

Rect CityPlan::Junction(int i, int j) const {
  const StreetLine &c = columns[static_cast<std::size_t>(i)], &r = rows[static_cast<std::size_t>(j)];
  return {c.at - c.width / 2, r.at - r.width / 2, c.at + c.width / 2, r.at + r.width / 2};
}

Rect CityPlan::SegmentAlongZ(int i, int j) const {
  const StreetLine& c = columns[static_cast<std::size_t>(i)];
  return {c.at - c.width / 2, Junction(i, j).z1, c.at + c.width / 2, Junction(i, j + 1).z0};
}

Rect CityPlan::SegmentAlongX(int j, int i) const {
  const StreetLine& r = rows[static_cast<std::size_t>(j)];
  return {Junction(i, j).x1, r.at - r.width / 2, Junction(i + 1, j).x0, r.at + r.width / 2};
}

bool CityPlan::OnRoad(float x, float z) const {
  const int n = static_cast<int>(columns.size()), m = static_cast<int>(rows.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      if (Junction(i, j).Contains(x, z)) return true;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m - 1; ++j)
      if (alongZ[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] && SegmentAlongZ(i, j).Contains(x, z)) return true;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n - 1; ++i)
      if (alongX[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] && SegmentAlongX(j, i).Contains(x, z)) return true;
  return false;
}

bool CityPlan::OnSidewalk(float x, float z) const {
  for (const CityUnit& u : units) {
    if (u.outward) {
      if (u.frontage.Contains(x, z) && !u.kerb.Contains(x, z, -1e-4f)) return true;
    } else if (u.kerb.Contains(x, z) && !u.frontage.Contains(x, z, -1e-4f)) {
      return true;
    }
  }
  return false;
}

float CityPlan::CornerRadius(const StreetLine& a, const StreetLine& b) {
  return std::clamp(std::min(a.width, b.width) / 2 + 8.0f, 15.0f, 26.0f);
}

const CityPlan& TheCityPlan() {
  static const CityPlan plan = BuildPlan();
  return plan;
}
