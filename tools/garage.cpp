// The showroom behind the menus (base/garage/): a room of dark panels with light strips, glass
// walls on two sides with trees and a lit forecourt beyond, a polished round platform under the
// car that mirrors it, a turntable ring, and four pendant lamps.
//
// The car stands at the origin facing +x on the floor y = -0.96; the orbit eye stays 11.5..16
// from it, so the walls stand at least 24 away and the ceiling 10 above the floor.
//
// Index: [SECTION] layout · [SECTION] pictures · [SECTION] models · [SECTION] job
#include <cmath>

#include "tools/art.h"
#include "tools/generator.h"
#include "tools/model_builder.h"
#include "tools/noise.h"

namespace {

// [SECTION] layout

constexpr float kFloor = -0.96f;
constexpr float kCeiling = 9.04f;
constexpr float kRoomX0 = -26, kRoomX1 = 26, kRoomZ0 = -24, kRoomZ1 = 24;  // glass at x1 and z1
constexpr float kPlatform = 11.0f;   // radius of the mirror floor
constexpr int kPlatformSides = 48;
constexpr float kLampY = 7.0f;       // 7.96 above the floor
// Four pendant lamps in the room's corners, far enough out that the car is lit about as brightly
// as under the street lamps of a race, from the sides more than from above; each stays within 40
// of the orbit eye or ahead of it, so the lamp selection always takes all four.
constexpr float kLamps[4][2] = {{-21, -19}, {21, -19}, {-21, 19}, {21, 19}};
constexpr float kOutside = 130.0f;   // the forecourt reaches this far
constexpr float kPi = 3.14159265f;

const char* const kFolder = "garage/";

// [SECTION] pictures

std::string P(const char* name) { return std::string(kFolder) + name; }

// Dark wall panels 4 units wide with a glowing strip at the top of every second one (s 4 units
// per picture half, t over the room height).
Canvas WallPicture() {
  const int w = 256, h = 256;
  Canvas c = MakeCanvas(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float v = 1.0f - (y + 0.5f) / h;  // 0 floor, 1 ceiling
      const bool joint = x % 128 < 2 || (y % 64) < 1;
      const float grain = 0.5f * LatticeHash(x, y, 9100) + 0.5f * Fbm(x / 32.0f, y / 32.0f, 9101, 3, 8, 8);
      float tone = 0.16f + 0.06f * grain - (joint ? 0.08f : 0.0f);
      Rgba col = Colour(tone, tone * 1.03f, tone * 1.1f);
      float alpha = 1.0f;
      const bool strip = (v > 0.86f && v < 0.885f) || (v > 0.08f && v < 0.095f);
      if (strip) {
        col = x < 128 ? Colour(0.3f, 0.85f, 1.0f) : Colour(1.0f, 0.35f, 0.65f);
        alpha = 0.0f;
      }
      c.At(x, y) = WithAlpha(col, alpha);
    }
  return c;
}

// Ceiling tiles with square light panels.
Canvas CeilingPicture() {
  const int s = 128;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      // Small panels: the car's paint and glass mirror the ceiling, and large ones frost them.
      const bool panel = x > 52 && x < 76 && y > 52 && y < 76;
      const bool grid = x % 64 < 2 || y % 64 < 2;
      const float tone = grid ? 0.08f : 0.2f + 0.03f * LatticeHash(x, y, 9200);
      // A soft glow: the paint and glass mirror it, and a brighter one flares under the bloom.
      c.At(x, y) = panel ? Colour(0.55f, 0.54f, 0.5f, 0.0f) : Colour(tone, tone, tone * 1.05f, 1.0f);
    }
  return c;
}

// The room floor beyond the platform: dark tiles.
Canvas TilePicture() {
  const int s = 128;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const bool joint = x % 64 < 1 || y % 64 < 1;
      const float tone = joint ? 0.05f : 0.12f + 0.04f * LatticeHash(x / 64, y / 64, 9300) + 0.02f * LatticeHash(x, y, 9301);
      c.At(x, y) = Colour(tone, tone, tone * 1.05f);
    }
  return c;
}

// The forecourt outside the glass: wet paving with the glints of lights.
Canvas ForecourtPicture() {
  const int s = 256;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float n = Fbm(x / 32.0f, y / 32.0f, 9400, 4, 8, 8);
      const bool joint = x % 32 < 1 || y % 32 < 1;
      const float tone = (joint ? 0.06f : 0.14f) + 0.06f * n;
      c.At(x, y) = Colour(tone, tone * 1.02f, tone * 1.1f);
    }
  return c;
}

// The polished platform: near-black lacquer with a fine sparkle; alpha 0.65 lets the mirrored car
// show through.
Canvas PlatformPicture() {
  const int s = 256;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float d = std::hypot(x + 0.5f - s / 2.0f, y + 0.5f - s / 2.0f) / (s / 2.0f);
      const float ring = (d > 0.93f && d < 0.97f) ? 1.0f : 0.0f;
      const float tone = 0.1f + 0.04f * LatticeHash(x, y, 9500) + 0.35f * ring;
      c.At(x, y) = Colour(tone, tone, tone * 1.08f, 0.65f + 0.1f * ring);
    }
  return c;
}

Canvas FlatNormals(int w, int h) { return MakeCanvas(w, h, Colour(128.0f / 255.0f, 128.0f / 255.0f, 1.0f)); }

// Brushed metal of the fitting, and its normal map with fine brush lines.
Canvas FittingPicture(bool normals) {
  const int s = 128;
  Canvas c = MakeCanvas(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float brush = LatticeHash(0, y, 9600) - 0.5f;
      if (normals) {
        c.At(x, y) = Colour(0.5f, 0.5f + 0.08f * brush, 1.0f);
      } else {
        const bool band = y > 96 && y < 104;
        const float tone = 0.3f + 0.08f * brush;
        c.At(x, y) = band ? Colour(0.2f, 0.75f, 1.0f) : Colour(tone, tone, tone * 1.04f);
      }
    }
  return c;
}

// Trees for beyond the glass: the city's picture recipe in a smaller form.
Canvas GarageTreePicture() {
  const int s = 256;
  Canvas c = MakeCanvas(s, s, Colour(0.05f, 0.1f, 0.04f, 0.0f));
  Rng rng(9700);
  struct Clump {
    float x, y, r;
  };
  std::vector<Clump> clumps;
  for (int k = 0; k < 18; ++k) {
    const float t = rng.Uniform();
    clumps.push_back({s / 2.0f + rng.Signed() * 70.0f * std::sin(kPi * (0.15f + 0.8f * t)), 20.0f + 150.0f * t,
                      rng.Range(16.0f, 30.0f)});
  }
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      float leaf = 0;
      for (const Clump& q : clumps) leaf = std::max(leaf, 1.0f - std::hypot(x - q.x, y - q.y) / q.r);
      const float holes = Fbm(x / 10.0f, y / 10.0f, 9701, 3);
      if (leaf > 0 && leaf + 0.3f * (holes - 0.5f) > 0.06f) {
        const float shade = 0.5f + 0.5f * leaf;
        c.At(x, y) = Colour(0.1f * shade, 0.28f * shade, 0.1f * shade, 1.0f);
      } else if (y > 150 && y < s - 2 && std::fabs(x - s / 2.0f) < 5) {
        c.At(x, y) = Colour(0.2f, 0.14f, 0.09f, 1.0f);
      }
    }
  BleedEdges(c);
  return c;
}

// [SECTION] models

// The point where a ray from the origin at `angle` leaves the room rectangle.
Vec3 RoomEdge(float angle) {
  const float dx = std::cos(angle), dz = std::sin(angle);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, kRoomX1 / dx);
  if (dx < -1e-6f) t = std::min(t, kRoomX0 / dx);
  if (dz > 1e-6f) t = std::min(t, kRoomZ1 / dz);
  if (dz < -1e-6f) t = std::min(t, kRoomZ0 / dz);
  return {dx * t, kFloor, dz * t};
}

void Room(ModelBuilder& b) {
  const int wall = b.AddMaterial("garage_wall.tga"), ceiling = b.AddMaterial("garage_ceiling.tga"),
            tiles = b.AddMaterial("garage_tiles.tga"), outside = b.AddMaterial("garage_forecourt.tga");
  // The floor between the platform and the walls, a ring of quads around it.
  b.BeginGroup(tiles);
  const Vec3 up{0, 1, 0};
  for (int k = 0; k < kPlatformSides; ++k) {
    const float a0 = 2 * kPi * k / kPlatformSides, a1 = 2 * kPi * (k + 1) / kPlatformSides;
    const Vec3 i0{kPlatform * std::cos(a0), kFloor, kPlatform * std::sin(a0)};
    const Vec3 i1{kPlatform * std::cos(a1), kFloor, kPlatform * std::sin(a1)};
    // Corners of the rectangle the ring passes between these two angles.
    std::vector<Vec3> outer = {RoomEdge(a0)};
    const float cornerAngles[4] = {std::atan2(kRoomZ0, kRoomX1) + 2 * kPi, std::atan2(kRoomZ1, kRoomX1),
                                   std::atan2(kRoomZ1, kRoomX0), std::atan2(kRoomZ0, kRoomX0) + 2 * kPi};
    for (float ca : cornerAngles)
      for (float c : {ca, ca - 2 * kPi})
        if (c > a0 && c < a1) outer.push_back(RoomEdge(c));
    outer.push_back(RoomEdge(a1));
    auto uv = [](Vec3 p) { return Uv{p.x / 8.0f, p.z / 8.0f}; };
    // Counter-clockwise seen from above: i1, i0, then the outer points.
    for (std::size_t q = 0; q + 1 < outer.size(); ++q)
      b.AddTriangle(i0, outer[q + 1], outer[q], up, up, up, uv(i0), uv(outer[q + 1]), uv(outer[q]));
    b.AddTriangle(i0, i1, outer.back(), up, up, up, uv(i0), uv(i1), uv(outer.back()));
  }
  // Solid walls at x0 and z0, facing in; wall panels 8 units per picture.
  b.BeginGroup(wall);
  const float h = kCeiling - kFloor;
  auto innerWall = [&](Vec3 l, Vec3 r) {
    const float len = Length(r - l);
    const Vec3 n = Normalised(Vec3{-(r.z - l.z), 0, r.x - l.x});
    const Vec3 lt = l + Vec3{0, h, 0}, rt = r + Vec3{0, h, 0};
    b.AddTriangle(l, r, rt, n, n, n, {0, 0}, {len / 8, 0}, {len / 8, 1});
    b.AddTriangle(l, rt, lt, n, n, n, {0, 0}, {len / 8, 1}, {0, 1});
  };
  innerWall({kRoomX0, kFloor, kRoomZ1}, {kRoomX0, kFloor, kRoomZ0});
  innerWall({kRoomX0, kFloor, kRoomZ0}, {kRoomX1, kFloor, kRoomZ0});
  // The glass walls' frames: a low sill and a header above the glass, facing in.
  auto frame = [&](Vec3 l, Vec3 r, float y0, float y1) {
    const float len = Length(r - l);
    const Vec3 n = Normalised(Vec3{-(r.z - l.z), 0, r.x - l.x});
    const Vec3 lb = l + Vec3{0, y0 - l.y, 0}, rb = r + Vec3{0, y0 - r.y, 0};
    const Vec3 lt = l + Vec3{0, y1 - l.y, 0}, rt = r + Vec3{0, y1 - r.y, 0};
    b.AddTriangle(lb, rb, rt, n, n, n, {0, 0}, {len / 8, 0}, {len / 8, 0.12f});
    b.AddTriangle(lb, rt, lt, n, n, n, {0, 0}, {len / 8, 0.12f}, {0, 0.12f});
  };
  for (float y0 : {kFloor, kCeiling - 1.2f}) {
    frame({kRoomX1, 0, kRoomZ0}, {kRoomX1, 0, kRoomZ1}, y0, y0 + 1.2f);
    frame({kRoomX1, 0, kRoomZ1}, {kRoomX0, 0, kRoomZ1}, y0, y0 + 1.2f);
  }
  // Ceiling, facing down.
  b.BeginGroup(ceiling);
  const Vec3 down{0, -1, 0};
  const Vec3 c0{kRoomX0, kCeiling, kRoomZ0}, c1{kRoomX1, kCeiling, kRoomZ0}, c2{kRoomX1, kCeiling, kRoomZ1},
      c3{kRoomX0, kCeiling, kRoomZ1};
  auto cuv = [](Vec3 p) { return Uv{p.x / 8.0f, p.z / 8.0f}; };
  b.AddTriangle(c0, c1, c2, down, down, down, cuv(c0), cuv(c1), cuv(c2));
  b.AddTriangle(c0, c2, c3, down, down, down, cuv(c0), cuv(c2), cuv(c3));
  // Pendant lamps: a cable and a shade whose underside glows (the ceiling picture's panel).
  b.SetPlacement(Placement{});
  for (const auto& l : kLamps) {
    const UvRect metal{0.02f, 0.02f, 0.25f, 0.25f}, glow{0.43f, 0.43f, 0.57f, 0.57f};
    const UvRect faces[6] = {metal, metal, metal, glow, metal, metal};
    b.AddBox({l[0], kLampY + 0.25f, l[1]}, {2.2f, 0.5f, 2.2f}, faces);
    b.AddBox({l[0], 0.5f * (kLampY + 0.5f + kCeiling), l[1]}, {0.06f, kCeiling - kLampY - 0.5f, 0.06f}, metal);
  }
  // The forecourt beyond the glass, a little below the floor so its edge hides under the sill.
  b.BeginGroup(outside);
  const float y = kFloor - 0.02f;
  const Vec3 o[6] = {{kRoomX1, y, kRoomZ0 - 40}, {kOutside, y, kRoomZ0 - 40}, {kOutside, y, kOutside},
                     {kRoomX0 - 40, y, kOutside}, {kRoomX0 - 40, y, kRoomZ1}, {kRoomX1, y, kRoomZ1}};
  auto ouv = [](Vec3 p) { return Uv{p.x / 12.0f, p.z / 12.0f}; };
  // Counter-clockwise from above around the L of ground outside the two glass walls.
  b.AddTriangle(o[0], o[5], o[1], up, up, up, ouv(o[0]), ouv(o[5]), ouv(o[1]));
  b.AddTriangle(o[1], o[5], o[2], up, up, up, ouv(o[1]), ouv(o[5]), ouv(o[2]));
  b.AddTriangle(o[2], o[5], o[4], up, up, up, ouv(o[2]), ouv(o[5]), ouv(o[4]));
  b.AddTriangle(o[2], o[4], o[3], up, up, up, ouv(o[2]), ouv(o[4]), ouv(o[3]));
}

void Platform(ModelBuilder& b) {
  b.BeginGroup(b.AddMaterial("platform.tga", "platform_n.tga"));
  const Vec3 up{0, 1, 0}, centre{0, kFloor, 0};
  for (int k = 0; k < kPlatformSides; ++k) {
    const float a0 = 2 * kPi * k / kPlatformSides, a1 = 2 * kPi * (k + 1) / kPlatformSides;
    const Vec3 p0{kPlatform * std::cos(a0), kFloor, kPlatform * std::sin(a0)};
    const Vec3 p1{kPlatform * std::cos(a1), kFloor, kPlatform * std::sin(a1)};
    auto uv = [](Vec3 p) { return Uv{0.5f + p.x / (2 * kPlatform), 0.5f + p.z / (2 * kPlatform)}; };
    b.AddTriangle(centre, p1, p0, up, up, up, uv(centre), uv(p1), uv(p0));
  }
}

// The turntable ring around the car, in the car's frame: nothing stands between the orbit camera
// and the car.
void Fitting(ModelBuilder& b) {
  b.BeginGroup(b.AddMaterial("fitting.tga", "fitting_n.tga"));
  const UvRect metal{0.05f, 0.05f, 0.95f, 0.7f}, band{0.05f, 0.2f, 0.95f, 0.24f};
  const int sides = 40;
  const float r0 = 5.4f, r1 = 5.9f, y0 = kFloor, y1 = kFloor + 0.12f;
  for (int k = 0; k < sides; ++k) {
    const float a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    auto at = [&](float r, float a, float y) { return Vec3{r * std::cos(a), y, r * std::sin(a)}; };
    const Vec3 up{0, 1, 0};
    const float s0 = static_cast<float>(k) / sides, s1 = static_cast<float>(k + 1) / sides;
    b.AddTriangle(at(r0, a0, y1), at(r0, a1, y1), at(r1, a1, y1), up, up, up, metal.At(s0, 0), metal.At(s1, 0),
                  metal.At(s1, 1));
    b.AddTriangle(at(r0, a0, y1), at(r1, a1, y1), at(r1, a0, y1), up, up, up, metal.At(s0, 0), metal.At(s1, 1),
                  metal.At(s0, 1));
    const Vec3 out0{std::cos(a0), 0, std::sin(a0)}, out1{std::cos(a1), 0, std::sin(a1)};
    b.AddTriangle(at(r1, a0, y0), at(r1, a0, y1), at(r1, a1, y1), out0, out0, out1, band.At(s0, 0), band.At(s0, 1),
                  band.At(s1, 1));
    b.AddTriangle(at(r1, a0, y0), at(r1, a1, y1), at(r1, a1, y0), out0, out1, out1, band.At(s0, 0), band.At(s1, 1),
                  band.At(s1, 0));
  }
}

void GlassFront(ModelBuilder& b) {
  b.BeginGroup(-1);
  const float y0 = kFloor + 1.2f, y1 = kCeiling - 1.2f;
  // Facing into the room, with panes' UVs over each 6-unit bay.
  auto pane = [&](Vec3 l, Vec3 r) {
    const Vec3 n = Normalised(Vec3{-(r.z - l.z), 0, r.x - l.x});
    const Vec3 lt = l + Vec3{0, y1 - y0, 0}, rt = r + Vec3{0, y1 - y0, 0};
    b.AddTriangle(l, r, rt, n, n, n, {0, 0}, {1, 0}, {1, 1});
    b.AddTriangle(l, rt, lt, n, n, n, {0, 0}, {1, 1}, {0, 1});
  };
  for (float z = kRoomZ0; z < kRoomZ1 - 0.1f; z += 6.0f) pane({kRoomX1, y0, z}, {kRoomX1, y0, std::min(kRoomZ1, z + 6.0f)});
  for (float x = kRoomX1; x > kRoomX0 + 0.1f; x -= 6.5f) pane({x, y0, kRoomZ1}, {std::max(kRoomX0, x - 6.5f), y0, kRoomZ1});
}

void Trees(ModelBuilder& b) {
  b.BeginGroup(b.AddMaterial("garage_tree.tga"));
  Rng rng(9800);
  auto tree = [&](float x, float z) {
    const float height = rng.Range(9.0f, 15.0f), half = height * 0.4f;
    const float turn = rng.Range(0.0f, kPi);
    for (int q = 0; q < 2; ++q) {
      const float a = turn + q * kPi / 2;
      const Vec3 l{x - std::cos(a) * half, kFloor, z - std::sin(a) * half}, r{x + std::cos(a) * half, kFloor, z + std::sin(a) * half};
      const Vec3 n = Normalised(Vec3{-(r.z - l.z), 0, r.x - l.x});
      const Vec3 lt = l + Vec3{0, height, 0}, rt = r + Vec3{0, height, 0};
      b.AddTriangle(l, r, rt, n, n, n, {0, 0}, {1, 0}, {1, 1});
      b.AddTriangle(l, rt, lt, n, n, n, {0, 0}, {1, 1}, {0, 1});
    }
  };
  for (int k = 0; k < 14; ++k) tree(rng.Range(34.0f, 90.0f), rng.Range(-30.0f, 90.0f));
  for (int k = 0; k < 10; ++k) tree(rng.Range(-30.0f, 30.0f), rng.Range(34.0f, 90.0f));
}

void Lamps(ModelBuilder& b) {
  b.BeginGroup(-1);
  const float k = 1.0f / (3.0f * 0.33333f);  // the extraction scales the corner sum by 0.33333
  for (const auto& l : kLamps) {
    const Vec3 c{l[0] * k, (kLampY - 0.05f) * k, l[1] * k};
    const Vec3 n{0, -1, 0};
    b.AddTriangle(c + Vec3{-0.2f, 0, -0.1f}, c + Vec3{0.2f, 0, -0.1f}, c + Vec3{0, 0, 0.2f}, n, n, n, {0, 0}, {1, 0}, {0, 1});
  }
}

void AddModel(JobResult& out, const char* name, void (*build)(ModelBuilder&)) {
  ModelBuilder model;
  build(model);
  std::vector<std::uint8_t> bytes = model.Encode();
  if (bytes.empty()) out.errors.push_back(std::string(name) + " does not fit the model format");
  AddFile(out, P(name), std::move(bytes));
}

}  // namespace

// [SECTION] job

void AddGarageJobs(JobList& jobs) {
  jobs.push_back({"garage", [](JobResult& out) {
                    AddTga(out, P("garage_wall.tga"), WallPicture(), 32);
                    AddTga(out, P("garage_ceiling.tga"), CeilingPicture(), 32);
                    AddTga(out, P("garage_tiles.tga"), TilePicture(), 24);
                    AddTga(out, P("garage_forecourt.tga"), ForecourtPicture(), 24);
                    AddTga(out, P("platform.tga"), PlatformPicture(), 32);
                    AddTga(out, P("platform_n.tga"), FlatNormals(64, 64), 24);
                    AddTga(out, P("fitting.tga"), FittingPicture(false), 24);
                    AddTga(out, P("fitting_n.tga"), FittingPicture(true), 24);
                    AddTga(out, P("garage_tree.tga"), GarageTreePicture(), 32);
                    AddModel(out, "garage.sbm", Room);
                    AddModel(out, "special.sbm", Fitting);
                    AddModel(out, "ground.sbm", Platform);
                    AddModel(out, "glass_garage.sbm", GlassFront);
                    AddModel(out, "trees.sbm", Trees);
                    AddModel(out, "light.sbm", Lamps);
                  }});
}
