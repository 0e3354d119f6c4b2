// The city traffic: base/city/0/ .. base/city/3/. Kind 0 (folders 0 and 2) is the small body, a
// people carrier in taxi colours and a panel van; kind 1 (folders 1 and 3) the large body, a box
// truck and a shuttle bus. Folders 0 and 1 also hold the wheels of their kind.
//
// Index: [SECTION] designs · [SECTION] models · [SECTION] paint · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <string>

#include "race/game_tables.h"
#include "tools/art.h"
#include "tools/car_models.h"
#include "tools/car_textures.h"
#include "tools/generator.h"
#include "tools/image_writers.h"
#include "tools/noise.h"
#include "tools/type_faces.h"

namespace {

// [SECTION] designs

enum class CityBody { Carrier, PanelVan, BoxTruck, Shuttle };

// One vehicle as data. DesignCity fills it, SolveCityEnds then moves the tips of its shapes, and
// from there on it is read only, by the surfaces, the models and the paint alike.
struct CityDesign {
  int folder = 0, kind = 0;
  CityBody type = CityBody::Carrier;
  // One or two surfaces (a truck's cab and box), each on its own half of the sheet.
  std::vector<BodyShape> shapes;
  // Runs parallel to shapes: entry i is the part of the texture that surface i maps to, so both
  // lists must have the same length and order.
  std::vector<UvRect> sheets;
  Rgba paint, lower, stripe;
  std::string lettering;
  float lamps[4][3] = {};  // head, tail, front indicator, rear indicator (+z side)
  float axleFront = 0, axleRear = 0, wheelY = 0, wheelRadius = 0;
};

// First index is the kind, 0 small and 1 large; lamps then go by lamp point and coordinate, base
// by front and rear axle.
struct CityTables {
  float lamps[2][4][3];
  float base[2][2];
};

// Reads the axles, wheelY and wheelRadius of the design, so DesignCity must set those first. What
// it returns is only a common start; each body overrides the curves and tips it needs.
BodyShape BaseShape(const CityDesign& d) {
  BodyShape b;
  b.halfWidth = 1.44f;
  b.axles = {d.axleFront, d.axleRear};
  b.wheelY = d.wheelY;
  // The arch follows the wheel with a gap of 0.08: a radius of 0.4935 on the small kind gives an
  // arch of 0.5735.
  b.archRadius = d.wheelRadius + 0.08f;
  b.wellHalfWidth = 0.95f;
  b.tumblehome = 0.02f;
  b.shoulderInset = 0.08f;
  b.rockerDrop = 0.0f;
  b.rockerRound = 0.05f;
  b.rockerInset = 0.03f;
  if (d.kind == 1) b.halfWidth = 1.45f;
  b.hoodDip = 1.5f;
  b.underside = {{0.0f, -0.4f}};
  b.stations = 46;
  // Shares of the profile for each span, adding up to 1. A change to one has to be taken from
  // another, as in the box's own table further down, which also adds up to 1.
  const float share[kSpanCount] = {0.04f, 0.02f, 0.03f, 0.03f, 0.12f, 0.12f, 0.04f, 0.06f, 0.26f, 0.28f};
  std::copy(share, share + kSpanCount, b.spanShare);
  return b;
}

CityDesign DesignCity(int folder, const CityTables& t) {
  CityDesign d;
  d.folder = folder;
  d.kind = folder % 2;
  d.type = folder == 0 ? CityBody::Carrier : folder == 1 ? CityBody::BoxTruck : folder == 2 ? CityBody::PanelVan : CityBody::Shuttle;
  // Copies 4 lamp points of 3 coordinates as one run of 12 floats, which works because the rows of
  // a built-in array lie one after another.
  std::copy(&t.lamps[d.kind][0][0], &t.lamps[d.kind][0][0] + 12, &d.lamps[0][0]);
  // Both distances are scaled by the same factor, and the rear one is negated because the nose
  // points along +x. A table value of 1.67 becomes 0.77 in front and -0.77 behind.
  d.axleFront = t.base[d.kind][0] / 1.67f * 0.77f;
  d.axleRear = -t.base[d.kind][1] / 1.67f * 0.77f;
  d.wheelRadius = 0.47f * (d.kind == 0 ? 1.05f : 1.5f);
  // Puts the lowest point of the wheel at -0.96 for both kinds: the small wheel of radius 0.4935
  // is centred at -0.4665, the large one of 0.705 at -0.255.
  d.wheelY = -0.96f + d.wheelRadius;
  if (d.kind == 0) {
    // x -4.2 .. 3.4, y -0.4 .. 2.8: a tall body with a short sloping bonnet.
    BodyShape b = BaseShape(d);
    // The tips given here are starting values; SolveCityEnds shifts them until the skin meets the
    // lamp points.
    b.xFront = 3.4f;
    b.xRear = -4.2f;
    b.noseLength = 0.55f;
    b.nosePower = 3.0f;
    b.tailLength = 0.22f;
    b.tailPower = 5.0f;
    b.noseRake = 0.45f;
    b.noseRakePivot = -0.1f;
    b.sideMid = {{0.0f, 0.3f}};
    b.belt = {{3.4f, 0.55f}, {2.2f, 1.05f}, {0.0f, 1.12f}, {-4.2f, 1.15f}};
    b.shoulder = {{0.0f, 0.05f}};
    b.deck = {{3.4f, 0.6f}, {2.3f, 1.05f}, {0.0f, 1.15f}};
    b.roof = {{1.2f, 2.72f}, {-4.2f, 2.75f}};
    // The cabin rises from 0 at x 2.35 to 1 at x 1.15. MakeSurfaces lays the windscreen from 1.3
    // to 2.2, inside this slope, so the two must be moved together; the same holds for the large
    // bodies.
    b.cabin = {{2.35f, 0.0f}, {1.15f, 1.0f}};
    b.sillWidth = 1.36f;
    b.roofWidth = 1.26f;
    b.roofCrown = 0.05f;
    d.shapes = {b};
    d.sheets = {UvRect{0, 0, 1, 1}};
    if (d.type == CityBody::Carrier) {
      d.paint = Hex(0xe8b417);
      d.lower = Hex(0x202226);
      d.stripe = Hex(0x15161a);
      d.lettering = "TAXI";
    } else {
      d.paint = Hex(0xdfe3e8);
      d.lower = Hex(0x3a3f47);
      d.stripe = Hex(0xd0342c);
      d.lettering = "MARROW POST";
    }
  } else {
    // x -5.25 .. 4.25, y -0.4 .. 3.5.
    BodyShape b = BaseShape(d);
    b.xFront = 4.25f;
    b.noseLength = 0.45f;
    b.nosePower = 3.5f;
    b.tailPower = 6.0f;
    b.noseRakePivot = 0.2f;
    b.sideMid = {{0.0f, 0.4f}};
    if (d.type == CityBody::BoxTruck) {
      // The cab, over the front wheels, then the cargo box.
      b.xRear = 1.85f;
      b.tailLength = 0.12f;
      b.noseRake = 0.12f;
      b.belt = {{0.0f, 1.35f}};
      b.shoulder = {{0.0f, 0.06f}};
      b.deck = {{4.25f, 1.25f}, {3.9f, 1.4f}};
      b.roof = {{0.0f, 3.05f}};
      b.cabin = {{3.95f, 0.0f}, {3.35f, 1.0f}};
      b.sillWidth = 1.38f;
      b.roofWidth = 1.25f;
      // The cab takes only the front axle and the box only the rear one, replacing the pair from
      // BaseShape, so each surface cuts the wheel arch that belongs to it.
      b.axles = {d.axleFront};
      BodyShape box = BaseShape(d);
      // Leaves a gap of 0.07 to the cab's rear at 1.85. SolveCityEnds moves only the cab's nose
      // and the box's tail, so the gap stays as set here.
      box.xFront = 1.78f;
      box.xRear = -5.25f;
      box.noseLength = 0.1f;
      box.nosePower = 8.0f;
      box.tailLength = 0.1f;
      box.tailPower = 8.0f;
      box.axles = {d.axleRear};
      box.underside = {{0.0f, -0.4f}};
      box.sideMid = {{0.0f, 1.0f}};
      box.belt = {{0.0f, 3.3f}};
      box.shoulder = {{0.0f, 0.2f}};
      box.shoulderInset = 0.04f;
      box.deck = {{0.0f, 3.5f}};
      box.roof = {{0.0f, 3.5f}};
      box.cabin = {{0.0f, 0.0f}};
      box.sillWidth = 1.2f;
      box.roofWidth = 0.8f;
      box.hoodDip = 4.0f;
      box.stations = 30;
      const int boxRows[kSpanCount] = {1, 1, 1, 1, 2, 2, 1, 1, 1, 2};
      std::copy(boxRows, boxRows + kSpanCount, box.spanRows);
      // Two spans take 0.3 each, 60 percent of the profile against 24 percent in BaseShape.
      const float boxShare[kSpanCount] = {0.04f, 0.02f, 0.03f, 0.03f, 0.3f, 0.3f, 0.04f, 0.08f, 0.08f, 0.08f};
      std::copy(boxShare, boxShare + kSpanCount, box.spanShare);
      d.shapes = {b, box};
      // Same order as shapes: the cab gets the upper half of the sheet, the box the lower.
      // PaintCity works out where to blit each part from these rectangles.
      d.sheets = {UvRect{0, 0.5f, 1, 1}, UvRect{0, 0, 1, 0.5f}};
      d.paint = Hex(0xf2f2ee);
      d.lower = Hex(0x2a2d33);
      d.stripe = Hex(0x1f66c9);
      d.lettering = "NIGHTLINE FREIGHT";
    } else {
      b.xRear = -5.25f;
      b.tailLength = 0.25f;
      b.noseRake = 0.1f;
      b.belt = {{4.25f, 1.0f}, {3.6f, 1.2f}, {0.0f, 1.25f}};
      b.shoulder = {{0.0f, 0.04f}};
      b.deck = {{4.25f, 1.05f}, {3.9f, 1.25f}};
      b.roof = {{0.0f, 3.45f}};
      b.cabin = {{4.15f, 0.0f}, {3.55f, 1.0f}};
      b.sillWidth = 1.4f;
      b.roofWidth = 1.3f;
      b.roofCrown = 0.05f;
      d.shapes = {b};
      d.sheets = {UvRect{0, 0, 1, 1}};
      d.paint = Hex(0x1b8a6b);
      d.lower = Hex(0x1d2024);
      d.stripe = Hex(0xf0c419);
      d.lettering = "CITY SHUTTLE";
    }
  }
  return d;
}

// Solves the body's tips so the head and tail lenses sit on their lamp points.
void SolveCityEnds(CityDesign& d) {
  // For a body of one surface, front and rear are the same shape. For the box truck they differ,
  // so the head lamps move the cab and the tail lamps move the box.
  BodyShape& front = d.shapes.front();
  BodyShape& rear = d.shapes.back();
  // The furthest x the nose may reach. Fitting the skin to the lamps can push the middle of a
  // rounded nose beyond it, and then the nose has to be made blunter.
  const float limit = d.kind == 0 ? 3.44f : 4.28f;
  for (int attempt = 0; attempt < 12; ++attempt) {
    // The curves are tied to fixed x positions, so moving a tip also changes the shape around it
    // and one correction need not be exact. Each pass rebuilds the surface from the moved tip and
    // corrects again.
    for (int it = 0; it < 6; ++it) {
      BodyHit hit;
      // The ray starts 2 ahead of the lamp and runs back to the skin, and the tip moves by what is
      // missing to bring the skin 0.01 beyond the lamp. With a lamp at 3.30 and a hit at 3.20, the
      // tip goes forward by 0.11. A miss leaves it where it is.
      if (BodySurface(front, UvRect{}).Ray({d.lamps[0][0] + 2, d.lamps[0][1], d.lamps[0][2]}, {-1, 0, 0}, &hit))
        front.xFront += d.lamps[0][0] + 0.01f - hit.p.x;
      if (BodySurface(rear, UvRect{}).Ray({d.lamps[1][0] - 2, d.lamps[1][1], d.lamps[1][2]}, {1, 0, 0}, &hit))
        rear.xRear += d.lamps[1][0] - 0.01f - hit.p.x;
    }
    float bounds[6];
    BodySurface(front, UvRect{}).Bounds(bounds);
    if (bounds[3] <= limit) return;
    // The rake is reduced first, and the nose is shortened only once the rake is at 0.06 or less.
    // The small body's 0.45 needs six cuts to reach about 0.053, the box truck's 0.12 only two.
    // The next attempt then fits the lamps anew, since either change moves the skin.
    if (front.noseRake > 0.06f) front.noseRake *= 0.7f;
    else front.noseLength *= 0.88f;
  }
}

// [SECTION] models

struct CitySurfaces {
  // Bodies and glass are both indexed by surface, in the order of the design's shapes.
  std::vector<BodySurface> bodies;
  std::vector<std::vector<ParamRect>> glass;
  std::vector<Lens> lenses;
  // Parallel to lenses: the index of the surface each lens lies on. The two lists must grow
  // together.
  std::vector<int> lensBody;
};

// Turns a height share w within the window band into the surface's v: 0 is the start of the span,
// 1 its end. For a span from 0.3 to 0.4, a w of 0.5 gives 0.35.
float GreenhouseV(const BodySurface& body, float w) {
  const float gs = body.SpanStartV(kSpanGreenhouse), ge = body.SpanEndV(kSpanGreenhouse);
  return gs + w * (ge - gs);
}

// Needs the design after SolveCityEnds, because x positions are turned into u on the final shape;
// moving a tip afterwards would leave windows and lenses in the wrong place.
CitySurfaces MakeSurfaces(const CityDesign& d) {
  CitySurfaces s;
  for (std::size_t i = 0; i < d.shapes.size(); ++i) s.bodies.emplace_back(d.shapes[i], d.sheets[i]);
  // Gives every surface a list, even an empty one. The truck's box has no glass, yet the model and
  // paint loops still index its entry.
  s.glass.resize(s.bodies.size());
  const BodySurface& cab = s.bodies.front();
  const float r0 = cab.SpanStartV(kSpanRoof);
  // Places a window by x range and height share on one side and its mirror image on the other.
  // Pass the smaller x first, as u grows from the tail to the nose.
  auto side = [&](std::vector<ParamRect>& out, const BodySurface& body, float x0, float x1, float w0, float w1) {
    const ParamRect r{body.UAt(x0), body.UAt(x1), GreenhouseV(body, w0), GreenhouseV(body, w1), 4, 2};
    out.push_back(r);
    out.push_back(r.Mirrored());
  };
  // The windscreen on the rising cabin, across the centre line.
  auto windscreen = [&](float x0, float x1) {
    // The profile's centre line is at v 0.5. The edge is drawn in by a tenth of the way from the
    // roof's start to that line, and 1 - v0 mirrors it: a roof starting at 0.4 gives glass from
    // 0.41 to 0.59.
    const float v0 = r0 + 0.1f * (0.5f - r0);
    s.glass[0].push_back({cab.UAt(x0), cab.UAt(x1), v0, 1.0f - v0, 4, 8});
  };
  switch (d.type) {
    case CityBody::Carrier:
      windscreen(1.3f, 2.2f);
      side(s.glass[0], cab, 0.15f, 1.05f, 0.1f, 0.9f);
      side(s.glass[0], cab, -1.7f, 0.0f, 0.1f, 0.9f);
      side(s.glass[0], cab, -3.75f, -1.85f, 0.1f, 0.9f);
      break;
    case CityBody::PanelVan:
      windscreen(1.3f, 2.2f);
      side(s.glass[0], cab, 0.15f, 1.05f, 0.1f, 0.9f);
      break;
    case CityBody::BoxTruck:
      windscreen(3.45f, 3.9f);
      side(s.glass[0], cab, 2.35f, 3.3f, 0.12f, 0.88f);
      break;
    case CityBody::Shuttle:
      windscreen(3.6f, 4.1f);
      side(s.glass[0], cab, 2.45f, 3.45f, 0.08f, 0.92f);
      // Panes 1.32 long at a pitch of 1.5 leave pillars of 0.18 between them.
      for (float x = 1.1f; x > -5.0f; x -= 1.5f) side(s.glass[0], cab, x - 1.32f, x, 0.1f, 0.9f);
      break;
  }
  // Rear windows of the single bodies, on the flat tail (each half of it).
  if (d.type == CityBody::Carrier || d.type == CityBody::Shuttle) {
    // The tail face is where u is small: from its centre line out toward the corner.
    float lu = 1, lv = 1;
    cab.Metric(0.005f, GreenhouseV(cab, 0.5f), &lu, &lv);
    // Divides the wanted half width of 1.05 by the length of one unit of u at the tail, and stops
    // at 0.2. A length of 10 gives 0.105; a length of 4 would give 0.26 and is cut to 0.2. The
    // lower bound on the length avoids a division by zero.
    const ParamRect rear{0.0f, std::min(0.2f, 1.05f / std::max(lu, 1e-3f)), GreenhouseV(cab, 0.15f), GreenhouseV(cab, 0.8f), 4, 3};
    s.glass[0].push_back(rear);
    s.glass[0].push_back(rear.Mirrored());
  }
  // Lamps: head and tail, indicators.
  const BodySurface& back = s.bodies.back();
  // 0 for the single bodies and 1 for the box truck, whose tail lamps lie on the box.
  const int backIndex = static_cast<int>(s.bodies.size()) - 1;
  // The lamp table holds the +z side only, so each point yields a lens and its mirror image, with
  // a surface index pushed for both.
  auto lens = [&](int point, const BodySurface& body, int bodyIndex, bool front, float hu, float hv, LensRole role) {
    ParamRect r;
    const Vec3 p{d.lamps[point][0], d.lamps[point][1], d.lamps[point][2]};
    // A point for which no place is found on the surface adds nothing at all, which keeps lenses
    // and lensBody in step.
    if (!LensAt(body, p, front, hu, hv, &r)) return;
    s.lenses.push_back({r, role});
    s.lensBody.push_back(bodyIndex);
    s.lenses.push_back({r.Mirrored(), role});
    s.lensBody.push_back(bodyIndex);
  };
  const bool large = d.kind == 1;
  lens(0, cab, 0, true, large ? 0.2f : 0.16f, large ? 0.1f : 0.07f, LensRole::Head);
  lens(1, back, backIndex, false, large ? 0.08f : 0.05f, large ? 0.06f : 0.14f, LensRole::Tail);
  lens(2, cab, 0, true, large ? 0.12f : 0.07f, 0.045f, LensRole::Indicator);
  lens(3, back, backIndex, false, large ? 0.05f : 0.045f, large ? 0.06f : 0.06f, LensRole::Indicator);
  return s;
}

void BuildCityModels(const CityDesign& d, const CitySurfaces& s, ModelBuilder& body, ModelBuilder& glass,
                     ModelBuilder& lamps) {
  // Body, glass and lamps all get this same shift; giving it to only one of them would part the
  // panes and lenses from the skin they sit on.
  const Placement lowered = Placement::At({0, -0.05f, 0});
  body.SetPlacement(lowered);
  body.BeginGroup(body.AddMaterial("body.tga", "body_n.bmp"));
  for (const BodySurface& b : s.bodies) b.AddMesh(body);
  body.BeginGroup(body.AddMaterial("trim.tga", "trim_n.bmp"));
  // Bumpers: black bars across the nose and the tail.
  const BodyShape& front = d.shapes.front();
  const BodyShape& rear = d.shapes.back();
  // The bumpers hang on the solved tips rather than on fixed positions, so they follow the nose
  // and tail when the lamp points change.
  body.AddBox({front.xFront - 0.08f, -0.28f, 0}, {0.24f, 0.22f, 2.7f}, trim::kBlack);
  body.AddBox({rear.xRear + 0.1f, -0.28f, 0}, {0.22f, 0.22f, 2.8f}, trim::kBlack);
  // Mirrors on stalks at the windscreen's base.
  const float mx = d.kind == 0 ? 1.95f : 3.75f, my = d.kind == 0 ? 1.25f : 1.7f;
  for (float side : {-1.0f, 1.0f}) {
    body.AddBox({mx, my, side * 1.52f}, {0.1f, 0.06f, 0.18f}, trim::kBlack);
    body.AddBox({mx - 0.02f, my + 0.15f, side * 1.62f}, {0.12f, 0.36f, 0.06f}, trim::kBlack);
  }
  if (d.type == CityBody::BoxTruck)  // the chassis under the box and the step between cab and box
    body.AddBox({-1.6f, -0.3f, 0}, {6.6f, 0.2f, 1.6f}, trim::kDarkMetal);

  glass.SetPlacement(lowered);
  glass.BeginGroup(glass.AddMaterial("glass.tga", "glass_n.bmp"));
  // PaintCity darkens these same rectangles on the body sheet, so each pane lies over a dark
  // opening and not over painted metal.
  for (std::size_t i = 0; i < s.bodies.size(); ++i)
    for (const ParamRect& r : s.glass[i])
      s.bodies[i].AddShell(glass, r.u0, r.u1, r.v0, r.v1, r.nu, r.nv, 0.012f, 0.002f, UvRect{0.03f, 0.03f, 0.97f, 0.97f},
                           UvRect{0.0f, 0.0f, 0.03f, 0.03f});

  // Group 0 head and tail lenses, 1 the left (-z) indicators, 2 the right (+z) ones, 3 the rest.
  lamps.SetPlacement(lowered);
  const int m = lamps.AddMaterial("lamps.tga", "lamps_n.bmp");
  // One pass over all lenses per group, so that the lenses of a group are written together. A
  // group is begun even if no lens falls into it, which keeps the group numbers fixed.
  for (int group = 0; group < 3; ++group) {
    lamps.BeginGroup(m);
    for (std::size_t i = 0; i < s.lenses.size(); ++i) {
      const Lens& l = s.lenses[i];
      // Mirrored lenses lie beyond the centre line at v 0.5, and that is the -z side.
      const bool left = l.rect.v0 > 0.5f;
      const int g = l.role == LensRole::Indicator ? (left ? 1 : 2) : 0;
      if (g != group) continue;
      const UvRect face = l.role == LensRole::Head ? lamp::kHead : l.role == LensRole::Tail ? lamp::kTail : lamp::kIndicator;
      s.bodies[static_cast<std::size_t>(s.lensBody[i])].AddShell(lamps, l.rect.u0, l.rect.u1, l.rect.v0, l.rect.v1, l.rect.nu,
                                                                l.rect.nv, 0.014f, 0.002f, face, lamp::kRim);
    }
  }
  lamps.BeginGroup(m);
  if (d.type == CityBody::Carrier) {
    // The taxi sign on the roof.
    const float roof = d.shapes.front().roof.At(-0.8f);
    lamps.AddBox({-0.8f, roof + 0.1f, 0}, {0.5f, 0.22f, 0.9f}, lamp::kReverse);
  } else {
    // Clearance lamps over the windscreen.
    const float roof = d.shapes.front().roof.At(d.kind == 0 ? 1.0f : 3.2f) - 0.02f;
    for (float z : {-0.9f, 0.0f, 0.9f}) lamps.AddBox({d.kind == 0 ? 1.0f : 3.2f, roof + 0.04f, z}, {0.1f, 0.08f, 0.16f}, lamp::kIndicator);
  }
}

// [SECTION] paint

float Band(float d, float half, float texel) { return std::clamp(0.5f - (std::fabs(d) - half) / std::max(texel, 1e-5f), 0.0f, 1.0f); }
// Coverage of a texel from a signed distance, negative inside. The edge is softened over one
// texel: with a texel of 0.01, a distance of -0.005 gives 1, 0 gives 0.5 and 0.005 gives 0.
float Inside(float sd, float texel) { return std::clamp(0.5f - sd / std::max(texel, 1e-5f), 0.0f, 1.0f); }

// Signed distance from a texel to a rectangle given in u and v, measured in body units by means of
// the local length of one unit of each. Where u is 0.02 past the edge and a unit of u is 10 long,
// the result is 0.2.
float SdParam(const BodyTexel& t, const ParamRect& r) {
  const float lu = Length(t.s.du), lv = Length(t.s.dv);
  const float du = std::max(r.u0 - t.u, t.u - r.u1) * lu, dv = std::max(r.v0 - t.v, t.v - r.v1) * lv;
  // Beyond a corner both gaps count, which rounds the outline there; elsewhere the larger of the
  // two is the distance.
  if (du > 0 && dv > 0) return std::hypot(du, dv);
  return std::max(du, dv);
}

void PaintCity(const CityDesign& d, const CitySurfaces& s, Canvas* picture, Canvas* normals) {
  // The sheet is painted once per surface into its own half, then joined.
  const int width = 1024, height = 512;
  // 512 rows per surface, so the box truck's sheet is 1024 by 1024 and the others are 1024 by 512.
  const int sheetHeight = height * static_cast<int>(d.shapes.size());
  Canvas sheet = MakeCanvas(width, sheetHeight), bumps = MakeCanvas(width, sheetHeight);
  const float letterHeight = d.kind == 0 ? 0.32f : 0.5f;
  for (std::size_t i = 0; i < s.bodies.size(); ++i) {
    const BodySurface& body = s.bodies[i];
    const bool isBox = d.type == CityBody::BoxTruck && i == 1;
    // Lettering along the side, centred between the wheels (or on the box).
    const float cx = isBox ? -1.7f : d.kind == 0 ? -1.3f : -1.0f;
    const float cy = isBox ? 1.9f : d.kind == 0 ? 0.55f : 0.75f;
    Mask text = MakeMask(1024, 160);
    DrawText(text, Typeface::CondensedBold, 96.0f, 512.0f, 118.0f, d.lettering, 1, 4.0f);
    // Letters of the given height, narrowed to fit the panel they are painted on.
    const float span = isBox ? 5.6f : d.kind == 0 ? 3.2f : 5.0f;
    const float textPx = TextWidth(Typeface::CondensedBold, 96.0f, d.lettering, 4.0f);
    // More mask pixels per unit means smaller letters. The height alone asks for 216 on the small
    // kind; a text of 900 pixels on a panel of 3.2 asks for 281, which wins and shrinks the
    // letters from 0.32 to about 0.25 high.
    const float pxPerUnit = std::max(96.0f * 0.72f / letterHeight, textPx / span);
    const bool lettered = d.type != CityBody::BoxTruck || isBox;
    // Takes offsets from the centre of the lettering, a in reading direction and b upward. The
    // 0.36 * 96 lifts the middle from the baseline to half the height of the letters.
    auto letter = [&](float a, float b) {
      if (!lettered) return 0.0f;
      const float x = 512.0f + a * pxPerUnit, y = 118.0f - 0.36f * 96.0f - b * pxPerUnit;
      // Most of the side lies outside the mask, so this test has to come before the lookup.
      if (x < 0 || y < 0 || x >= 1023 || y >= 159) return 0.0f;
      return text.At(static_cast<int>(x), static_cast<int>(y));
    };
    // Differs for every folder and surface, so no two sheets share the same paint grain: the truck
    // uses 7703 for the cab and 7704 for the box.
    const std::uint32_t key = 7700 + static_cast<std::uint32_t>(d.folder * 3 + i);
    // Called per texel to set the colour c and the relief h. The layers are laid one over another,
    // so their order matters: livery first, then panel lines and grille, with lens surrounds and
    // glass last to cover whatever runs beneath them.
    auto paint = [&](const BodyTexel& t, Rgba& c, float& h) {
      const Vec3 p = t.s.p, n = t.s.n;
      const float px = t.texel;
      c = Scale(d.paint, 0.97f + 0.04f * (LatticeHash(static_cast<int>(t.u * 2048), static_cast<int>(t.v * 2048), key) - 0.5f));
      // The spans up to the top of the wheel wells are plain near-black; returning here keeps
      // stripe, lettering and relief off them.
      if (t.s.span <= kSpanWellTop) {
        c = Hex(0x060607);
        return;
      }
      const bool sideFacing = std::fabs(n.z) > 0.5f;
      auto over = [&](Rgba col, float k) { c = Mix(c, col, std::clamp(k, 0.0f, 1.0f)); };
      // A dark lower band and the livery stripe.
      over(d.lower, Inside(p.y - (isBox ? -0.2f : 0.0f), px));
      // Sides and both ends carry the stripe; surfaces facing upward, such as the bonnet, are left
      // out even where they pass through its height.
      if (sideFacing || std::fabs(n.x) > 0.5f) over(d.stripe, Band(p.y - (d.kind == 0 ? 0.95f : 1.15f), 0.07f, px));
      if (d.type == CityBody::Carrier && sideFacing) {
        // Squares 0.12 long and 0.06 high; the band of 0.12 shows two rows. Adding 200 keeps the
        // sum positive, as fmod would return a negative remainder behind x 0. At x -0.06 and y
        // 0.73 the sum is -1 + 12 + 200 = 211, which is odd and so dark.
        const float check = std::fmod(std::floor(p.x / 0.12f) + std::floor(p.y / 0.06f) + 200.0f, 2.0f);
        over(check > 0.5f ? Hex(0x111214) : Hex(0xf4f1e6), Band(p.y - 0.72f, 0.06f, px));
      }
      if (sideFacing) {
        // Reading direction is toward +x on the +z side and toward -x on the other. Without the
        // change of sign the text would be mirrored on the left side.
        const float a = (t.s.left ? -1.0f : 1.0f) * (p.x - cx);
        over(d.type == CityBody::Carrier ? Hex(0x111214) : d.stripe, letter(a, p.y - cy));
      }
      // Panel lines: doors.
      if (sideFacing && !isBox && p.y < 1.2f) {
        // The large kind has two door lines only: its third position, -9, is beyond the tail and
        // touches no texel.
        for (float x : {d.kind == 0 ? 1.1f : 3.35f, d.kind == 0 ? 0.05f : 2.25f, d.kind == 0 ? -1.75f : -9.0f}) {
          const float k = Band(p.x - x, 0.005f, px);
          over(Scale(c, 0.35f), k);
          h -= 0.004f * k;
        }
      }
      if (isBox && sideFacing) {  // ribs of the box
        // One rib every 0.7. The 20 keeps the operand of fmod positive along the whole box; at x
        // -1.45 the remainder is 0.35, the middle of a rib.
        const float k = Band(std::fmod(p.x + 20.0f, 0.7f) - 0.35f, 0.02f, px);
        over(Scale(c, 0.8f), k);
        h += 0.01f * k;
      }
      // Grille on the nose.
      if (n.x > 0.5f && p.x > d.shapes.front().xFront - 0.8f && p.y > -0.1f && p.y < (d.kind == 0 ? 0.3f : 0.4f) &&
          std::fabs(p.z) < 0.8f) {
        // One slat per 0.05 of height: at y 0.10 it is brightest and flush, at y 0.125 darkest and
        // sunk by 0.006.
        const float slat = 0.5f + 0.5f * std::cos(p.y / 0.05f * 6.2831853f);
        over(Scale(Hex(0x1a1c20), 0.6f + 0.6f * slat), 1);
        h -= 0.006f * (1 - slat);
      }
      for (std::size_t l = 0; l < s.lenses.size(); ++l) {
        // The u and v of a lens mean something only on its own surface; without this test the
        // cab's head lamps would be painted on the box as well.
        if (static_cast<std::size_t>(s.lensBody[l]) != i) continue;
        over(Hex(0x08090b), Inside(SdParam(t, s.lenses[l].rect) - 0.03f, px));
      }
      for (const ParamRect& r : s.glass[i]) {
        const float sd = SdParam(t, r);
        // A seal reaching 0.035 past the pane goes down first and the darker pane over it; the
        // other way round the seal would hide the pane.
        over(Hex(0x0b0c0e), Inside(sd - 0.035f, px));
        over(Hex(0x07090c), Inside(sd, px));
        h -= 0.003f * Band(sd - 0.035f, 0.005f, px);
      }
    };
    Canvas part, partNormals;
    PaintBodySheet(body, width, height, paint, &part, &partNormals);
    // Texture t runs upward but picture rows run down, so the top edge t1 gives the first row: the
    // cab with t1 1 starts at row 0, the box with t1 0.5 at row 512.
    const int y0 = static_cast<int>(std::lround((1.0f - d.sheets[i].t1) * static_cast<float>(sheetHeight)));
    Blit(sheet, part, 0, y0);
    Blit(bumps, partNormals, 0, y0);
  }
  *picture = sheet;
  *normals = bumps;
}

void PaintCityLamps(Canvas* picture, Canvas* normals) {
  // The racing cars' lamp atlas of the Star family reads well on the city cars too; the taxi sign
  // takes the reverse-lamp region (white) and the clearance lamps the indicator region.
  CarDesign lamps;
  lamps.family = CarFamily::Star;
  PaintCarLamps(lamps, picture, normals);
}

// [SECTION] jobs

void AddModel(JobResult& out, const std::string& path, const ModelBuilder& b) {
  std::vector<std::uint8_t> bytes = b.Encode();
  // An empty encoding is the sign of failure, and it has to be tested before the bytes are moved
  // away below.
  if (bytes.empty()) out.errors.push_back(path + ": the model does not fit the file format");
  AddFile(out, path, std::move(bytes));
}
void AddTgaFile(JobResult& out, const std::string& path, const Canvas& c, int bits) {
  AddFile(out, path, EncodeTgaPicture(c.width, c.height, CanvasBytes(c), bits));
}
void AddBmpFile(JobResult& out, const std::string& path, const Canvas& c) {
  AddFile(out, path, EncodeBmpPicture(c.width, c.height, CanvasBytes(c)));
}

void MakeCity(int folder, const CityTables& tables, JobResult& out) {
  CityDesign d = DesignCity(folder, tables);
  // Must come before MakeSurfaces and the models, which take the tips as final.
  SolveCityEnds(d);
  const CitySurfaces s = MakeSurfaces(d);
  ModelBuilder body, glass, lamps;
  BuildCityModels(d, s, body, glass, lamps);
  const std::string dir = "city/" + std::to_string(folder) + "/";
  AddModel(out, dir + "car.sbm", body);
  AddModel(out, dir + "glass_car.sbm", glass);
  AddModel(out, dir + "optika.sbm", lamps);
  // These two canvases are reused for each pair of textures, so a pair has to be added to the
  // job's files before the next painter is called.
  Canvas picture, normals;
  PaintCity(d, s, &picture, &normals);
  AddTga(out, dir + "body.tga", picture, 24);
  AddBmpFile(out, dir + "body_n.bmp", normals);
  CarDesign trimLook;
  trimLook.paint = d.paint;
  trimLook.accent = d.stripe;
  PaintCarTrim(trimLook, &picture, &normals);
  AddTgaFile(out, dir + "trim.tga", picture, 24);
  AddBmpFile(out, dir + "trim_n.bmp", normals);
  PaintCityLamps(&picture, &normals);
  AddTgaFile(out, dir + "lamps.tga", picture, 24);
  AddBmpFile(out, dir + "lamps_n.bmp", normals);
  AddTgaFile(out, dir + "glass.tga", PaintCarGlass(Hex(0x202830)), 32);
  AddBmpFile(out, dir + "glass_n.bmp", FlatNormalMap(16));
  // Wheels are made once per kind, in its first folder; folders 2 and 3 get none.
  if (folder <= 1) {
    // The wheels of the kind: steel wheels, a plain hubcap in front and a deep dish behind.
    ModelBuilder front, rear;
    BuildWheel(front, RimStyle::Steel, 0.3f);
    BuildWheel(rear, RimStyle::Steel, 0.28f);
    AddModel(out, dir + "wheel_front.sbm", front);
    AddModel(out, dir + "wheel_rear.sbm", rear);
    PaintWheelAtlas(folder == 0 ? Hex(0xaab0b8) : Hex(0x6d737c), true, &picture, &normals);
    AddTgaFile(out, dir + "wheel.tga", picture, 24);
    AddBmpFile(out, dir + "wheel_n.bmp", normals);
  }
}

}  // namespace

void AddCityCarJobs(JobList& jobs) {
  // Has to run before the lamp and wheel tables are copied below.
  InitGameTables();
  CityTables tables;
  for (int k = 0; k < 2; ++k) {
    for (int p = 0; p < 4; ++p)
      for (int c = 0; c < 3; ++c) tables.lamps[k][p][c] = g_cityCarLampOffsets[k][p][c];
    tables.base[k][0] = g_cityCarWheelBase[k][0];
    tables.base[k][1] = g_cityCarWheelBase[k][1];
  }
  // Each job holds its own copy of the tables. The local one is gone once this function returns,
  // so capturing it by reference would leave a job that runs later with a dangling one.
  for (int folder = 0; folder < 4; ++folder)
    jobs.push_back({"city/" + std::to_string(folder), [folder, tables](JobResult& out) { MakeCity(folder, tables, out); }});
}
