// The designs of the seventeen racing cars: five families of body (Storm, Rotor, Spire, Star,
// Ayron), each in grades that differ in details (GT plain, RS with stripes, vents and a small
// wing, GTR with flares, splitter, diffuser, big wing and a race livery; the two police cars in a
// livery with a light bar). Lengths are in the car frame (+x forward, +y up, +z right, ground
// about 1.0 below the origin); the models are written 0.05 lower, as the body is drawn 0.05 up.
#pragma once

#include <vector>

#include "tools/raster.h"
#include "tools/vehicle_body.h"

enum class CarFamily { Storm, Rotor, Spire, Star, Ayron };
enum class CarGrade { GT, RS, GTR, Police };

// Where the cabin's glass sits, as x positions along the body.
struct CabinLayout {
  float cowl = 0.7f;        // windshield base
  float roofFront = -0.2f;  // top of the windshield
  float roofRear = -1.0f;   // top of the rear glass
  float tail = -2.4f;       // base of the rear glass
  float pillarB = 0;        // B-pillar of a four-door (0: two doors)
  float sideFront = 0.3f, sideRear = 0.35f;  // cabin levels where the side glass starts and ends
  bool blackPillars = false;
};

// Painted details of the body, as x positions.
struct PanelLayout {
  float doorFront = 0.8f, doorRear = -0.8f;  // the door's cut lines on the side
  float rearDoorRear = 0;                    // four-door: the rear door's rear cut
  float hoodRear = 0.9f;                     // hood's rear cut
  float deckFront = -2.2f;                   // trunk or engine lid's front cut
  float sideIntakeX = 0;                     // intake ahead of the rear wheels (0: none)
  float hoodVentX = 0;                       // louvres on the hood (0: none)
  float engineVents = 0;                     // louvres on a mid-engine deck (0: none)
  float grilleHeight = 0.22f;                // the front intake's height
};

enum class WingStyle { None, Lip, Low, High };
enum class RimStyle { FiveSpoke, Turbine, YSpoke, Mesh, SplitSpoke, Steel };

struct LampLayout {
  float headHalfU = 0.28f, headHalfV = 0.09f;  // world half sizes of the lenses
  float tailHalfU = 0.15f, tailHalfV = 0.07f;
  float brakeHalfU = 0.12f, brakeHalfV = 0.07f;
  float reverseHalfU = 0.07f, reverseHalfV = 0.05f;
};

struct CarDesign {
  int model = 0;
  CarFamily family = CarFamily::Storm;
  CarGrade grade = CarGrade::GT;
  int lampRow = 0;  // row of optica.ini and of the lamp table
  BodyShape shape;
  CabinLayout cabin;
  PanelLayout panels;
  LampLayout lamps;
  WingStyle wing = WingStyle::None;
  RimStyle rim = RimStyle::FiveSpoke;
  Rgba paint;          // the catalogue paint of the car's record
  Rgba accent;         // stripes and trim colour
  Rgba rimColour;
  bool stripes = false;     // twin stripes over the centre line
  bool raceLivery = false;  // side stripe, roundel and number
  bool splitter = false, diffuser = false, sideSkirts = false;
  bool lightBar = false;
  float pipe[3] = {-3.1f, -0.68f, 0.9f};  // tailpipe end, +z side
  float frontAxle = 1.9365f, rearAxle = -1.9365f;
};

// The design of car model 0..16 from its catalogue paint and its wheel bases (front, rear);
// the body's ends are not solved yet (see SolveCarEnds).
CarDesign DesignCar(int model, const float (&paint)[3], float frontBase, float rearBase);
// The same from the game's tables (InitGameTables must have run).
CarDesign DesignCarFromTables(int model);
// Moves the body's front and rear tips until the head and tail lenses land on the lamp points.
void SolveCarEnds(CarDesign& d);
// The wheel centre y of a racing car at rest, in the car frame.
constexpr float kCarWheelCentreY = -1.0f + 0.47f * 1.05f;
