// The buildings of the city: lots along every block's frontage with shop fronts, lit windows,
// roofs and their clutter, blade signs and rooftop billboards; the park, the four landmark
// blocks and the frame of city beyond the ring road.
//
// Index: [SECTION] one building · [SECTION] lots along a frontage · [SECTION] the park ·
//        [SECTION] landmarks · [SECTION] the frame · [SECTION] entry
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/city_models.h"
#include "tools/city_shapes.h"
#include "tools/noise.h"

namespace {

WorldLayerModel& Layer(WorldModels& w, WorldLayer l) { return w.layers[static_cast<int>(l)]; }

constexpr float kGround = kSidewalkY;
constexpr float kUpperBase = kGround + kShopHeight;  // where the floors of the facades start

float SnapHeight(float h) {
  const float floors = std::max(1.0f, std::round((h - kUpperBase) / kFloorHeight));
  return kUpperBase + floors * kFloorHeight;
}

// [SECTION] one building

// The crown picture: stripes below, white light above, a red warning light in its upper right.
const UvRect kBeacon{0.8f, 0.6f, 0.95f, 0.95f};

struct Building {
  Rect foot;
  float height = 20;
  int style = 0;
  int front = 0;          // the face on the street: 0 faces -z, 1 +x, 2 +z, 3 -x; -1 none
  bool shops = false;     // a shop-front band on the front face
  float bayOffset = 0;    // facade s offset, whole bays
  float shopOffset = 0;   // shop-front s offset, whole shops
  int shopSet = 0;        // which of the two shop-front pictures
  bool details = true;    // roof clutter, signs and awnings
};

// Left and right ends of face f of a rectangle seen from outside.
void FaceEnds(const Rect& r, int f, float* lx, float* lz, float* rx, float* rz) {
  switch (f) {
    case 0: *lx = r.x1; *lz = r.z0; *rx = r.x0; *rz = r.z0; break;
    case 1: *lx = r.x1; *lz = r.z1; *rx = r.x1; *rz = r.z0; break;
    case 2: *lx = r.x0; *lz = r.z1; *rx = r.x1; *rz = r.z1; break;
    default: *lx = r.x0; *lz = r.z0; *rx = r.x0; *rz = r.z1; break;
  }
}

void FacadeWalls(WorldModels& w, const Rect& r, float y0, float y1, int style, int shopFace, float bayOffset,
                 float shopOffset = 0, int shopSet = 0) {
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  const std::string facade = "facade" + std::to_string(style);
  for (int f = 0; f < 4; ++f) {
    float lx, lz, rx, rz;
    FaceEnds(r, f, &lx, &lz, &rx, &rz);
    const float len = std::hypot(rx - lx, rz - lz);
    const float s0 = bayOffset / kFacadeWidth, s1 = (bayOffset + len) / kFacadeWidth;
    float lower = y0;
    if (f == shopFace && y0 <= kGround + 1e-3f) {
      map.Use(shopSet == 0 ? "shops" : "shops2");
      Wall(map.mesh, lx, lz, rx, rz, kGround, kUpperBase, shopOffset / kShopsWidth, (shopOffset + len) / kShopsWidth, 0, 1);
      lower = kUpperBase;
    }
    map.Use(facade);
    Wall(map.mesh, lx, lz, rx, rz, lower, y1, s0, s1, (lower - kUpperBase) / kFacadeHeight,
         (y1 - kUpperBase) / kFacadeHeight);
  }
}

void Roof(WorldModels& w, const Rect& r, float y) {
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("roof");
  FloorRect(map.mesh, r, y, [](float x, float z) { return Uv{x / 24.0f, z / 24.0f}; });
}

// The neon picture holds 4 x 4 signs; sign k's rectangle.
UvRect NeonSign(int k) {
  const float s0 = static_cast<float>(k % 4) * 0.25f, t0 = static_cast<float>(k / 4) * 0.25f;
  return {s0 + 0.008f, t0 + 0.008f, s0 + 0.242f, t0 + 0.242f};
}

// Outward unit normal of face f.
void FaceNormal(int f, float* nx, float* nz) {
  const float n[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  *nx = n[f][0];
  *nz = n[f][1];
}

void Details(WorldModels& w, const Building& b, Rng& rng) {
  WorldLayerModel& add = Layer(w, WorldLayer::AddMap);
  const Rect& r = b.foot;
  const float cx = 0.5f * (r.x0 + r.x1), cz = 0.5f * (r.z0 + r.z1);
  // A mast with a red warning light on the tall ones, seen from afar.
  if (b.height > 90) {
    WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
    const float top = std::min(b.height + rng.Range(8.0f, 22.0f), 246.0f);
    map.Use("metal");
    SolidBox(map.mesh, {cx - 0.25f, cz - 0.25f, cx + 0.25f, cz + 0.25f}, b.height, top, {0.1f, 0.1f, 0.2f, 0.9f});
    map.Use("crown");
    SolidBox(map.mesh, {cx - 0.5f, cz - 0.5f, cx + 0.5f, cz + 0.5f}, top, top + 1.0f, kBeacon);
  }
  // A water tank on legs on some of the middling roofs.
  if (b.height > 18 && b.height < 50 && r.Width() > 14 && r.Depth() > 14 && rng.Uniform() < 0.12f) {
    add.Use("metal");
    const float tx = cx + rng.Range(-2.0f, 2.0f), tz = cz + rng.Range(-2.0f, 2.0f);
    for (float dx : {-1.6f, 1.6f})
      for (float dz : {-1.6f, 1.6f})
        SolidBox(add.mesh, {tx + dx - 0.15f, tz + dz - 0.15f, tx + dx + 0.15f, tz + dz + 0.15f}, b.height, b.height + 3.0f,
                 {0.1f, 0.1f, 0.2f, 0.9f});
    const UvRect side{0.05f, 0.05f, 0.95f, 0.95f}, cap{0.2f, 0.2f, 0.8f, 0.8f};
    add.mesh.AddCylinder({tx, b.height + 3.0f, tz}, 1, 2.2f, 4.0f, 10, side, &cap);
  }
  // Roof clutter: plant boxes and a stair house.
  const int boxes = 1 + rng.Below(3);
  for (int k = 0; k < boxes; ++k) {
    const float sx = rng.Range(1.5f, 4.0f), sz = rng.Range(1.5f, 4.0f), sh = rng.Range(1.2f, 3.0f);
    if (r.Width() < sx + 4 || r.Depth() < sz + 4) break;
    const float bx = rng.Range(r.x0 + 2 + sx / 2, r.x1 - 2 - sx / 2), bz = rng.Range(r.z0 + 2 + sz / 2, r.z1 - 2 - sz / 2);
    add.Use(k == 0 ? "wall" : "metal");
    SolidBox(add.mesh, {bx - sx / 2, bz - sz / 2, bx + sx / 2, bz + sz / 2}, b.height, b.height + sh,
             k == 0 ? UvRect{0, 0, 0.25f, 0.25f} : UvRect{0.05f, 0.05f, 0.95f, 0.95f});
  }
  if (b.front < 0) return;
  float lx, lz, rx, rz, nx, nz;
  FaceEnds(r, b.front, &lx, &lz, &rx, &rz);
  FaceNormal(b.front, &nx, &nz);
  const float len = std::hypot(rx - lx, rz - lz);
  const float ux = (rx - lx) / len, uz = (rz - lz) / len;
  // Awnings over some shop fronts: a sloped sheet out over the sidewalk, seen from both sides.
  if (b.shops && rng.Uniform() < 0.45f) {
    add.Use("awning");
    const float colour = static_cast<float>(rng.Below(4)) * 0.25f;
    for (float s = 1.0f; s + 6.0f <= len - 1.0f; s += 8.0f) {
      if (rng.Uniform() < 0.35f) continue;
      const Vec3 a{lx + ux * s, kGround + 4.55f, lz + uz * s}, bb{lx + ux * (s + 6), kGround + 4.55f, lz + uz * (s + 6)};
      const Vec3 out{nx * 1.8f, -0.6f, nz * 1.8f};
      const Vec3 n = Normalised(Cross(bb - a, out));
      const Uv u0{0.02f, colour + 0.02f}, u1{0.98f, colour + 0.02f}, u2{0.98f, colour + 0.23f}, u3{0.02f, colour + 0.23f};
      // n is the underside's normal, the winding of the first two triangles.
      add.mesh.AddTriangle(a, bb, bb + out, n, n, n, u0, u1, u2);
      add.mesh.AddTriangle(a, bb + out, a + out, n, n, n, u0, u2, u3);
      add.mesh.AddTriangle(a, bb + out, bb, n * -1.0f, n * -1.0f, n * -1.0f, u0, u2, u1);
      add.mesh.AddTriangle(a, a + out, bb + out, n * -1.0f, n * -1.0f, n * -1.0f, u0, u3, u2);
    }
  }
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  // A blade sign out from the front, lit, seen along the street from both ways.
  if (b.shops && b.height > 14 && rng.Uniform() < 0.3f && len > 10) {
    map.Use("neon");
    const float s = rng.Range(2.0f, len - 2.0f);
    const float px = lx + ux * s, pz = lz + uz * s;
    const UvRect sign = NeonSign(rng.Below(16));
    const float y0 = kUpperBase + 1.0f, y1 = y0 + rng.Range(4.5f, 7.0f);
    // Two faces, one toward each end of the street.
    Wall(map.mesh, px, pz, px + nx * 1.8f, pz + nz * 1.8f, y0, y1, sign.s0, sign.s1, sign.t0, sign.t1);
    Wall(map.mesh, px + nx * 1.8f, pz + nz * 1.8f, px, pz, y0, y1, sign.s0, sign.s1, sign.t0, sign.t1);
  }
  // A billboard on the roof, facing the street.
  if (b.height > 18 && b.height < 90 && len > 16 && rng.Uniform() < 0.12f) {
    map.Use("neon");
    const float width = std::min(len - 4.0f, 16.0f), s = 0.5f * (len - width);
    const float y0 = b.height + 1.5f, y1 = y0 + width * 0.42f;
    const float ax = lx + ux * s + nx * -1.0f, az = lz + uz * s + nz * -1.0f;
    const float bx = ax + ux * width, bz = az + uz * width;
    const UvRect sign = NeonSign(rng.Below(16));
    Wall(map.mesh, ax, az, bx, bz, y0, y1, sign.s0, sign.s1, sign.t0, sign.t1);
    map.Use("metal");
    Wall(map.mesh, bx, bz, ax, az, y0, y1, 0.1f, 0.9f, 0.1f, 0.9f);
    Wall(map.mesh, ax, az, bx, bz, b.height, y0, 0.1f, 0.2f, 0.1f, 0.9f);
  }
}

void EmitBuilding(WorldModels& w, const Building& b, Rng& rng) {
  const float h = b.height;
  const Rect& r = b.foot;
  if (h > 55 && r.Width() > 24 && r.Depth() > 24) {
    // A podium and a tower set back from it.
    const float h1 = SnapHeight(h * rng.Range(0.45f, 0.65f));
    const float inset = rng.Range(3.0f, 5.0f);
    const Rect upper{r.x0 + inset, r.z0 + inset, r.x1 - inset, r.z1 - inset};
    FacadeWalls(w, r, kGround, h1, b.style, b.shops ? b.front : -1, b.bayOffset, b.shopOffset, b.shopSet);
    Roof(w, r, h1);
    FacadeWalls(w, upper, h1, h, b.style, -1, b.bayOffset);
    Roof(w, upper, h);
  } else {
    FacadeWalls(w, r, kGround, h, b.style, b.shops ? b.front : -1, b.bayOffset, b.shopOffset, b.shopSet);
    Roof(w, r, h);
    // Older fronts carry a cornice along the top.
    if (b.front >= 0 && b.style <= 3 && h < 60) {
      float lx, lz, rx, rz;
      FaceEnds(r, b.front, &lx, &lz, &rx, &rz);
      float nx, nz;
      FaceNormal(b.front, &nx, &nz);
      const Rect ledge{std::min(lx, rx) + std::min(0.0f, nx * 0.7f), std::min(lz, rz) + std::min(0.0f, nz * 0.7f),
                       std::max(lx, rx) + std::max(0.0f, nx * 0.7f), std::max(lz, rz) + std::max(0.0f, nz * 0.7f)};
      WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
      map.Use("stone");
      SolidBox(map.mesh, ledge, h - 0.9f, h + 0.35f, {0.0f, 0.0f, 0.5f, 0.05f}, true);
    }
  }
  if (b.details) Details(w, b, rng);
}

int StyleFor(float h, Rng& rng) {
  if (h > 70) return 4 + rng.Below(4);
  if (h > 35) return rng.Below(8);
  return rng.Below(5);
}

// [SECTION] lots along a frontage

// One side of a frontage: lots start at `o` and run along u; buildings reach along v, away from
// the street; the front faces the street (face index `front`).
struct Side {
  float ox, oz, ux, uz, vx, vz, length;
  int front;
};

Rect Footprint(const Side& s, float a0, float a1, float depth) {
  const float x0 = s.ox + s.ux * a0, z0 = s.oz + s.uz * a0, x1 = s.ox + s.ux * a1 + s.vx * depth,
              z1 = s.oz + s.uz * a1 + s.vz * depth;
  return {std::min(x0, x1), std::min(z0, z1), std::max(x0, x1), std::max(z0, z1)};
}

// Buildings along one side between along-positions a0 and a1, depth up to maxDepth.
void Lots(WorldModels& w, const Side& s, float a0, float a1, float maxDepth, float district, Rng& rng, float heightCap) {
  float a = a0;
  while (a1 - a > 6.0f) {
    float width = rng.Range(14.0f, 38.0f);
    if (a1 - (a + width) < 12.0f) width = a1 - a;
    Building b;
    b.foot = Footprint(s, a, a + width, rng.Range(std::min(16.0f, maxDepth), maxDepth));
    b.height = SnapHeight(std::clamp(district * std::exp(0.45f * rng.Normal()), 9.0f, heightCap));
    b.style = StyleFor(b.height, rng);
    b.front = s.front;
    b.shops = rng.Uniform() < 0.7f;
    b.bayOffset = 4.0f * static_cast<float>(rng.Below(8));
    b.shopOffset = 8.0f * static_cast<float>(rng.Below(8));
    b.shopSet = rng.Below(2);
    EmitBuilding(w, b, rng);
    a += width;
  }
}

// A block: buildings around the inside of its frontage, corner buildings first. `heightCap`
// keeps the frontage low around a landmark.
void BlockBuildings(WorldModels& w, const CityUnit& u, Rng& rng, float heightCap) {
  const Rect& f = u.frontage;
  const float maxDepth = std::clamp(std::min(f.Width(), f.Depth()) / 2 - 6.0f, 12.0f, 42.0f);
  const Side sides[4] = {{f.x0, f.z0, 1, 0, 0, 1, f.Width(), 0},
                         {f.x1, f.z0, 0, 1, -1, 0, f.Depth(), 1},
                         {f.x1, f.z1, -1, 0, 0, -1, f.Width(), 2},
                         {f.x0, f.z1, 0, -1, 1, 0, f.Depth(), 3}};
  // Corner k stands at the start of side k: extent a[k] along side k, b[k] back along side k - 1.
  float a[4], b[4];
  for (int k = 0; k < 4; ++k) {
    a[k] = rng.Range(18.0f, std::max(18.5f, maxDepth + 6.0f));
    b[k] = rng.Range(std::min(16.0f, maxDepth), maxDepth);
  }
  for (int k = 0; k < 4; ++k) {
    const Side& s = sides[k];
    Building c;
    c.foot = Footprint(s, 0, a[k], b[k]);
    c.height = SnapHeight(std::clamp(u.height * 1.2f * std::exp(0.4f * rng.Normal()), 12.0f, heightCap));
    c.style = StyleFor(c.height, rng);
    c.front = s.front;
    c.shops = true;
    c.bayOffset = 4.0f * static_cast<float>(rng.Below(8));
    c.shopOffset = 8.0f * static_cast<float>(rng.Below(8));
    c.shopSet = rng.Below(2);
    EmitBuilding(w, c, rng);
    // The side's own lots run from this corner building to the next one.
    const int next = (k + 1) % 4;
    Lots(w, s, a[k], s.length - b[next], maxDepth, u.height, rng, heightCap);
  }
  // The ground of the courtyard.
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("courtyard");
  FloorRect(map.mesh, f, kGround, [](float x, float z) { return Uv{x / 20.0f, z / 20.0f}; });
}

// [SECTION] the park

void Tree(WorldModels& w, float x, float z, float height, Rng& rng) {
  WorldLayerModel& see = Layer(w, WorldLayer::MainTransparency);
  see.Use("tree");
  const float half = height * rng.Range(0.32f, 0.42f);
  const float turn = rng.Range(0.0f, 3.14159f);
  const int variant = rng.Below(2);
  const float s0 = variant * 0.5f, s1 = s0 + 0.5f;
  for (int q = 0; q < 3; ++q) {
    const float a = turn + static_cast<float>(q) * 1.0471976f;
    const float dx = std::cos(a) * half, dz = std::sin(a) * half;
    Wall(see.mesh, x - dx, z - dz, x + dx, z + dz, kGround, kGround + height, s0, s1, 0.0f, 1.0f);
  }
}

void Park(WorldModels& w, const CityUnit& u, Rng& rng) {
  const Rect& f = u.frontage;
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  WorldLayerModel& see = Layer(w, WorldLayer::MainTransparency);
  map.Use("grass");
  FloorRect(map.mesh, f, kGround, [](float x, float z) { return Uv{x / 12.0f, z / 12.0f}; });
  const float cx = 0.5f * (f.x0 + f.x1), cz = 0.5f * (f.z0 + f.z1);
  // Paths: a cross through the middle and a ring inside the railing, a little above the grass.
  map.Use("plaza");
  const UvAt paving = [](float x, float z) { return Uv{x / 8.0f, z / 8.0f}; };
  const float py = kGround + 0.03f;
  FloorRect(map.mesh, {f.x0, cz - 4, f.x1, cz + 4}, py, paving);
  FloorRect(map.mesh, {cx - 4, f.z0, cx + 4, cz - 4}, py, paving);
  FloorRect(map.mesh, {cx - 4, cz + 4, cx + 4, f.z1}, py, paving);
  // A square around the monument and a pond west of it.
  FloorRect(map.mesh, {cx - 22, cz - 22, cx + 22, cz + 22}, py + 0.01f, paving);
  map.Use("water");
  const Rect pond{f.x0 + 60, cz + 20, f.x0 + 180, f.z1 - 30};
  FloorRect(map.mesh, pond, py + 0.02f, [](float x, float z) { return Uv{x / 30.0f, z / 30.0f}; });
  // The monument: a stepped base and an obelisk with a lit top.
  map.Use("stone");
  SolidBox(map.mesh, {cx - 9, cz - 9, cx + 9, cz + 9}, py, py + 1.2f, {0, 0, 0.5f, 0.1f});
  SolidBox(map.mesh, {cx - 6, cz - 6, cx + 6, cz + 6}, py + 1.2f, py + 3.0f, {0, 0, 0.5f, 0.15f});
  SolidBox(map.mesh, {cx - 2.6f, cz - 2.6f, cx + 2.6f, cz + 2.6f}, py + 3.0f, py + 52.0f, {0.5f, 0.0f, 1.0f, 0.9f});
  map.Use("crown");
  SolidBox(map.mesh, {cx - 1.6f, cz - 1.6f, cx + 1.6f, cz + 1.6f}, py + 52.0f, py + 56.0f, {0.02f, 0.52f, 0.48f, 0.98f});
  // Trees everywhere but the paths, the square and the pond.
  for (int k = 0; k < 260; ++k) {
    const float x = rng.Range(f.x0 + 5, f.x1 - 5), z = rng.Range(f.z0 + 5, f.z1 - 5);
    if (std::fabs(z - cz) < 9 || std::fabs(x - cx) < 9) continue;
    if (std::fabs(x - cx) < 28 && std::fabs(z - cz) < 28) continue;
    if (pond.Contains(x, z, 4)) continue;
    Tree(w, x, z, rng.Range(8.0f, 15.0f), rng);
  }
  // A railing along the frontage, on the street side of the collision wall.
  see.Use("railing");
  RectWalls(see.mesh, f, kGround, kGround + 1.3f, 3.0f, kGround, 1.3f);
  // Hedges inside the railing, near enough to be detail.
  WorldLayerModel& addSee = Layer(w, WorldLayer::AddTransparency);
  addSee.Use("bush");
  const Rect hedge{f.x0 + 2.5f, f.z0 + 2.5f, f.x1 - 2.5f, f.z1 - 2.5f};
  RectWalls(addSee.mesh, hedge, kGround, kGround + 1.6f, 4.0f, kGround, 1.6f);
}

// [SECTION] landmarks

// The tower on its plaza: a podium, a shaft set back twice, a lit crown and a mast under 250.
void TowerPlaza(WorldModels& w, const CityUnit& u, Rng& rng) {
  BlockBuildings(w, u, rng, 26.0f);
  const Rect& f = u.frontage;
  const float cx = 0.5f * (f.x0 + f.x1), cz = 0.5f * (f.z0 + f.z1);
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("plaza");
  FloorRect(map.mesh, {cx - 70, cz - 90, cx + 70, cz + 90}, kGround + 0.03f,
            [](float x, float z) { return Uv{x / 8.0f, z / 8.0f}; });
  auto square = [&](float half) { return Rect{cx - half, cz - half, cx + half, cz + half}; };
  FacadeWalls(w, square(30), kGround, SnapHeight(40), 5, -1, 0);
  Roof(w, square(30), SnapHeight(40));
  FacadeWalls(w, square(23), SnapHeight(40), SnapHeight(170), 7, -1, 0);
  Roof(w, square(23), SnapHeight(170));
  FacadeWalls(w, square(17), SnapHeight(170), SnapHeight(212), 5, -1, 8);
  map.Use("crown");
  const float top = SnapHeight(212);
  RectWalls(map.mesh, square(17.5f), top - 3.0f, top + 12.0f, 35.0f, top - 3.0f, 15.0f * 2.0f);
  Roof(w, square(17.5f), top + 12.0f);
  map.Use("metal");
  SolidBox(map.mesh, square(1.2f), top + 12.0f, 247.0f, {0.1f, 0.1f, 0.2f, 0.9f});
  map.Use("crown");
  SolidBox(map.mesh, square(0.9f), 247.0f, 249.0f, kBeacon);
}

// Two glass slabs joined by a bridge high up.
void Twins(WorldModels& w, const CityUnit& u, Rng& rng) {
  BlockBuildings(w, u, rng, 30.0f);
  const Rect& f = u.frontage;
  const float cx = 0.5f * (f.x0 + f.x1), cz = 0.5f * (f.z0 + f.z1);
  const Rect a{cx - 70, cz - 40, cx - 30, cz + 40}, b{cx + 30, cz - 40, cx + 70, cz + 40};
  const float ha = SnapHeight(172), hb = SnapHeight(190);
  FacadeWalls(w, a, kGround, ha, 7, -1, 0);
  Roof(w, a, ha);
  FacadeWalls(w, b, kGround, hb, 7, -1, 4);
  Roof(w, b, hb);
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("crown");
  RectWalls(map.mesh, {a.x0 - 0.2f, a.z0 - 0.2f, a.x1 + 0.2f, a.z1 + 0.2f}, ha - 2.0f, ha + 1.0f, 40.0f, ha - 2.0f, 6.0f);
  RectWalls(map.mesh, {b.x0 - 0.2f, b.z0 - 0.2f, b.x1 + 0.2f, b.z1 + 0.2f}, hb - 2.0f, hb + 1.0f, 40.0f, hb - 2.0f, 6.0f);
  const Rect bridge{a.x1, cz - 6, b.x0, cz + 6};
  FacadeWalls(w, bridge, SnapHeight(118), SnapHeight(128), 5, -1, 0);
  Roof(w, bridge, SnapHeight(128));
  map.Use("metal");
  FloorRect(map.mesh, bridge, SnapHeight(118), [](float x, float z) { return Uv{x / 8.0f, z / 8.0f}; }, true);
}

// A round glass tower ringed with light.
void Rotunda(WorldModels& w, const CityUnit& u, Rng& rng) {
  BlockBuildings(w, u, rng, 28.0f);
  const Rect& f = u.frontage;
  const float cx = 0.5f * (f.x0 + f.x1), cz = 0.5f * (f.z0 + f.z1);
  const float radius = 34.0f, height = SnapHeight(150);
  const int segments = 24;
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  const float circumference = 2.0f * 3.14159265f * radius;
  for (int k = 0; k < segments; ++k) {
    const float a0 = 6.2831853f * static_cast<float>(k) / segments, a1 = 6.2831853f * static_cast<float>(k + 1) / segments;
    // Counter-clockwise seen from above runs left to right seen from outside.
    const float lx = cx + radius * std::cos(a1), lz = cz + radius * std::sin(a1);
    const float rx = cx + radius * std::cos(a0), rz = cz + radius * std::sin(a0);
    const float s0 = circumference * static_cast<float>(k) / segments / kFacadeWidth;
    const float s1 = circumference * static_cast<float>(k + 1) / segments / kFacadeWidth;
    map.Use("facade5");
    Wall(map.mesh, lx, lz, rx, rz, kGround, height, s0, s1, -kShopHeight / kFacadeHeight,
         (height - kUpperBase) / kFacadeHeight);
    map.Use("crown");
    for (float ring : {0.3f, 0.55f, 0.8f, 1.0f})
      Wall(map.mesh, cx + (radius + 0.3f) * std::cos(a1), cz + (radius + 0.3f) * std::sin(a1),
           cx + (radius + 0.3f) * std::cos(a0), cz + (radius + 0.3f) * std::sin(a0), height * ring - 1.2f,
           height * ring + (ring == 1.0f ? 2.0f : 0.0f), 0.3f, 0.7f, 0.55f, 0.95f);
  }
  // The roof as a fan of triangles.
  map.Use("roof");
  for (int k = 0; k < segments; ++k) {
    const float a0 = 6.2831853f * static_cast<float>(k) / segments, a1 = 6.2831853f * static_cast<float>(k + 1) / segments;
    const Vec3 c{cx, height + 2.0f, cz}, p0{cx + radius * std::cos(a0), height + 2.0f, cz + radius * std::sin(a0)},
        p1{cx + radius * std::cos(a1), height + 2.0f, cz + radius * std::sin(a1)};
    map.mesh.AddFlatTriangle(c, p1, p0, {cx / 24, cz / 24}, {p1.x / 24, p1.z / 24}, {p0.x / 24, p0.z / 24});
  }
}

// [SECTION] the frame

// The city beyond the ring road: a row of buildings facing the ring, and blocks of towers behind
// it up to the edge of the world.
void Frame(WorldModels& w, const CityUnit& u, Rng& rng) {
  const Rect& f = u.frontage;
  const float e = kQuadHalfSize;
  const Side sides[4] = {{f.x1, f.z0, -1, 0, 0, -1, f.Width(), 2},
                         {f.x0, f.z0, 0, 1, -1, 0, f.Depth(), 1},
                         {f.x0, f.z1, 1, 0, 0, 1, f.Width(), 0},
                         {f.x1, f.z1, 0, -1, 1, 0, f.Depth(), 3}};
  const float room[4] = {f.z0 + e, f.x0 + e, e - f.z1, e - f.x1};
  for (int k = 0; k < 4; ++k) Lots(w, sides[k], 0, sides[k].length, std::min(36.0f, room[k]), u.height, rng, 60.0f);
  // The four corners beyond the ends of those rows.
  const Rect corners[4] = {{std::max(-e, f.x0 - 36), std::max(-e, f.z0 - 36), f.x0, f.z0},
                           {f.x1, std::max(-e, f.z0 - 36), std::min(e, f.x1 + 36), f.z0},
                           {std::max(-e, f.x0 - 36), f.z1, f.x0, std::min(e, f.z1 + 36)},
                           {f.x1, f.z1, std::min(e, f.x1 + 36), std::min(e, f.z1 + 36)}};
  for (const Rect& c : corners) {
    const float h = SnapHeight(rng.Range(20.0f, 50.0f));
    FacadeWalls(w, c, kGround, h, StyleFor(h, rng), -1, 0);
    Roof(w, c, h);
  }
  // Towers behind, on a loose grid, none within the first 40 of the frontage.
  const float cell = 60.0f;
  for (float x = -e; x < e; x += cell)
    for (float z = -e; z < e; z += cell) {
      const Rect c{x + 6, z + 6, x + cell - 6, z + cell - 6};
      if (c.x1 > f.x0 - 40 && c.x0 < f.x1 + 40 && c.z1 > f.z0 - 40 && c.z0 < f.z1 + 40) continue;
      if (rng.Uniform() < 0.3f) continue;
      Building b;
      b.foot = {c.x0 + rng.Range(0, 8), c.z0 + rng.Range(0, 8), c.x1 - rng.Range(0, 8), c.z1 - rng.Range(0, 8)};
      b.height = SnapHeight(rng.Range(25.0f, 110.0f));
      b.style = StyleFor(b.height, rng);
      b.front = -1;
      b.bayOffset = 4.0f * static_cast<float>(rng.Below(8));
      b.details = false;
      FacadeWalls(w, b.foot, kGround, b.height, b.style, -1, b.bayOffset);
      Roof(w, b.foot, b.height);
    }
  // Dark ground under it all.
  WorldLayerModel& map = Layer(w, WorldLayer::MainMap);
  map.Use("courtyard");
  const Rect outside[4] = {{-e, -e, e, f.z0}, {-e, f.z1, e, e}, {-e, f.z0, f.x0, f.z1}, {f.x1, f.z0, e, f.z1}};
  for (const Rect& r : outside)
    if (r.Width() > 0 && r.Depth() > 0)
      FloorRect(map.mesh, r, kGround, [](float x, float z) { return Uv{x / 20.0f, z / 20.0f}; });
}

}  // namespace

// [SECTION] entry

void AddBuildings(const CityPlan& plan, WorldModels& w) {
  for (std::size_t k = 0; k < plan.units.size(); ++k) {
    const CityUnit& u = plan.units[k];
    Rng rng(0xC17Au + 977u * static_cast<std::uint64_t>(k));
    switch (u.kind) {
      case UnitKind::Buildings: BlockBuildings(w, u, rng, 230.0f); break;
      case UnitKind::Park: Park(w, u, rng); break;
      case UnitKind::Tower: TowerPlaza(w, u, rng); break;
      case UnitKind::Twins: Twins(w, u, rng); break;
      case UnitKind::Rotunda: Rotunda(w, u, rng); break;
      case UnitKind::Frame: Frame(w, u, rng); break;
    }
  }
}
