
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/object_placement.h"
#include "race/physics_world.h"
#include "race/race_track.h"
#include "race/street_objects.h"
#include "support/fixture_world.h"

namespace {

// A placement triangle: base point p, first edge e.
void Place(fixture::ModelMaker& m, int kind, const float p[3], const float e[3]) {
  const float b[3] = {p[0] + e[0], p[1] + e[1], p[2] + e[2]};
  const float c[3] = {p[0], p[1] + 1.0f, p[2]};
  m.Triangle(kind, p, b, c);
}

TEST(StreetObjectPlacement, EachFaceIsOneObjectTurnedAlongItsFirstEdge) {
  struct Case {
    const char* what;
    int kind;
    float base[3];
    float edge[3];
    float forward[3];  // where the object's +x points
  } cases[] = {
      {"along +x", 0, {10, 0.5f, 12}, {2, 0, 0}, {1, 0, 0}},
      {"along -x: turned by 180 degrees", 0, {-4, 0, 3}, {-3, 0, 0}, {-1, 0, 0}},
      {"along -z", 3, {0, 0, 20}, {0, 0, -1}, {0, 0, -1}},
      {"along +z", 3, {5, 0, 5}, {0, 0, 7}, {0, 0, 1}},
      {"diagonal", 21, {1, 2, 3}, {1, 0, 1}, {0.70710678f, 0, 0.70710678f}},
  };
  fixture::ModelMaker m;
  for (const Case& c : cases) Place(m, c.kind, c.base, c.edge);
  g_streetObjects[4].active = 1;
  g_streetObjects[4].soundTimer = 0.0f;
  PlaceStreetObjects(m.Model());
  ASSERT_EQ(g_streetObjectCount, 5);
  // Objects are numbered group by group: kind 0 first, then 3, then 21.
  for (int i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    const StreetObject& o = g_streetObjects[i];
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.partCount, g_objectPartCounts[c.kind]) << c.what;
    EXPECT_EQ(o.active, 0) << c.what;
    EXPECT_EQ(o.soundTimer, 10.0f) << c.what;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(o.restPosition[k], c.base[k]) << c.what;
    const neV3 x = o.rotation * neV3::Make(1, 0, 0);
    const neV3 up = o.rotation * neV3::Make(0, 1, 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(x[k], c.forward[k], 1e-5f) << c.what;
      EXPECT_NEAR(up[k], k == 1 ? 1.0f : 0.0f, 1e-5f) << c.what << ": turned about the vertical only";
    }
    for (int b = 0; b < kStreetObjectBodies; ++b) EXPECT_EQ(o.bodies[b].Get(), nullptr);
  }
}

TEST(StreetObjectPlacement, OnlyKindsUpToTwentyOneAndAThousandObjectsArePlaced) {
  fixture::ModelMaker m;
  for (int i = 0; i < 1200; ++i) m.TriangleAt(i % 22, static_cast<float>(i), 0, 0);
  m.TriangleAt(22, 0, 0, 0);  // a group past the kinds
  PlaceStreetObjects(m.Model());
  EXPECT_EQ(g_streetObjectCount, kStreetObjectCapacity);
  int numbered = 0;
  ForEachPlacedObject(m.Model(), [&](std::int32_t number, std::int32_t kind, const ModelTriangle&) {
    EXPECT_EQ(number, numbered++);
    EXPECT_LT(kind, kStreetObjectKindCount);
  });
  EXPECT_EQ(numbered, kStreetObjectCapacity);

  SbmModel empty;
  PlaceStreetObjects(empty);
  EXPECT_EQ(g_streetObjectCount, 0);
}

// [SECTION] The part recipes and the bodies built from them

TEST(StreetObjectParts, EveryKindClosesItsLastBodyAndHasOneModelFilePerBody) {
  for (int kind = 0; kind < kStreetObjectKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const int parts = g_objectPartCounts[kind];
    EXPECT_TRUE(g_objectPartSpecs[kind][parts - 1].closesBody) << "a part left in an open body";
    EXPECT_EQ(StreetObjectBodyCount(kind), g_objectPartFiles[kind]);
    EXPECT_LE(StreetObjectBodyCount(kind), kStreetObjectMaxBodies);
  }
  EXPECT_EQ(StreetObjectBodyCount(-1), 0);
  EXPECT_EQ(StreetObjectBodyCount(kStreetObjectKindCount), 0);
}

using race_test::V;

void ExpectNear(const neV3& a, const neV3& b, float tolerance, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << what << " [" << k << "]";
}

// A race on a long flat straight along +x with the player's car alone on the grid at about
// (-10, 3) facing +x, and the street objects a test places. 100 race steps a second.
class StreetObjectRace : public ::testing::Test {
 protected:
  void SetUp() override {
    race_test::StartRunningRace();
    race_test::SetPath(race_test::StraightLine(900), {800});
    for (auto& row : g_impactSounds)
      for (ImpactSound& s : row) s = ImpactSound{};
  }
  void TearDown() override {
    race_test::DestroyWorld();
    g_streetObjectCount = 0;
    g_netRole = NetRole::Offline;
    g_netState = NetStatePacket{};
    // The wheels spun apart when the car hit something; later tests expect them level.
    for (Car& car : g_cars)
      for (f32& spin : car.wheelSpin) spin = 0;
  }
  // Places the objects, builds the world and lets the cars settle on their springs.
  void Build(const fixture::ModelMaker& placement) {
    PlaceStreetObjects(placement.Model());
    InitPhysics();
    race_test::FlatGround(-500, 6500, -500, 500);
    race_test::ParkOpponents();
    race_test::Drive(50);
  }
  // One race step as far as the street objects see it: the physics, then their update.
  static void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      StepPhysics();
      UpdateStreetObjects();
    }
  }
  static neRigidBody* Player() { return g_cars[0].body; }
  // Puts the player's car (standing still) at ground point (x, z).
  static void MovePlayer(float x, float z) {
    Player()->SetPos(V(x, 1.25f, z));
    Player()->SetVelocity(V(0, 0, 0));
    Player()->SetAngularMomentum(V(0, 0, 0));
  }
  static neV3 RestPos(const StreetObject& o, int b) { return o.restPosition + o.bodyOffsets[b]; }
  // Every body of the object stands at rest where it was placed, out of the simulation.
  static void ExpectAtRest(const StreetObject& o) {
    EXPECT_EQ(o.active, 0);
    for (int b = 0; b < o.bodyCount; ++b) {
      const neRigidBody* body = o.bodies[b];
      EXPECT_FALSE(body->Active());
      EXPECT_FALSE(body->GravityEnable());
      ExpectNear(body->GetPos(), RestPos(o, b), 1e-5f, "rest position");
      ExpectNear(body->GetRotationM3()[0], o.rotation[0], 1e-5f, "rest turn");
      ExpectNear(body->GetVelocity(), V(0, 0, 0), 1e-6f, "velocity");
    }
  }
};

TEST_F(StreetObjectRace, BodiesAreBuiltAtRestFromTheKindsPartsTurnedWithTheObject) {
  fixture::ModelMaker m;
  const float base[3] = {30, 0, -20}, along[3] = {-2, 0, 0};  // kind 0 turned by 180 degrees
  Place(m, 0, base, along);
  m.TriangleAt(12, 60, 0, -20);
  Build(m);
  const StreetObject& lamp = g_streetObjects[0];
  ASSERT_EQ(lamp.bodyCount, 2);
  const struct {
    neV3 offset;
    float mass;
  } lampBodies[] = {{V(0, 8.65f, 0), 10}, {V(-3.78f, 15.75f, 0), 3}};  // the arm points back along -x
  for (int b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    const neRigidBody* body = lamp.bodies[b];
    ASSERT_NE(body, nullptr);
    ExpectNear(lamp.bodyOffsets[b], lampBodies[b].offset, 1e-5f, "offset");
    EXPECT_EQ(body->GetUserData(), static_cast<std::uintptr_t>(b));
    EXPECT_EQ(body->GetMass(), lampBodies[b].mass);
    EXPECT_EQ(body->GetSleepingParameter(), 0.0f);
  }
  ExpectAtRest(lamp);
  EXPECT_EQ(lamp.soundTimer, 10.0f);

  const StreetObject& kiosk = g_streetObjects[1];
  EXPECT_EQ(kiosk.id, 1);
  ASSERT_EQ(kiosk.bodyCount, 5);
  for (int b = 0; b < 5; ++b) EXPECT_EQ(kiosk.bodies[b].Get()->GetUserData(), static_cast<std::uintptr_t>(10 + b));
  EXPECT_EQ(kiosk.bodies[5].Get(), nullptr);
  ExpectAtRest(kiosk);
  // A sleeping object's drawn pose is the pose its bodies hold.
  for (int b = 0; b < 5; ++b) {
    const Matrix4 drawn = RestBodyMatrix(kiosk, b);
    const neT3 t = kiosk.bodies[b].Get()->GetTransform();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(drawn[4 * c + r], c < 3 ? t.rot[c][r] : t.pos[r], 1e-5f);
  }
}

TEST_F(StreetObjectRace, ACarWithinTenWakesAnObjectThatThenStandsWeightlessUntilTouched) {
  const struct {
    const char* what;
    float distance;
    bool wakes;
  } cases[] = {{"passing 12 away", 12.0f, false}, {"passing 9.9 away", 9.9f, true}};
  fixture::ModelMaker m;
  for (const auto& c : cases) m.TriangleAt(3, -10, 0, 3 + c.distance);  // beside the standing car
  m.TriangleAt(3, -10, 0, 3 - 200);                                      // far away
  Build(m);
  g_streetObjects[1].soundTimer = 0.0f;
  Step();
  EXPECT_EQ(g_streetObjects[1].soundTimer, 10.0f) << "waking re-arms the impact sound";
  Step(99);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].what);
    const StreetObject& o = g_streetObjects[i];
    EXPECT_NEAR(o.distanceSq, cases[i].distance * cases[i].distance, 0.05f);
    if (!cases[i].wakes) {
      ExpectAtRest(o);
      continue;
    }
    EXPECT_EQ(o.active, 1);
    EXPECT_EQ(o.moved[0], 0);
    const neRigidBody* body = o.bodies[0];
    EXPECT_TRUE(body->Active());
    EXPECT_FALSE(body->GravityEnable());
    // A second of the world later it still stands where it was placed, upright.
    ExpectNear(body->GetPos(), RestPos(o, 0), 0.01f, "woken position");
    ExpectNear(body->GetRotationM3()[1], V(0, 1, 0), 1e-3f, "upright");
  }
  ExpectAtRest(g_streetObjects[2]);
}

TEST_F(StreetObjectRace, NoKindFallsApartOnItsOwnWhenWoken) {
  fixture::ModelMaker m;
  for (int kind = 0; kind < kStreetObjectKindCount; ++kind) m.TriangleAt(kind, 60.0f + 60.0f * static_cast<float>(kind), 0, 12);
  Build(m);
  for (int kind = 0; kind < kStreetObjectKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const StreetObject& o = g_streetObjects[kind];
    MovePlayer(o.restPosition[0], o.restPosition[2] - 8);
    Step(200);
    EXPECT_EQ(o.active, 1);
    EXPECT_EQ(o.moved[0], 0) << "its bodies pushed each other or the ground";
    for (int b = 0; b < o.bodyCount; ++b) ExpectNear(o.bodies[b].Get()->GetPos(), RestPos(o, b), 0.05f, "drift");
  }
}

TEST_F(StreetObjectRace, ACarDrivenIntoASignKnocksItOverAndItIsPutBackOnceEveryCarIsFar) {
  fixture::ModelMaker m;
  m.TriangleAt(3, 25, 0, 3);  // a sign on the car's line
  Build(m);
  StreetObject& sign = g_streetObjects[0];
  neRigidBody* body = sign.bodies[0];
  race_test::Press(KeyAction::Accel);
  int steps = 0;
  for (; steps < 600 && !sign.moved[0]; ++steps) Step();
  ASSERT_EQ(sign.moved[0], 1) << "never knocked";
  EXPECT_EQ(sign.active, 1);
  EXPECT_TRUE(body->GravityEnable());
  // The car's touch played a crash sound of rows 1 and 2 at this body, and disarmed the sign.
  int sounds = 0;
  for (int r = 0; r < kCrashBankRows; ++r)
    for (const ImpactSound& s : g_impactSounds[r])
      if (s.active) {
        ++sounds;
        EXPECT_TRUE(r == 1 || r == 2);
        EXPECT_EQ(s.body, body);
        EXPECT_EQ(s.objectNumber, 0);
        EXPECT_EQ(s.bodyIndex, 0);
      }
  EXPECT_EQ(sounds, 1) << "one sound while the timer is below its re-arm time";
  EXPECT_LT(sign.soundTimer, 0.5f);
  race_test::Press(KeyAction::Accel, false);
  Step(150);
  // It flew: away from its base and no longer standing.
  EXPECT_GT((body->GetPos() - RestPos(sign, 0)).Length(), 1.0f);
  EXPECT_LT(body->GetRotationM3()[1][1], 0.9f);
  // The state packet carries it while it is awake.
  EXPECT_EQ(g_netState.props[0].objectIndex, 0);
  EXPECT_EQ(g_netState.props[0].active, 1);
  ExpectNear(g_netState.props[0].bodyPositions[0], body->GetPos(), 0.5f, "packet position");

  // Settling: the car beyond 15 from the base, the knocked piece lying 40 from it.
  const neV3 base = sign.restPosition;
  body->SetPos(V(base[0], 0.5f, base[2] - 40));
  body->SetVelocity(V(0, 0, 0));
  MovePlayer(base[0], base[2] - 20);  // 20 from the base, 20 from the piece
  Step();
  EXPECT_EQ(sign.settled, 0) << "a piece within 50 of a car keeps the object awake";
  MovePlayer(base[0], base[2] + 20);  // 20 from the base, 60 from the piece
  UpdateStreetObjects();
  EXPECT_EQ(sign.settled, 1);
  EXPECT_EQ(sign.active, 1);
  EXPECT_EQ(sign.moved[0], 0);
  EXPECT_FALSE(body->GravityEnable());
  UpdateStreetObjects();
  ExpectAtRest(sign);
  // The step that puts it back lists it twice, awake where it lay and then at rest, so a client
  // that applies the entries in order ends with it at rest.
  EXPECT_EQ(g_netState.props[0].objectIndex, 0);
  EXPECT_EQ(g_netState.props[0].active, 1);
  EXPECT_EQ(g_netState.props[1].objectIndex, 0);
  EXPECT_EQ(g_netState.props[1].active, 0);
  ExpectNear(g_netState.props[1].bodyPositions[0], RestPos(sign, 0), 1e-5f, "packet rest position");
  UpdateStreetObjects();
  EXPECT_EQ(g_netState.props[0].objectIndex, -1);
  Step(50);
  ExpectAtRest(sign);
}

TEST_F(StreetObjectRace, AWokenObjectSettlesBeyondFifteenAndACarComingBackKeepsItWeightless) {
  fixture::ModelMaker m;
  m.TriangleAt(17, -10, 0, 11);  // 8 from the car
  Build(m);
  StreetObject& column = g_streetObjects[0];
  neRigidBody* body = column.bodies[0];
  Step();
  ASSERT_EQ(column.active, 1);
  MovePlayer(-10, 11 - 14);  // between 10 and 15 it keeps its state
  Step();
  EXPECT_EQ(column.active, 1);
  EXPECT_EQ(column.settled, 0);
  MovePlayer(-10, 11 - 15.5f);
  Step();
  EXPECT_EQ(column.settled, 1) << "untouched: settled in the first step beyond 15";
  EXPECT_EQ(column.active, 1);
  // Back within 15 before it is put back: it stays awake, weightless, and is not knocked.
  MovePlayer(-10, 11 - 12);
  body->SetPos(RestPos(column, 0) + V(0.5f, 0, 0));
  Step();
  EXPECT_EQ(column.active, 1);
  EXPECT_EQ(column.settled, 1);
  EXPECT_EQ(column.moved[0], 0);
  EXPECT_FALSE(body->GravityEnable());
  MovePlayer(-10, -100);
  Step();
  ExpectAtRest(column);
}

TEST_F(StreetObjectRace, OnAHostTheRemotePlayersCarsWakeObjectsToo) {
  fixture::ModelMaker m;
  m.TriangleAt(15, 100, 0, -300);  // far from the player, 5 from car 1 when it stands there
  Build(m);
  const struct {
    const char* what;
    NetRole role;
    std::int32_t players;
    bool wakes;
  } cases[] = {{"offline", NetRole::Offline, 1, false},
               {"host without clients", NetRole::Host, 0, false},
               {"host with one client", NetRole::Host, 1, true},
               {"host with three clients", NetRole::Host, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_netRole = c.role;
    g_netState.playerCount = c.players;
    g_cars[1].body->SetPos(V(100, 1, -305));
    UpdateStreetObjects();
    const StreetObject& o = g_streetObjects[0];
    EXPECT_EQ(o.active, c.wakes ? 1 : 0);
    if (c.wakes) {
      EXPECT_NEAR(o.distanceSq, 25.0f, 0.01f);
    }
    // Put it back for the next case.
    g_netRole = NetRole::Offline;
    MovePlayer(-10, 3);
    UpdateStreetObjects();
    UpdateStreetObjects();
    ASSERT_EQ(o.active, 0);
  }
}

TEST_F(StreetObjectRace, TheStatePacketListsFiftyAwakeObjectsTheLastEntryTakingTheRest) {
  fixture::ModelMaker m;
  for (int i = 0; i < 60; ++i) m.TriangleAt(17, -14 + 0.1f * static_cast<float>(i), 0, 0);
  Build(m);
  UpdateStreetObjects();  // wakes them
  for (const NetPropRecord& r : g_netState.props) EXPECT_EQ(r.objectIndex, -1);
  UpdateStreetObjects();
  for (int e = 0; e < 49; ++e) EXPECT_EQ(g_netState.props[e].objectIndex, e);
  EXPECT_EQ(g_netState.props[49].objectIndex, 59);
  EXPECT_EQ(g_netState.props[49].active, 1);
  ExpectNear(g_netState.props[49].bodyPositions[0], RestPos(g_streetObjects[59], 0), 1e-5f, "entry 49");

  // The drawing's copy lists every awake object with its bodies' poses.
  TakeStreetObjectSnapshot();
  TakeStreetObjectDrawCopy();
  const StreetObjectPoses& drawn = g_streetObjectsDraw;
  EXPECT_EQ(drawn.count, 60);
  ASSERT_EQ(drawn.awakeCount, 60);
  EXPECT_EQ(drawn.awakeObjects[59], 59);
  const neV3 p = g_streetObjects[59].bodies[0].Get()->GetPos();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(drawn.awakeBodies[59][0][12 + k], p[k]);
}

TEST_F(StreetObjectRace, BadPlacementFacesGiveObjectsThatNeverWakeOrTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  fixture::ModelMaker m;
  const float lost[3] = {nan, 0, 3}, along[3] = {1, 0, 0};
  Place(m, 15, lost, along);
  const float here[3] = {-10, 0, 6}, none[3] = {0, 0, 0};  // a first edge of no length
  Place(m, 15, here, none);
  Build(m);
  Step(20);
  EXPECT_EQ(g_streetObjects[0].active, 0);
  EXPECT_EQ(g_streetObjects[1].active, 1);
  ExpectNear(g_streetObjects[1].rotation[0], V(1, 0, 0), 0, "no turn");
  ExpectNear(g_streetObjects[1].bodies[0].Get()->GetPos(), RestPos(g_streetObjects[1], 0), 0.01f, "stands");
}

}  // namespace
