/*
 * Builds the meshes of a racing car by probing a finished body surface and attaching parts where
 * the probes land. BuildCarModels drives it: the body and trim go into one builder, the panes from
 * CarGlass into a second, the lenses from CarLenses into a third and the wheel into the last.
 * Panes and lenses are first worked out as rectangles in the body's (u, v) parameters and only
 * then turned into shells, so they follow its curves. The BodySurface passed in must be built from
 * the same design's shape, after SolveCarEnds, because positions are taken from both.
 */
#include "tools/car_models.h"

#include <algorithm>
#include <cmath>

#include "tools/lamp_table.h"

namespace {

const Placement kLowered = Placement::At({0, -0.05f, 0});
constexpr float kPi = 3.14159265f;

// The x where the cabin profile reaches `level` between a and b (it is monotone there).
float RampX(const Profile& p, float a, float b, float level) {
  float lo = a, hi = b;
  // Lets one search serve both ramps: the cabin rises from tail to roofRear and falls from
  // roofFront to cowl.
  const bool rising = p.At(b) > p.At(a);
  // Plain bisection; forty halvings go past float precision. A level outside the ramp's range does
  // not fail but ends up at the nearer end of the interval.
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (lo + hi);
    if ((p.At(mid) < level) == rising) lo = mid;
    else hi = mid;
  }
  return 0.5f * (lo + hi);
}

// Takes the two x values in either order and sorts them, so u0 is the rear edge and u1 the front
// one. The v values are passed on as given, so the caller must order them.
ParamRect Rect(const BodySurface& body, float xa, float xb, float v0, float v1, int nu, int nv) {
  return {body.UAt(std::min(xa, xb)), body.UAt(std::max(xa, xb)), v0, v1, nu, nv};
}

// Height of the body's top at (x, z), from above.
float TopAt(const BodySurface& body, float x, float z) {
  // A miss returns 0, which callers cannot tell from a real height, so x and z should lie over the
  // body.
  BodyHit hit;
  return body.Ray({x, 5.0f, z}, {0, -1, 0}, &hit) ? hit.p.y : 0.0f;
}

// A convex wing section (leading edge toward +x) of chord c with its trailing edge at x,
// bottom at y, turned nose-down by `attack` (radians), counter-clockwise seen from +z.
std::vector<Uv> WingSection(float x, float y, float c, float thick, float attack) {
  // In fractions of chord and thickness, with 0 at the trailing and 1 at the leading edge. The
  // points run forward along the bottom and back over the top, which gives the counter-clockwise
  // order.
  const Uv raw[] = {{0.0f, 0.0f}, {0.55f, -0.04f}, {0.92f, 0.05f}, {1.0f, 0.25f}, {0.93f, 0.62f},
                    {0.6f, 1.0f}, {0.25f, 0.85f}, {0.0f, 0.35f}};
  std::vector<Uv> out;
  const float ca = std::cos(attack), sa = std::sin(attack);
  for (const Uv& p : raw) {
    const float px = p.s * c, py = p.t * thick;
    // Adding c * sa keeps the leading end of the chord line at height y whatever the angle: at px
    // = c and py = 0 the two sine terms cancel.
    out.push_back({x + px * ca + py * sa, y - px * sa + py * ca + c * sa});
  }
  return out;
}

void AddMirror(ModelBuilder& b, const BodySurface& body, const CarDesign& d, bool left) {
  const float u = body.UAt(d.cabin.cowl - 0.22f);
  const float gs = body.SpanStartV(kSpanGreenhouse), ge = body.SpanEndV(kSpanGreenhouse);
  float v = gs + 0.08f * (ge - gs);
  // The body is symmetric about v = 0.5, so 1 - v is the same spot on the other side.
  if (left) v = 1.0f - v;
  const SurfaceSample s = body.Sample(u, v);
  // Keeps only the sideways sign of the normal, so the mirror stands straight out instead of
  // tilting with the glass.
  const Vec3 out = Normalised(Vec3{0, 0, s.n.z});
  const Vec3 head = s.p + out * 0.17f + Vec3{-0.02f, 0.1f, 0};
  b.AddEllipsoid(head, {0.13f, 0.075f, 0.1f}, 12, 7, trim::kPaint);
  b.AddBox(head + Vec3{-0.118f, 0, 0}, {0.02f, 0.09f, 0.14f}, trim::kMirrorGlass);
  // The stalk is 0.14 wide and centred 0.06 out, so it runs from 0.01 inside the body to 0.13
  // outside and leaves no gap at its root.
  const Vec3 stalk = s.p + out * 0.06f + Vec3{0, 0.05f, 0};
  b.AddBox(stalk, {0.07f, 0.035f, 0.14f}, trim::kBlack);
}

void AddWing(ModelBuilder& b, const BodySurface& body, const CarDesign& d) {
  const BodyShape& sh = d.shape;
  if (d.wing == WingStyle::None) return;
  if (d.wing == WingStyle::Lip) {
    const float xr = sh.xRear + 0.06f, xf = sh.xRear + 0.36f;
    // Takes the lower of the deck heights near the centre and near the side, less 0.02, so that
    // the flat bottom of the wedge does not float where the deck falls away.
    const float y0 = std::min(TopAt(body, xr + 0.02f, 0.01f), TopAt(body, xr + 0.02f, 0.9f)) - 0.02f;
    const std::vector<Uv> wedge = {{xr, y0}, {xf, y0}, {xf - 0.05f, y0 + 0.035f}, {xr + 0.01f, y0 + 0.085f}};
    b.AddPrism(wedge, -0.95f, 0.95f, trim::kPaint, trim::kPaint);
    return;
  }
  // The two free-standing wings share the code below and differ only in their numbers and skin.
  const bool high = d.wing == WingStyle::High;
  const float chord = high ? 0.54f : 0.42f, span = high ? 1.3f : 1.06f;
  const float xr = sh.xRear + (high ? 0.02f : 0.08f);
  const float strutZ = high ? 0.5f : 0.62f;
  const float deck = TopAt(body, xr + 0.5f * chord, strutZ);
  const float y = deck + (high ? 0.42f : 0.2f);
  const UvRect& skin = high ? trim::kCarbon : trim::kPaint;
  b.AddPrism(WingSection(xr, y, chord, high ? 0.075f : 0.06f, -0.12f), -span, span, skin, skin);
  for (float z : {-strutZ, strutZ}) {
    // The strut starts 0.03 below the deck and ends 0.03 above the wing's y, so it overlaps both.
    // With the deck at 0.45, the high wing is at 0.87 and the strut runs from 0.42 to 0.90.
    const float base = TopAt(body, xr + 0.45f * chord, z) - 0.03f;
    b.AddBox({xr + 0.45f * chord, 0.5f * (base + y + 0.03f), z}, {high ? 0.2f : 0.15f, y + 0.03f - base, 0.035f},
             trim::kBlack);
  }
  // The end plates are 0.024 thick and centred 0.012 beyond the span, so their inner faces meet
  // the wing's tips.
  if (high)
    for (float z : {-span - 0.012f, span + 0.012f})
      b.AddBox({xr + 0.5f * chord, y + 0.02f, z}, {chord + 0.1f, 0.24f, 0.024f}, trim::kCarbon);
}

// The 0.53 is the wheel radius of 0.47 plus a gap. With the default pipe and axle, 0.63 is
// available and the full 0.42 is used; a pipe ending at -2.8 would get only 0.33. The end must lie
// more than 0.53 behind the rear axle for the length to be positive.
void AddPipes(ModelBuilder& b, const CarDesign& d) {
  // The pipes run forward from their ends, but stop short of the rear wheels.
  const float length = std::min(0.42f, d.rearAxle - 0.53f - d.pipe[0]);
  for (float side : {-1.0f, 1.0f}) {
    const UvRect end = trim::kPipeEnd;
    b.AddCylinder({d.pipe[0], d.pipe[1], side * d.pipe[2]}, 0, 0.068f, length, 16, trim::kChrome, &end);
  }
}

void AddAero(ModelBuilder& b, const BodySurface& body, const CarDesign& d) {
  const BodyShape& sh = d.shape;
  if (d.splitter) {
    BodyHit hit;
    const float y = sh.underside.At(sh.xFront) + 0.02f;
    // The nose is probed just above the floor, because the raked front can be elsewhere than
    // xFront at that height; xFront serves if the ray misses.
    const float nose = body.Ray({sh.xFront + 2.0f, y, 0.01f}, {-1, 0, 0}, &hit) ? hit.p.x : sh.xFront;
    // The plate reaches 0.02 ahead of the nose found, and its top is level with the underside
    // there.
    b.AddBox({nose - 0.17f, y - 0.035f, 0}, {0.38f, 0.03f, 2.3f}, trim::kCarbon);
  }
  if (d.diffuser) {
    const float y = sh.underside.At(sh.xRear + 0.3f);
    // The fins hang 0.1 down from the floor height taken 0.3 ahead of the tail.
    for (float z : {-0.52f, -0.25f, 0.25f, 0.52f}) b.AddBox({sh.xRear + 0.33f, y - 0.05f, z}, {0.55f, 0.1f, 0.03f}, trim::kCarbon);
  }
}

void AddLightBar(ModelBuilder& b, const BodySurface& body) {
  const float roof = TopAt(body, -0.5f, 0.01f);
  // Sinks the housing 0.02 into the roof, so no gap shows under its flat bottom. The two lamps
  // stand on the housing's top, 0.04 higher, with 0.06 between them.
  const float y0 = roof - 0.02f, h = 0.13f;
  b.AddBox({-0.5f, y0 + 0.02f, 0}, {0.3f, 0.04f, 1.3f}, lamp::kBarHousing);
  b.AddBox({-0.5f, y0 + 0.04f + 0.5f * h, -0.33f}, {0.26f, h, 0.6f}, lamp::kBarRed);
  b.AddBox({-0.5f, y0 + 0.04f + 0.5f * h, 0.33f}, {0.26f, h, 0.6f}, lamp::kBarBlue);
}

void AddLens(ModelBuilder& b, const BodySurface& body, const ParamRect& r, const UvRect& face) {
  body.AddShell(b, r.u0, r.u1, r.v0, r.v1, r.nu, r.nv, 0.014f, 0.002f, face, lamp::kRim);
}

// The tyre as one closed ring: bead, sidewall, tread, sidewall, bead, barrel.
void AddTyre(ModelBuilder& b, float bead) {
  // The first point is repeated at the end to close the ring. Nine points make segments 0 to 7,
  // and the bands below name segments by these numbers, so adding a point means renumbering them.
  // Segment 3, between the two points at radius 0.47, is the tread.
  const std::vector<Uv> profile = {{bead, -0.205f},        {bead + 0.04f, -0.222f}, {0.455f, -0.218f}, {0.47f, -0.17f},
                                   {0.47f, 0.17f},          {0.455f, 0.218f},        {bead + 0.04f, 0.222f}, {bead, 0.205f},
                                   {bead, -0.205f}};
  const std::vector<ModelBuilder::LatheBand> bands = {
      {0, 0, wheel::kRim, 1.0f},     {1, 2, wheel::kSidewall, 1.0f}, {3, 3, wheel::kTread, 12.0f},
      {4, 5, wheel::kSidewall, 1.0f}, {6, 6, wheel::kRim, 1.0f},     {7, 7, wheel::kDark, 1.0f}};
  b.AddLathe({0, 0, 0}, 2, profile, 28, bands, {1, 3, 4, 6, 7});
}

// A spoke: a trapezoid from radius r0 (width w0) to r1 (width w1) at `angle`, swept over z0..z1,
// skewed by `skew` radians at the rim.
void AddSpoke(ModelBuilder& b, float angle, float r0, float r1, float w0, float w1, float z0, float z1, float skew = 0) {
  // Only the outer end is turned by the skew, and each end is cut square to its own radius. At
  // angle 0 without skew the corners are (r0, -w0/2), (r1, -w1/2), (r1, w1/2), (r0, w0/2), which
  // is counter-clockwise.
  const float a1 = angle + skew;
  const Uv d0{std::cos(angle), std::sin(angle)}, d1{std::cos(a1), std::sin(a1)};
  const Uv n0{-d0.t, d0.s}, n1{-d1.t, d1.s};
  const std::vector<Uv> poly = {{d0.s * r0 - n0.s * w0 * 0.5f, d0.t * r0 - n0.t * w0 * 0.5f},
                                {d1.s * r1 - n1.s * w1 * 0.5f, d1.t * r1 - n1.t * w1 * 0.5f},
                                {d1.s * r1 + n1.s * w1 * 0.5f, d1.t * r1 + n1.t * w1 * 0.5f},
                                {d0.s * r0 + n0.s * w0 * 0.5f, d0.t * r0 + n0.t * w0 * 0.5f}};
  b.AddPrism(poly, z0, z1, wheel::kRim, wheel::kRim);
}

}  // namespace

std::vector<ParamRect> CarGlass(const CarDesign& d, const BodySurface& body) {
  const Profile& g = d.shape.cabin;
  const CabinLayout& c = d.cabin;
  std::vector<ParamRect> out;
  const float r0 = body.SpanStartV(kSpanRoof);
  // Insets the front and rear glass by 16% of the way from the roof's edge to the centre line at v
  // = 0.5, the same on both sides.
  const float wv0 = r0 + 0.16f * (0.5f - r0), wv1 = 1.0f - wv0;
  // The levels stop short of 0 and 1, which leaves a strip of body between the glass and both the
  // roof and the cowl.
  out.push_back(Rect(body, RampX(g, c.roofFront, c.cowl, 0.96f), RampX(g, c.roofFront, c.cowl, 0.05f), wv0, wv1, 4, 8));
  out.push_back(Rect(body, RampX(g, c.tail, c.roofRear, 0.12f), RampX(g, c.tail, c.roofRear, 0.95f), wv0, wv1, 5, 8));
  const float gs = body.SpanStartV(kSpanGreenhouse), ge = body.SpanEndV(kSpanGreenhouse);
  const float sv0 = gs + 0.1f * (ge - gs), sv1 = ge - 0.1f * (ge - gs);
  const float xa = RampX(g, c.roofFront, c.cowl, c.sideFront) - 0.03f, xc = RampX(g, c.tail, c.roofRear, c.sideRear) + 0.04f;
  std::vector<ParamRect> sides;
  // Zero stands for "no pillar", so a pillar exactly at x = 0 cannot be expressed. For the pillar
  // at -0.55, the front window starts at -0.49 and the rear one ends at -0.61.
  if (c.pillarB != 0) {
    sides.push_back(Rect(body, c.pillarB + 0.06f, xa, sv0, sv1, 5, 2));
    sides.push_back(Rect(body, xc, c.pillarB - 0.06f, sv0, sv1, 5, 2));
  } else {
    sides.push_back(Rect(body, xc, xa, sv0, sv1, 8, 2));
  }
  for (const ParamRect& r : sides) {
    out.push_back(r);
    out.push_back(r.Mirrored());
  }
  return out;
}

// Writes *lens only when it returns true, so the caller must check the result before using the
// rectangle.
bool LensAt(const BodySurface& body, Vec3 point, bool front, float halfU, float halfV, ParamRect* lens) {
  BodyHit hit;
  const Vec3 from = point + Vec3{front ? 2.0f : -2.0f, 0, 0};
  if (!body.Ray(from, {front ? -1.0f : 1.0f, 0, 0}, &hit)) return false;
  float lu = 1, lv = 1;
  body.Metric(hit.u, hit.v, &lu, &lv);
  // Divides the world half size by the length that one unit of u or v covers at the hit: where u
  // covers 6.4, a half size of 0.32 becomes 0.05. The floor of 1e-3 prevents a division by zero. u
  // is then limited to 0..1, as lamps sit close to the body's ends.
  const float du = halfU / std::max(lu, 1e-3f), dv = halfV / std::max(lv, 1e-3f);
  *lens = {std::max(0.0f, hit.u - du), std::min(1.0f, hit.u + du), hit.v - dv, hit.v + dv, 6, 2};
  return true;
}

std::vector<Lens> CarLenses(const CarDesign& d, const BodySurface& body) {
  const float(&points)[4][3] = kLampPoints[d.lampRow];
  const LampLayout& lay = d.lamps;
  struct Role {
    int point;
    LensRole role;
    float hu, hv;
  };
  // The first number is the column in the lamp table. Column 0 alone is probed from the front, the
  // other three from behind.
  const Role roles[4] = {{0, LensRole::Head, lay.headHalfU, lay.headHalfV},
                         {1, LensRole::Tail, lay.tailHalfU, lay.tailHalfV},
                         {2, LensRole::Brake, lay.brakeHalfU, lay.brakeHalfV},
                         {3, LensRole::Reverse, lay.reverseHalfU, lay.reverseHalfV}};
  std::vector<Lens> out;
  for (const Role& r : roles) {
    const Vec3 p{points[r.point][0], points[r.point][1], points[r.point][2]};
    ParamRect rect;
    // A lamp whose ray misses is left out on both sides, so the list can hold fewer than ten
    // lenses.
    if (!LensAt(body, p, r.point == 0, r.hu, r.hv, &rect)) continue;
    out.push_back({rect, r.role});
    out.push_back({rect.Mirrored(), r.role});
  }
  // Front indicators below the headlights.
  const Vec3 p{points[0][0], points[0][1] - 0.2f, points[0][2] - 0.05f};
  ParamRect rect;
  if (LensAt(body, p, true, 0.09f, 0.03f, &rect)) {
    out.push_back({rect, LensRole::Indicator});
    out.push_back({rect.Mirrored(), LensRole::Indicator});
  }
  return out;
}

void BuildCarModels(const CarDesign& d, const BodySurface& body, CarModels* out) {
  // Body and trim.
  ModelBuilder& b = out->body;
  b.SetPlacement(kLowered);
  b.BeginGroup(b.AddMaterial("body.tga", "body_n.bmp"));
  body.AddMesh(b);
  b.BeginGroup(b.AddMaterial("trim.tga", "trim_n.bmp"));
  AddMirror(b, body, d, false);
  AddMirror(b, body, d, true);
  AddWing(b, body, d);
  AddPipes(b, d);
  AddAero(b, body, d);

  // Glass: thin shells over the window openings.
  ModelBuilder& g = out->glass;
  g.SetPlacement(kLowered);
  g.BeginGroup(g.AddMaterial("glass.tga", "glass_n.bmp"));
  for (const ParamRect& r : CarGlass(d, body))
    body.AddShell(g, r.u0, r.u1, r.v0, r.v1, r.nu, r.nv, 0.010f, 0.0015f, UvRect{0.03f, 0.03f, 0.97f, 0.97f},
                  UvRect{0.0f, 0.0f, 0.03f, 0.03f});

  // Lamps: group 0 head and tail lenses, 1 brake, 2 reverse, 3 the unlit rest.
  ModelBuilder& l = out->lamps;
  l.SetPlacement(kLowered);
  const int lampMaterial = l.AddMaterial("lamps.tga", "lamps_n.bmp");
  const std::vector<Lens> lenses = CarLenses(d, body);
  // BeginGroup runs for all four numbers, even when no lens belongs to one, and the lenses are
  // filtered by group. The order is therefore fixed by this loop and not by the order of
  // CarLenses.
  for (int group = 0; group < 4; ++group) {
    l.BeginGroup(lampMaterial);
    for (const Lens& lens : lenses) {
      const int lensGroup = lens.role == LensRole::Head || lens.role == LensRole::Tail ? 0
                            : lens.role == LensRole::Brake                           ? 1
                            : lens.role == LensRole::Reverse                         ? 2
                                                                                     : 3;
      if (lensGroup != group) continue;
      const UvRect face = lens.role == LensRole::Head      ? lamp::kHead
                          : lens.role == LensRole::Tail    ? lamp::kTail
                          : lens.role == LensRole::Brake   ? lamp::kBrake
                          : lens.role == LensRole::Reverse ? lamp::kReverse
                                                           : lamp::kIndicator;
      AddLens(l, body, lens.rect, face);
    }
  }
  // Must stay after the loop, so that the bar joins the last group opened, number 3.
  if (d.lightBar) AddLightBar(l, body);

  BuildWheel(out->wheel, d.rim, 0.335f);
}

void BuildWheel(ModelBuilder& b, RimStyle style, float bead) {
  b.BeginGroup(b.AddMaterial("wheel.tga", "wheel_n.bmp"));
  AddTyre(b, bead);
  // Spokes reach 0.01 past the bead into the tyre ring, so no slit shows at the rim. Their inner
  // ends, at radius 0.08, are likewise hidden in the hub of radius 0.11.
  const float rimR = bead + 0.01f;
  // Hub: a closed cap on the axle.
  const std::vector<Uv> hub = {{0.0f, 0.09f}, {0.11f, 0.09f}, {0.11f, 0.175f}, {0.085f, 0.205f}, {0.0f, 0.21f}};
  b.AddLathe({0, 0, 0}, 2, hub, 16, {{0, 1, wheel::kRim, 1.0f}, {2, 3, wheel::kCap, 1.0f}}, {1, 2});
  const float z0 = 0.12f, z1 = 0.19f;
  switch (style) {
    case RimStyle::FiveSpoke:
      // Starting at a quarter turn puts the first spoke straight up.
      for (int k = 0; k < 5; ++k) AddSpoke(b, kPi / 2 + k * 2 * kPi / 5, 0.08f, rimR, 0.08f, 0.12f, z0, z1);
      break;
    case RimStyle::Turbine:
      // The same skew on all nine, about 20 degrees, makes the wheel look as if it turns one way.
      for (int k = 0; k < 9; ++k) AddSpoke(b, k * 2 * kPi / 9, 0.08f, rimR, 0.05f, 0.09f, z0 + 0.01f, z1, 0.35f);
      break;
    case RimStyle::YSpoke:
      for (int k = 0; k < 5; ++k) {
        const float a = kPi / 2 + k * 2 * kPi / 5;
        AddSpoke(b, a, 0.08f, 0.21f, 0.075f, 0.07f, z0, z1);
        // The two arms start at 0.19 while the stem ends at 0.21, so they overlap at the fork.
        AddSpoke(b, a - 0.02f, 0.19f, rimR, 0.05f, 0.05f, z0, z1, -0.26f);
        AddSpoke(b, a + 0.02f, 0.19f, rimR, 0.05f, 0.05f, z0, z1, 0.26f);
      }
      break;
    case RimStyle::Mesh:
      // Neighbours lean opposite ways, so their outer ends draw together in pairs: spokes 1 and 2
      // end about 0.16 radians apart, spokes 0 and 1 about 0.88.
      for (int k = 0; k < 12; ++k) AddSpoke(b, k * 2 * kPi / 12, 0.08f, rimR, 0.035f, 0.05f, z0, z1, k % 2 ? 0.18f : -0.18f);
      break;
    case RimStyle::SplitSpoke:
      for (int k = 0; k < 5; ++k)
        for (float s : {-0.11f, 0.11f}) AddSpoke(b, kPi / 2 + k * 2 * kPi / 5 + s * 0.4f, 0.08f, rimR, 0.04f, 0.05f, z0, z1, s);
      break;
    case RimStyle::Steel: {
      // A pressed disc across the rim with a hubcap ring.
      const std::vector<Uv> disc = {{0.1f, 0.1f}, {rimR, 0.02f}, {rimR, 0.09f}, {0.24f, 0.15f}, {0.1f, 0.17f}, {0.1f, 0.1f}};
      // The profile is closed by repeating its first point, and a single band covers its five
      // segments.
      b.AddLathe({0, 0, 0}, 2, disc, 24, {{0, 4, wheel::kRim, 1.0f}}, {1, 2, 3});
      break;
    }
  }
}

void BuildWheelSupport(ModelBuilder& b) {
  b.BeginGroup(b.AddMaterial("support.tga", "support_n.bmp"));
  // Hub carrier on the axle, inside the wheel's hub.
  const std::vector<Uv> hub = {{0.0f, 0.0f}, {0.12f, 0.0f}, {0.12f, 0.08f}, {0.07f, 0.1f}, {0.0f, 0.1f}};
  b.AddLathe({0, 0, 0}, 2, hub, 16, {{0, 3, UvRect{0.0f, 0.0f, 1.0f, 0.5f}, 1.0f}}, {1, 2});
  // The caliper: a curved block over the disc's edge, toward the car's rear.
  const int n = 6;
  // The arc spans about 26 degrees either side of the -x direction. Split six ways, each slice
  // covers 0.15 radians.
  const float a0 = kPi - 0.45f, a1 = kPi + 0.45f, ri = 0.22f, ro = 0.335f;
  // Each slice of the arc is its own convex prism.
  for (int i = 0; i < n; ++i) {
    const float aa = a0 + (a1 - a0) * static_cast<float>(i) / n, ab = a0 + (a1 - a0) * static_cast<float>(i + 1) / n;
    const std::vector<Uv> q = {{std::cos(aa) * ri, std::sin(aa) * ri},
                               {std::cos(aa) * ro, std::sin(aa) * ro},
                               {std::cos(ab) * ro, std::sin(ab) * ro},
                               {std::cos(ab) * ri, std::sin(ab) * ri}};
    // Counter-clockwise seen from +z: reverse when the slice runs the other way.
    const float cross = (q[1].s - q[0].s) * (q[2].t - q[0].t) - (q[2].s - q[0].s) * (q[1].t - q[0].t);
    std::vector<Uv> poly = q;
    // With a1 greater than a0 the cross product is positive and the order stays as built; swapping
    // the two angles would make it negative and use this reversal.
    if (cross < 0) std::reverse(poly.begin(), poly.end());
    b.AddPrism(poly, 0.0f, 0.1f, UvRect{0.0f, 0.5f, 1.0f, 1.0f}, UvRect{0.0f, 0.5f, 1.0f, 1.0f});
  }
}
