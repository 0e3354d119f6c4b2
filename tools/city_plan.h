// The plan of Marrowgate: one grid of streets, the blocks between them, the outer frame of the
// city beyond the ring road, the street lights along every street and the landmarks. Everything
// the world models, the race routes and the street objects are built from, made once from fixed
// numbers and a fixed random start, the same on every run.
//
// Axes: y up, the ground is the x-z plane. A "column line" is a street at constant x running
// along z; a "row line" is a street at constant z running along x.
#pragma once

#include <cstdint>
#include <vector>

// Heights of the street surfaces.
inline constexpr float kRoadY = 0.0f;        // carriageways and junctions
inline constexpr float kSidewalkY = 0.15f;   // pavement top, one kerb above the road
inline constexpr float kUnderlayDrop = 0.07f;  // the far-distance road underlay lies this far below
inline constexpr float kWallHeight = 8.0f;   // collision walls at the building faces
inline constexpr float kPathHeight = 1.15f;  // race path points above the road

struct StreetLine {
  float at = 0;        // x of a column line, z of a row line
  float width = 24;    // kerb to kerb
  float sidewalk = 6;  // on both sides
};

struct Rect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float Width() const { return x1 - x0; }
  float Depth() const { return z1 - z0; }
  bool Contains(float x, float z, float margin = 0) const {
    return x >= x0 - margin && x <= x1 + margin && z >= z0 - margin && z <= z1 + margin;
  }
};

enum class UnitKind { Buildings, Park, Tower, Twins, Rotunda, Frame };

// What fills the ground between streets: a block (or a few merged blocks) with a sidewalk ring
// inside its kerb rectangle, or the frame of city around the ring road with its sidewalk ring
// outside the kerb rectangle.
struct CityUnit {
  UnitKind kind = UnitKind::Buildings;
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0;  // blocks i0..i1 (between column lines), j0..j1 (row lines)
  Rect kerb;       // the kerb line
  Rect frontage;   // the building faces (inside the kerb for a block, outside for the frame)
  bool outward = false;  // the frame: its streets lie inside its rectangles
  float height = 30;     // typical building height of its district
};

// A street light: the lamp head in the air and its post on the sidewalk.
struct StreetLamp {
  float headX = 0, headY = 0, headZ = 0;
  float postX = 0, postZ = 0;
  float dirX = 0, dirZ = 0;  // from the post toward the street
};

struct CityPlan {
  std::vector<StreetLine> columns;  // i = 0..n-1, increasing x
  std::vector<StreetLine> rows;     // j = 0..m-1, increasing z
  // alongZ[i][j]: column line i between rows j and j+1; alongX[j][i]: row line j between columns i, i+1.
  std::vector<std::vector<bool>> alongZ, alongX;
  std::vector<std::vector<int>> unitOfBlock;  // [i][j] for blocks 0..n-2, 0..m-2
  std::vector<CityUnit> units;                // blocks first, the frame last
  std::vector<StreetLamp> lamps;

  int BlockColumns() const { return static_cast<int>(columns.size()) - 1; }
  int BlockRows() const { return static_cast<int>(rows.size()) - 1; }
  // The junction square of a grid vertex.
  Rect Junction(int i, int j) const;
  // The carriageway of a street segment between two junctions.
  Rect SegmentAlongZ(int i, int j) const;
  Rect SegmentAlongX(int j, int i) const;
  // True when (x, z) lies on a carriageway or a junction (kerb lines included).
  bool OnRoad(float x, float z) const;
  // True when (x, z) lies on a sidewalk.
  bool OnSidewalk(float x, float z) const;
  // The turning radius of the race lines at a junction of the two streets.
  static float CornerRadius(const StreetLine& a, const StreetLine& b);
};

// The city, built on first use (any thread) and shared read-only afterwards.
const CityPlan& TheCityPlan();
