// The streets: carriageways with their crossings, junctions, sidewalks and kerbs in the road
// layer, the same surfaces a little lower in the city layer for the distance, the street lights
// (posts, arms and glowing heads) and every surface of the collision model but the building faces.
//
// Index: [SECTION] surfaces · [SECTION] street lights · [SECTION] entry
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/city_models.h"
#include "tools/city_shapes.h"
#include "tools/race_routes.h"

namespace {

constexpr float kCollisionPiece = 48.0f;  // longest side of a collision floor piece
constexpr float kPostCollisionHeight = 3.0f;
constexpr float kPostWidth = 0.36f;
constexpr float kGridReach = 13.0f;   // the start grid's cars reach this far along from point 0
constexpr float kGridPiece = 100.0f;  // the collision piece under a grid

WorldLayerModel& Layer(WorldModels& w, WorldLayer l) { return w.layers[static_cast<int>(l)]; }

std::string RoadKey(float width) {
  if (width >= 31.0f) return "road32";
  if (width >= 27.0f) return "road28";
  return "road24";
}

void CollisionFloor(WorldModels& w, CollisionGroup g, const Rect& r, float y, float longest = kCollisionPiece) {
  w.physic.UseGroup(static_cast<int>(g));
  const int nx = std::max(1, static_cast<int>(std::ceil(r.Width() / longest)));
  const int nz = std::max(1, static_cast<int>(std::ceil(r.Depth() / longest)));
  for (int a = 0; a < nx; ++a)
    for (int c = 0; c < nz; ++c) {
      const Rect piece{r.x0 + r.Width() * static_cast<float>(a) / static_cast<float>(nx),
                       r.z0 + r.Depth() * static_cast<float>(c) / static_cast<float>(nz),
                       a + 1 == nx ? r.x1 : r.x0 + r.Width() * static_cast<float>(a + 1) / static_cast<float>(nx),
                       c + 1 == nz ? r.z1 : r.z0 + r.Depth() * static_cast<float>(c + 1) / static_cast<float>(nz)};
      FloorRect(w.physic, piece, y, [](float x, float z) { return Uv{x * 0.01f, z * 0.01f}; });
    }
}

// A surface drawn in the road layer and, just below, in the city layer.
void RoadSurface(WorldModels& w, const std::string& key, const Rect& r, float y, const UvAt& uv) {
  WorldLayerModel& road = Layer(w, WorldLayer::MainRoad);
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  road.Use(key);
  FloorRect(road.mesh, r, y, uv);
  map.Use(key);
  FloorRect(map.mesh, r, y - kUnderlayDrop, uv);
}

// [SECTION] surfaces

void Junctions(const CityPlan& p, WorldModels& w) {
  for (std::size_t i = 0; i < p.columns.size(); ++i)
    for (std::size_t j = 0; j < p.rows.size(); ++j) {
      const Rect r = p.Junction(static_cast<int>(i), static_cast<int>(j));
      RoadSurface(w, "junction", r, kRoadY, [](float x, float z) { return Uv{x / kRoadRepeat, z / kRoadRepeat}; });
      CollisionFloor(w, CollisionGroup::Road, r, kRoadY);
    }
}

// One carriageway from junction to junction: a crossing at each end, the marked road between.
void Carriageway(WorldModels& w, const Rect& r, bool alongZ, float width) {
  const std::string key = RoadKey(width);
  const float from = alongZ ? r.z0 : r.x0, to = alongZ ? r.z1 : r.x1;
  const float lo = alongZ ? r.x0 : r.z0;
  auto span = [&](float a, float b) {
    return alongZ ? Rect{r.x0, a, r.x1, b} : Rect{a, r.z0, b, r.z1};
  };
  // s across the street from its low side, t along it.
  auto across = [=](float x, float z) { return ((alongZ ? x : z) - lo) / width; };
  auto along = [=](float x, float z) { return alongZ ? z : x; };
  RoadSurface(w, "crossing", span(from, from + kCrossingLength), kRoadY,
              [=](float x, float z) { return Uv{across(x, z), (along(x, z) - from) / kCrossingLength}; });
  RoadSurface(w, "crossing", span(to - kCrossingLength, to), kRoadY,
              [=](float x, float z) { return Uv{across(x, z), (to - along(x, z)) / kCrossingLength}; });
  RoadSurface(w, key, span(from + kCrossingLength, to - kCrossingLength), kRoadY,
              [=](float x, float z) { return Uv{across(x, z), along(x, z) / kRoadRepeat}; });
  // The collision floor. Where a race starts on this street, the cars of the grid stand inside
  // one long triangle: a body resting on an edge between two triangles can be nudged sideways.
  // A floor piece's diagonal runs from its low corner to its high one, so a grid near either end
  // of a piece 100 long lies clear of it.
  std::vector<std::pair<float, float>> grids;
  const float centre = alongZ ? 0.5f * (r.x0 + r.x1) : 0.5f * (r.z0 + r.z1);
  for (const RaceRoute& route : TheRaceRoutes()) {
    const float x = route.points[0].position.X(), z = route.points[0].position.Z();
    const float a = alongZ ? z : x, c = alongZ ? x : z;
    if (std::fabs(c - centre) > 1.0f || a < from || a > to) continue;
    const bool room = a - kGridReach + kGridPiece <= to;
    const std::pair<float, float> piece = room ? std::pair{a - kGridReach, a - kGridReach + kGridPiece}
                                               : std::pair{a + kGridReach - kGridPiece, a + kGridReach};
    bool clear = piece.first >= from && piece.second <= to;
    for (const auto& g : grids) clear = clear && (piece.second <= g.first || piece.first >= g.second);
    if (clear) grids.push_back(piece);
  }
  std::sort(grids.begin(), grids.end());
  float at = from;
  for (const auto& g : grids) {
    if (g.first > at) CollisionFloor(w, CollisionGroup::Road, span(at, g.first), kRoadY);
    CollisionFloor(w, CollisionGroup::Road, span(g.first, g.second), kRoadY, kGridPiece);
    at = g.second;
  }
  if (to > at) CollisionFloor(w, CollisionGroup::Road, span(at, to), kRoadY);
}

void Carriageways(const CityPlan& p, WorldModels& w) {
  for (std::size_t i = 0; i < p.columns.size(); ++i)
    for (std::size_t j = 0; j + 1 < p.rows.size(); ++j)
      if (p.alongZ[i][j]) Carriageway(w, p.SegmentAlongZ(static_cast<int>(i), static_cast<int>(j)), true, p.columns[i].width);
  for (std::size_t j = 0; j < p.rows.size(); ++j)
    for (std::size_t i = 0; i + 1 < p.columns.size(); ++i)
      if (p.alongX[j][i]) Carriageway(w, p.SegmentAlongX(static_cast<int>(j), static_cast<int>(i)), false, p.rows[j].width);
}

// The sidewalk ring between two rectangles, with the kerb face on the street side and the
// collision wall at the building faces.
void Sidewalks(const CityUnit& u, WorldModels& w) {
  const Rect& in = u.outward ? u.kerb : u.frontage;
  const Rect& out = u.outward ? u.frontage : u.kerb;
  const Rect strips[4] = {{out.x0, out.z0, out.x1, in.z0},
                          {out.x0, in.z1, out.x1, out.z1},
                          {out.x0, in.z0, in.x0, in.z1},
                          {in.x1, in.z0, out.x1, in.z1}};
  const UvAt paving = [](float x, float z) { return Uv{x / kPavingRepeat, z / kPavingRepeat}; };
  for (const Rect& s : strips) {
    if (s.Width() <= 0 || s.Depth() <= 0) continue;
    RoadSurface(w, "pavement", s, kSidewalkY, paving);
    CollisionFloor(w, CollisionGroup::Sidewalk, s, kSidewalkY);
  }
  // The kerb faces the street: outward from a block's kerb line, inward from the frame's.
  WorldLayerModel& road = Layer(w, WorldLayer::MainRoad);
  road.Use("kerb");
  RectWalls(road.mesh, u.kerb, kRoadY, kSidewalkY, 4.0f, kRoadY, kSidewalkY - kRoadY, u.outward);
  w.physic.UseGroup(static_cast<int>(CollisionGroup::Kerb));
  RectWalls(w.physic, u.kerb, kRoadY, kSidewalkY, 50.0f, 0, 1, u.outward);
  w.physic.UseGroup(static_cast<int>(CollisionGroup::Wall));
  RectWalls(w.physic, u.frontage, kSidewalkY, kSidewalkY + kWallHeight, 50.0f, 0, 1, u.outward);
  // The ground behind the building faces, so nothing that gets there falls out of the world.
  if (!u.outward) {
    CollisionFloor(w, CollisionGroup::Ground, u.frontage, kSidewalkY);
  } else {
    const Rect& f = u.frontage;
    const float e = kQuadHalfSize;
    const Rect outside[4] = {{-e, -e, e, f.z0}, {-e, f.z1, e, e}, {-e, f.z0, f.x0, f.z1}, {f.x1, f.z0, e, f.z1}};
    for (const Rect& r : outside)
      if (r.Width() > 0 && r.Depth() > 0) CollisionFloor(w, CollisionGroup::Ground, r, kSidewalkY);
  }
}

// [SECTION] street lights

// The lamp picture: the left half metal, the upper right quarter the glowing lens, the lower
// right the housing.
const UvRect kLampMetal{0.02f, 0.02f, 0.48f, 0.98f};
const UvRect kLampLens{0.54f, 0.54f, 0.96f, 0.96f};
const UvRect kLampHousing{0.54f, 0.04f, 0.96f, 0.46f};

void StreetLight(const StreetLamp& l, WorldModels& w) {
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("lamp");
  const float h = kPostWidth / 2;
  // The post, its top just above the arm.
  const Rect post{l.postX - h, l.postZ - h, l.postX + h, l.postZ + h};
  RectWalls(map.mesh, post, kSidewalkY, l.headY + 0.45f, 2.0f, 0, 24.0f);
  // Arm and head in the lamp's own frame: +x from the post toward the street.
  const float yaw = std::atan2(-l.dirZ, l.dirX);
  const float reach = std::hypot(l.headX - l.postX, l.headZ - l.postZ);
  map.mesh.SetPlacement(Placement::Yaw(yaw, {l.postX, 0, l.postZ}));
  map.mesh.AddBox({reach * 0.5f, l.headY + 0.3f, 0}, {reach, 0.16f, 0.16f}, kLampMetal);
  const UvRect head[6] = {kLampHousing, kLampHousing, kLampHousing, kLampLens, kLampHousing, kLampHousing};
  map.mesh.AddBox({reach, l.headY + 0.2f, 0}, {1.5f, 0.3f, 0.7f}, head);
  map.mesh.SetPlacement(Placement{});

  w.physic.UseGroup(static_cast<int>(CollisionGroup::Post));
  const Rect body{l.postX - 0.2f, l.postZ - 0.2f, l.postX + 0.2f, l.postZ + 0.2f};
  RectWalls(w.physic, body, kSidewalkY, kPostCollisionHeight, 1.0f, 0, 1);
  FloorRect(w.physic, body, kPostCollisionHeight, [](float x, float z) { return Uv{x, z}; });

  // The light itself: a small triangle whose corner sum times 0.33333 is the lens centre.
  const float k = 1.0f / (3.0f * 0.33333f);
  const Vec3 c{l.headX * k, (l.headY + 0.04f) * k, l.headZ * k};
  w.light.UseGroup(0);
  w.light.AddTriangle(c + Vec3{-0.3f, 0, -0.2f}, c + Vec3{0, 0, 0.4f}, c + Vec3{0.3f, 0, -0.2f}, {0, 1, 0}, {0, 1, 0},
                      {0, 1, 0}, {0, 0}, {0, 1}, {1, 0});
}

}  // namespace

// [SECTION] entry

void AddStreets(const CityPlan& plan, WorldModels& w) {
  Junctions(plan, w);
  Carriageways(plan, w);
  for (const CityUnit& u : plan.units) Sidewalks(u, w);
  for (const StreetLamp& l : plan.lamps) StreetLight(l, w);
}
