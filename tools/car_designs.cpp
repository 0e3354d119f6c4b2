/*
 * Turns a model number, a paint and two wheel bases into the numbers a car body is built from.
 * DesignCar looks up family and grade, lets one family function write the base shape, derives the
 * cabin, axle and floor data from it and then lets the grade adjust the result, so that order has
 * to stay. SolveCarEnds is a separate second step on the same CarDesign: it rebuilds the surface
 * again and again and shifts its two ends to fit the lamp points.
 */
#include "tools/car_designs.h"

#include <algorithm>
#include <cmath>

#include "race/game_tables.h"
#include "render/exhaust_pipes.h"
#include "tools/lamp_table.h"

namespace {

// Indexed by model, in step with kGradeOf. The families come in a different order from grade to
// grade, so the family cannot be computed from the model number: model 0 is a Storm, but model 5
// is a Rotor.
constexpr CarFamily kFamilyOf[17] = {CarFamily::Storm, CarFamily::Rotor, CarFamily::Spire, CarFamily::Star,
                                     CarFamily::Ayron, CarFamily::Rotor, CarFamily::Storm, CarFamily::Spire,
                                     CarFamily::Ayron, CarFamily::Star,  CarFamily::Storm, CarFamily::Spire,
                                     CarFamily::Rotor, CarFamily::Star,  CarFamily::Ayron, CarFamily::Star,
                                     CarFamily::Ayron};
// Models 0 to 4 are GT, 5 to 9 RS, 10 to 14 GTR, and 15 and 16 are the police cars. Model 12, for
// example, is the Rotor GTR.
constexpr CarGrade kGradeOf[17] = {CarGrade::GT,  CarGrade::GT,  CarGrade::GT,  CarGrade::GT,     CarGrade::GT,
                                   CarGrade::RS,  CarGrade::RS,  CarGrade::RS,  CarGrade::RS,     CarGrade::RS,
                                   CarGrade::GTR, CarGrade::GTR, CarGrade::GTR, CarGrade::GTR,    CarGrade::GTR,
                                   CarGrade::Police, CarGrade::Police};

// Fields not set here, such as the tail and brake lens sizes, keep their defaults from the header,
// so changing a default there changes this family too.
void Storm(CarDesign& d) {
  BodyShape& b = d.shape;
  b.beltCrease = 0.55f;
  b.xFront = 3.40f;
  b.xRear = -3.20f;
  b.halfWidth = 1.42f;
  b.noseLength = 0.62f;
  b.nosePower = 2.6f;
  b.tailLength = 0.42f;
  b.tailPower = 3.4f;
  b.noseRake = 0.22f;
  b.sideMid = {{0.0f, -0.3f}};
  b.belt = {{3.4f, -0.05f}, {2.2f, 0.05f}, {0.6f, 0.15f}, {-1.5f, 0.23f}, {-3.2f, 0.27f}};
  // The two peaks, at x 1.94 and -1.94, lie at about the default axle positions of ±1.9365. They
  // are fixed numbers and do not follow the axles that DesignCar computes from the wheel bases.
  b.shoulder = {{3.3f, 0.08f}, {1.94f, 0.13f}, {0.9f, 0.08f}, {-0.6f, 0.08f}, {-1.94f, 0.19f}, {-3.1f, 0.1f}};
  b.deck = {{3.42f, 0.0f}, {2.6f, 0.13f}, {1.2f, 0.29f}, {0.7f, 0.34f}, {-2.4f, 0.45f}, {-3.0f, 0.45f}, {-3.2f, 0.39f}};
  b.roof = {{0.0f, 1.05f}, {-0.6f, 1.08f}, {-1.2f, 1.04f}};
  // Filled by position: cowl, roofFront, roofRear, tail, pillarB, sideFront, sideRear,
  // blackPillars. The first four must fall from front to rear, since DesignCar makes the cabin's
  // two ramps out of them.
  d.cabin = {0.75f, -0.1f, -0.95f, -2.5f, 0.0f, 0.3f, 0.72f, false};
  b.sillWidth = 1.1f;
  b.roofWidth = 0.86f;
  b.hoodDip = 2.2f;
  d.panels.doorFront = 0.72f;
  d.panels.doorRear = -1.12f;
  d.panels.hoodRear = 0.86f;
  d.panels.deckFront = -2.58f;
  d.rim = RimStyle::FiveSpoke;
  d.lamps.headHalfU = 0.32f;
  d.lamps.headHalfV = 0.1f;
}

void Rotor(CarDesign& d) {
  BodyShape& b = d.shape;
  b.beltCrease = 0.15f;
  b.xFront = 3.24f;
  b.xRear = -2.98f;
  b.halfWidth = 1.40f;
  b.noseLength = 0.72f;
  b.nosePower = 2.2f;
  b.tailLength = 0.5f;
  b.tailPower = 2.5f;
  b.noseRake = 0.3f;
  b.sideMid = {{0.0f, -0.22f}};
  b.belt = {{3.2f, -0.03f}, {1.5f, 0.13f}, {-1.0f, 0.21f}, {-2.9f, 0.25f}};
  b.shoulder = {{3.1f, 0.08f}, {2.01f, 0.16f}, {1.0f, 0.08f}, {-0.6f, 0.09f}, {-2.01f, 0.18f}, {-2.9f, 0.09f}};
  b.deck = {{3.26f, 0.04f}, {2.5f, 0.17f}, {1.25f, 0.33f}, {0.95f, 0.37f}, {-2.3f, 0.46f}, {-2.98f, 0.4f}};
  b.roof = {{0.3f, 1.10f}, {-0.45f, 1.13f}, {-1.1f, 1.09f}};
  d.cabin = {1.0f, 0.22f, -0.9f, -2.25f, 0.0f, 0.3f, 0.5f, false};
  b.sillWidth = 1.06f;
  b.roofWidth = 0.84f;
  b.roofCrown = 0.07f;
  b.hoodDip = 1.7f;
  b.tumblehome = 0.04f;
  d.panels.doorFront = 0.95f;
  d.panels.doorRear = -0.9f;
  d.panels.hoodRear = 1.1f;
  d.panels.deckFront = -2.3f;
  d.rim = RimStyle::Turbine;
  d.lamps.headHalfU = 0.28f;
  d.lamps.headHalfV = 0.12f;
  d.lamps.tailHalfU = 0.12f;
  d.lamps.tailHalfV = 0.1f;
  d.lamps.brakeHalfU = 0.11f;
  d.lamps.brakeHalfV = 0.1f;
}

void Spire(CarDesign& d) {
  BodyShape& b = d.shape;
  b.beltCrease = 0.75f;
  b.xFront = 3.36f;
  b.xRear = -3.14f;
  b.halfWidth = 1.44f;
  b.noseLength = 0.55f;
  b.nosePower = 3.0f;
  b.tailLength = 0.3f;
  b.tailPower = 4.5f;
  b.noseRake = 0.35f;
  b.sideMid = {{0.0f, -0.26f}};
  b.belt = {{3.3f, -0.13f}, {2.0f, 0.0f}, {0.0f, 0.12f}, {-1.9f, 0.24f}, {-3.1f, 0.26f}};
  b.shoulder = {{3.2f, 0.08f}, {1.94f, 0.15f}, {0.6f, 0.06f}, {-0.6f, 0.09f}, {-1.94f, 0.17f}, {-3.0f, 0.08f}};
  b.deck = {{3.36f, -0.06f}, {2.3f, 0.04f}, {1.45f, 0.18f}, {-1.3f, 0.44f}, {-3.0f, 0.42f}, {-3.14f, 0.38f}};
  b.roof = {{0.4f, 0.99f}, {-0.3f, 1.01f}};
  d.cabin = {1.45f, 0.45f, -0.35f, -1.35f, 0.0f, 0.3f, 0.4f, true};
  b.sillWidth = 1.08f;
  b.roofWidth = 0.8f;
  b.roofCrown = 0.04f;
  b.hoodDip = 2.6f;
  d.panels.doorFront = 1.3f;
  d.panels.doorRear = -0.55f;
  d.panels.hoodRear = 1.55f;
  d.panels.deckFront = -1.45f;
  // Zero means "none" for the intake and the louvres, so these two values switch them on. The
  // lid's cut at -1.45 falls just behind the rear glass, whose base is at -1.35.
  d.panels.sideIntakeX = -0.95f;
  d.panels.engineVents = 1.0f;
  d.panels.grilleHeight = 0.16f;
  d.rim = RimStyle::YSpoke;
  d.lamps.headHalfU = 0.34f;
  d.lamps.headHalfV = 0.07f;
  d.lamps.tailHalfU = 0.16f;
  d.lamps.tailHalfV = 0.05f;
  d.lamps.brakeHalfU = 0.13f;
  d.lamps.brakeHalfV = 0.05f;
}

void Star(CarDesign& d) {
  BodyShape& b = d.shape;
  b.beltCrease = 0.5f;
  b.xFront = 3.44f;
  b.xRear = -3.28f;
  b.halfWidth = 1.42f;
  b.noseLength = 0.6f;
  b.nosePower = 2.8f;
  b.tailLength = 0.4f;
  b.tailPower = 3.2f;
  b.noseRake = 0.2f;
  b.sideMid = {{0.0f, -0.22f}};
  b.belt = {{3.3f, 0.0f}, {2.0f, 0.11f}, {0.0f, 0.21f}, {-2.0f, 0.29f}, {-3.2f, 0.32f}};
  b.shoulder = {{3.2f, 0.08f}, {1.94f, 0.12f}, {0.8f, 0.07f}, {-0.8f, 0.07f}, {-1.94f, 0.13f}, {-3.1f, 0.08f}};
  b.deck = {{3.44f, 0.06f}, {2.4f, 0.18f}, {1.1f, 0.34f}, {-2.3f, 0.48f}, {-3.0f, 0.48f}, {-3.28f, 0.42f}};
  b.roof = {{0.1f, 1.11f}, {-0.55f, 1.13f}, {-1.2f, 1.1f}};
  // The fifth value, -0.55, makes this a four-door: CarGlass splits the side window around it. The
  // front door's rear cut below uses the same x, so the two have to move together.
  d.cabin = {1.15f, 0.08f, -1.2f, -2.45f, -0.55f, 0.3f, 0.45f, false};
  b.sillWidth = 1.12f;
  b.roofWidth = 0.9f;
  b.hoodDip = 2.0f;
  d.panels.doorFront = 0.98f;
  d.panels.doorRear = -0.55f;
  d.panels.rearDoorRear = -1.62f;
  d.panels.hoodRear = 1.12f;
  d.panels.deckFront = -2.42f;
  d.rim = RimStyle::Mesh;
  d.lamps.headHalfU = 0.32f;
  d.lamps.headHalfV = 0.09f;
}

void Ayron(CarDesign& d) {
  BodyShape& b = d.shape;
  b.beltCrease = 0.35f;
  b.xFront = 3.36f;
  b.xRear = -3.12f;
  b.halfWidth = 1.44f;
  b.noseLength = 0.62f;
  b.nosePower = 2.4f;
  b.tailLength = 0.35f;
  b.tailPower = 3.6f;
  b.noseRake = 0.3f;
  b.sideMid = {{0.0f, -0.27f}};
  b.belt = {{3.3f, -0.09f}, {1.94f, 0.08f}, {0.6f, 0.02f}, {-0.6f, 0.07f}, {-1.94f, 0.25f}, {-3.05f, 0.24f}};
  b.shoulder = {{3.2f, 0.09f}, {1.94f, 0.2f}, {0.8f, 0.08f}, {-0.6f, 0.1f}, {-1.94f, 0.25f}, {-3.0f, 0.1f}};
  b.deck = {{3.36f, -0.04f}, {2.4f, 0.03f}, {1.75f, 0.14f}, {-1.2f, 0.38f}, {-3.0f, 0.38f}, {-3.12f, 0.34f}};
  b.roof = {{0.6f, 0.97f}, {0.0f, 1.0f}, {-0.5f, 0.97f}};
  d.cabin = {1.75f, 0.6f, -0.35f, -2.1f, 0.0f, 0.3f, 0.55f, true};
  b.sillWidth = 1.0f;
  b.roofWidth = 0.7f;
  b.roofCrown = 0.06f;
  b.hoodDip = 3.0f;
  d.panels.doorFront = 1.45f;
  d.panels.doorRear = -0.55f;
  d.panels.hoodRear = 1.85f;
  d.panels.deckFront = -2.1f;
  d.panels.sideIntakeX = -1.05f;
  d.rim = RimStyle::SplitSpoke;
  d.lamps.headHalfU = 0.35f;
  d.lamps.headHalfV = 0.065f;
  d.lamps.tailHalfU = 0.17f;
  d.lamps.tailHalfV = 0.045f;
  d.lamps.brakeHalfU = 0.13f;
  d.lamps.brakeHalfV = 0.045f;
}

// The weights add up to 1, so channels in 0..1 give a result in 0..1.
float Luminance(Rgba c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

// The clamp is needed here although DesignCar clamps too, because both tables are indexed before
// that call.
CarDesign DesignCarFromTables(int model) {
  model = std::clamp(model, 0, 16);
  return DesignCar(model, g_carCatalogue[model].paint, g_carWheelBase[model][0], g_carWheelBase[model][1]);
}

CarDesign DesignCar(int model, const float (&paint)[3], float frontBase, float rearBase) {
  CarDesign d;
  model = std::clamp(model, 0, 16);
  d.model = model;
  d.family = kFamilyOf[model];
  d.grade = kGradeOf[model];
  // The enum value itself is the row number, so the order of CarFamily must match the rows of
  // kLampPoints.
  d.lampRow = static_cast<int>(d.family);
  // Scales a table wheel base to the car frame: 4.2 / 1.67 * 0.77 gives 1.9365. The rear base
  // comes as a positive distance and is negated to lie behind the origin.
  d.frontAxle = frontBase / 1.67f * 0.77f;
  d.rearAxle = -rearBase / 1.67f * 0.77f;
  for (int c = 0; c < 3; ++c) d.pipe[c] = kExhaustPipeOffsets[model][c];
  d.paint = Colour(paint[0], paint[1], paint[2]);
  // Picks an accent that contrasts with the paint: pure green scores 0.59 and gets the dark one,
  // pure red scores 0.3 and gets the light one.
  d.accent = Luminance(d.paint) > 0.45f ? Hex(0x16181d) : Hex(0xeef0f2);
  switch (d.family) {
    case CarFamily::Storm: Storm(d); break;
    case CarFamily::Rotor: Rotor(d); break;
    case CarFamily::Spire: Spire(d); break;
    case CarFamily::Star: Star(d); break;
    case CarFamily::Ayron: Ayron(d); break;
  }
  BodyShape& b = d.shape;
  const CabinLayout& c = d.cabin;
  // Height as a fraction: 0 at the bases of the glass, 1 along the roof. CarGlass searches these
  // two ramps for the levels where its panes start and end.
  b.cabin = {{c.tail, 0.0f}, {c.roofRear, 1.0f}, {c.roofFront, 1.0f}, {c.cowl, 0.0f}};
  b.axles = {d.frontAxle, d.rearAxle};
  b.wheelY = kCarWheelCentreY;
  b.archRadius = 0.57f;
  // The floor: a lip at the nose, a diffuser rising at the tail clear of the tailpipes.
  const float pipeTop = d.pipe[1] + 0.07f + 0.025f;
  // pipeTop is the pipe's centre plus its radius and a small gap. With the default pipe at -0.68
  // it is -0.585, so the floor rises to -0.585 and then -0.575 at the tail; a pipe at -0.8 gives
  // -0.705, and the limits -0.65 and -0.64 apply instead.
  b.underside = {{b.xFront, -0.58f}, {b.xFront - 0.55f, -0.65f}, {b.xRear + 1.0f, -0.65f},
                 {b.xRear + 0.45f, std::max(-0.65f, pipeTop)}, {b.xRear, std::max(-0.64f, pipeTop + 0.01f)}};
  d.rimColour = Hex(0xc8ccd2);
  switch (d.grade) {
    case CarGrade::GT:
      d.wing = d.family == CarFamily::Rotor || d.family == CarFamily::Ayron ? WingStyle::None : WingStyle::Lip;
      break;
    case CarGrade::RS:
      d.wing = WingStyle::Low;
      d.stripes = true;
      d.sideSkirts = true;
      // A vent position set by the family would be kept here, whereas GTR overwrites it.
      if (d.panels.hoodVentX == 0 && d.family != CarFamily::Spire) d.panels.hoodVentX = 1;
      d.rimColour = Hex(0x5a5f66);
      break;
    case CarGrade::GTR:
      d.wing = WingStyle::High;
      d.raceLivery = true;
      d.splitter = d.diffuser = d.sideSkirts = true;
      if (d.family != CarFamily::Spire) d.panels.hoodVentX = 1;
      // Flared arches, within the car's 1.45 half width.
      b.halfWidth = std::min(b.halfWidth, 1.425f);
      // The flare peaks at each axle and is back to zero about one unit away. With the width
      // capped at 1.425, the extra 0.02 reaches 1.445.
      b.flare = {{d.frontAxle + 1.0f, 0.0f}, {d.frontAxle, 0.02f}, {d.frontAxle - 0.9f, 0.0f},
                 {d.rearAxle + 0.9f, 0.0f}, {d.rearAxle, 0.02f}, {d.rearAxle - 1.0f, 0.0f}};
      b.archRadius = 0.58f;
      d.rimColour = Hex(0x2a2b2e);
      break;
    case CarGrade::Police:
      d.lightBar = true;
      // Replaces the accent chosen from the paint's luminance above.
      d.accent = Hex(0xf2f4f7);
      d.rimColour = Hex(0x3a3d42);
      break;
  }
  // Has to follow the switch, which decides whether the car has side skirts.
  b.rockerDrop = d.sideSkirts ? 0.085f : 0.05f;
  return d;
}

void SolveCarEnds(CarDesign& d) {
  const float* head = kLampPoints[d.lampRow][0];
  const float* tail = kLampPoints[d.lampRow][1];
  // The nose may not pass 3.43 ahead of the centre: a raked nose reaches further forward below
  // its headlights, so the rake gives way first, then the nose's rounding.
  for (int attempt = 0; attempt < 12; ++attempt) {
    // Each pass moves the ends by the remaining gap: with a lamp at x 3.20 and the surface at
    // 3.15, xFront grows by 0.06. The surface at lamp height need not follow the tip one for one,
    // hence the repeats on a freshly built body. A ray that misses leaves its end where it is.
    for (int it = 0; it < 6; ++it) {
      const BodySurface body(d.shape, UvRect{});
      BodyHit hit;
      // The lens surfaces sit a little ahead of (behind) the lamp points.
      if (body.Ray({head[0] + 2.0f, head[1], head[2]}, {-1, 0, 0}, &hit)) d.shape.xFront += head[0] + 0.01f - hit.p.x;
      if (body.Ray({tail[0] - 2.0f, tail[1], tail[2]}, {1, 0, 0}, &hit)) d.shape.xRear += tail[0] - 0.01f - hit.p.x;
    }
    float bounds[6];
    BodySurface(d.shape, UvRect{}).Bounds(bounds);
    // Tested only after the ends are solved, since that step moves the nose. After twelve attempts
    // the loop ends even if the limit is not met.
    if (bounds[3] <= 3.43f) return;
    // A rake of 0.35 takes five cuts to fall below 0.06 (0.245, 0.172, 0.120, 0.084, 0.059); only
    // then does the nose length shrink. Either change moves the surface at the headlights, so the
    // next attempt solves the ends again.
    if (d.shape.noseRake > 0.06f) d.shape.noseRake *= 0.7f;
    else d.shape.noseLength *= 0.88f;
  }
}
