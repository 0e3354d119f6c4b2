/*
 * Exercises the physics layer through its public interface: resting contact, terrain meshes, line
 * sensors, controllers, collision callbacks, activation and mass. The fixture creates a simulator
 * with gravity and four materials; a test adds terrain and bodies, advances the world in sub-steps
 * and reads positions, sensors or recorded collisions back. Only one simulator can exist at a
 * time, so tests that loop over cases call TearDown before SetUp to get a new world for each.
 * Collisions are gathered in one global list, which has to be emptied before a measured advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "physics/physics.h"

namespace {

constexpr float kGravity = -9.81f;
// Indices into the simulator's material table, filled in SetUp. Collision callbacks report these
// same numbers.
constexpr s32 kDefault = 0, kCarBody = 1, kStreetObject = 2, kCarCorner = 3;

neV3 V(float x, float y, float z) { return neV3::Make(x, y, z); }

// A controller callback that runs a test's lambda.
struct LambdaController : neRigidBodyControllerCallback {
  std::function<void(neRigidBodyController*, f32)> run;
  void RigidBodyControllerCallback(neRigidBodyController* c, f32 timeStep) override { run(c, timeStep); }
};

// RecordCollision is a plain function without state of its own, so the records go to a global. It
// holds everything since the last clear, across several advances.
std::vector<neCollisionInfo> g_collisions;
void RecordCollision(neCollisionInfo& info) { g_collisions.push_back(info); }

// A world with the game's gravity and materials and a flat 100 x 100 terrain at y = 0.
class PhysicsLayer : public ::testing::Test {
 protected:
  // Tests also call this directly, after TearDown, to start a case with an empty world and an
  // empty collision list.
  void SetUp() override {
    const neV3 gravity = V(0, kGravity, 0);
    sim = neSimulator::CreateSimulator(neSimulatorSizeInfo{}, nullptr, &gravity);
    ASSERT_NE(sim, nullptr);
    sim->SetMaterial(kDefault, 0.8f, 0.25f);
    sim->SetMaterial(kCarBody, 0.25f, 0.1f);
    sim->SetMaterial(kStreetObject, 0.2f, 0.85f);
    sim->SetMaterial(kCarCorner, 0.0f, 0.1f);
    g_collisions.clear();
  }
  void TearDown() override { neSimulator::DestroySimulator(sim); }

  // The mesh only points into the two vectors, which belong to this call and are gone when it
  // returns. The pointers are good for the length of SetTerrainMesh and no longer.
  void Terrain(std::vector<neV3> vertices, std::vector<neTriangle> triangles) {
    neTriangleMesh mesh;
    mesh.vertices = vertices.data();
    mesh.vertexCount = static_cast<s32>(vertices.size());
    mesh.triangles = triangles.data();
    mesh.triangleCount = static_cast<s32>(triangles.size());
    sim->SetTerrainMesh(&mesh);
  }
  void FlatTerrain(bool reversedWinding = false) {
    std::vector<neTriangle> tris = {{{0, 1, 2}, kDefault, 0, 0}, {{0, 2, 3}, kDefault, 0, 0}};
    // Swapping two corners turns the triangle's face over. In the normal order the cross product
    // (100,0,0) x (100,0,100) gives (0,-10000,0), which points down; the swapped order points up.
    // Contacts and sensors are expected to treat both alike.
    if (reversedWinding)
      for (auto& t : tris) std::swap(t.indices[1], t.indices[2]);
    Terrain({V(-50, 0, -50), V(50, 0, -50), V(50, 0, 50), V(-50, 0, 50)}, tris);
  }

  neRigidBody* Box(neV3 size, float mass, neV3 pos, s32 material = kDefault) {
    neRigidBody* b = sim->CreateRigidBody();
    neGeometry* g = b->AddGeometry();
    g->SetBoxSize(size);
    g->SetMaterialIndex(material);
    // Follows the geometry, since the bounds are derived from the shapes the body has at that
    // moment.
    b->UpdateBoundingInfo();
    b->SetInertiaTensor(neBoxInertiaTensor(size, mass));
    b->SetMass(mass);
    b->SetPos(pos);
    return b;
  }
  neRigidBody* Sphere(float diameter, float mass, neV3 pos, s32 material = kDefault) {
    neRigidBody* b = sim->CreateRigidBody();
    neGeometry* g = b->AddGeometry();
    g->SetSphereDiameter(diameter);
    g->SetMaterialIndex(material);
    b->UpdateBoundingInfo();
    // A sphere gets the inertia of the cube around it: for diameter 1 and mass 10 that is 10 * 1 *
    // 1 / 1.5, about 6.67 on each axis.
    b->SetInertiaTensor(neBoxInertiaTensor(diameter, diameter, diameter, mass));
    b->SetMass(mass);
    b->SetPos(pos);
    return b;
  }
  void Run(float seconds, float step = 0.025f) {
    // The small margin absorbs the rounding that builds up in t. Without it a sum that ends just
    // below `seconds` would add one more step. One second is 40 advances of 0.025, each of four
    // sub-steps of 0.00625.
    for (float t = 0; t < seconds - 1e-4f; t += step) sim->Advance(step, 4);
  }

  neSimulator* sim = nullptr;
};

// Compares the three coordinates only; the fourth word is left out.
void ExpectV3Near(const neV3& v, const neV3& expected, float tolerance) {
  EXPECT_NEAR(v[0], expected[0], tolerance);
  EXPECT_NEAR(v[1], expected[1], tolerance);
  EXPECT_NEAR(v[2], expected[2], tolerance);
}

// [SECTION] Resting on the terrain

struct RestCase {
  const char* name;
  bool reversedWinding;
  bool sphere;
  bool gravity;
};

// The box has side 1 and the sphere diameter 1, so both rest with their centre at 0.5. The
// weightless box must stay at its starting height of 2, which shows that the ground has no effect
// from a distance. The rotation is checked too, so a body that settles tilted fails.
TEST_F(PhysicsLayer, ABodyDroppedOnTheTerrainComesToRestOnIt) {
  const RestCase cases[] = {
      {"box", false, false, true},
      {"box on the other winding", true, false, true},
      {"sphere", false, true, true},
      {"weightless box", false, false, false},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    FlatTerrain(c.reversedWinding);
    neRigidBody* b = c.sphere ? Sphere(1, 10, V(0, 2, 0)) : Box(V(1, 1, 1), 10, V(0, 2, 0));
    b->GravityEnable(c.gravity);
    Run(3.0f);
    const neV3 p = b->GetPos();
    EXPECT_NEAR(p[1], c.gravity ? 0.5f : 2.0f, 0.02f);
    EXPECT_NEAR(p[0], 0, 1e-3f);
    EXPECT_NEAR(p[2], 0, 1e-3f);
    EXPECT_LT(b->GetVelocity().Length(), 0.05f);
    EXPECT_LT(b->GetAngularVelocity().Length(), 0.05f);
    const neM3 r = b->GetRotationM3();
    ExpectV3Near(r[0], V(1, 0, 0), 1e-3f);
    ExpectV3Near(r[1], V(0, 1, 0), 1e-3f);
  }
}

TEST_F(PhysicsLayer, AWeightlessBodyStartingInTheGroundIsPushedOutWithoutDrifting) {
  // Street objects stand up to 0.01 in the ground when woken: they must not drift as if knocked.
  FlatTerrain();
  for (float sunk : {0.0f, 0.005f, 0.01f}) {
    SCOPED_TRACE(sunk);
    // Half the height is 0.85, so subtracting `sunk` puts the bottom face that deep into the
    // ground. The factor 3000 sets the three bodies at x = 0, 15 and 30 in the same world, well
    // clear of one another.
    neRigidBody* b = Box(V(2.4f, 1.7f, 1.7f), 8, V(3000 * sunk, 0.85f - sunk, 10), kStreetObject);
    b->GravityEnable(false);
    const neV3 start = b->GetPos();
    Run(3.0f);
    // The body has to rise by exactly the depth it was sunk and then stop: 0.01 deep means 0.01
    // up, with no sideways movement and no speed left from the push.
    ExpectV3Near(b->GetPos(), start + V(0, sunk, 0), 2e-4f);
    EXPECT_LT(b->GetVelocity().Length(), 1e-4f);
  }
}

TEST_F(PhysicsLayer, WithoutATerrainOrABodyShapeNothingBreaks) {
  neRigidBody* bare = sim->CreateRigidBody();  // no geometry at all
  bare->UpdateBoundingInfo();
  neRigidBody* box = Box(V(1, 1, 1), 10, V(0, 2, 0));
  Run(1.0f);
  // Free fall for one second gives 2 - 4.905 = -2.905. The tolerance leaves room for the error of
  // moving in finite sub-steps.
  EXPECT_NEAR(box->GetPos()[1], 2.0f + 0.5f * kGravity, 0.1f);  // falls freely
  EXPECT_LT(bare->GetPos()[1], 0.0f);
}

// [SECTION] Terrain validation

TEST_F(PhysicsLayer, TerrainLeavesOutTrianglesWithBadIndicesOrNoArea) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Five vertices make 0 to 4 the valid indices, and index 4 is the one with the NaN coordinate.
  std::vector<neV3> vertices = {V(-50, 0, -50), V(50, 0, -50), V(50, 0, 50), V(-50, 0, 50), V(nan, 0, 0)};
  std::vector<neTriangle> tris = {
      {{0, 1, 2}, 0, 0, 0},        // kept
      {{0, 2, 3}, 0, 0, 0},        // kept
      {{0, 1, -1}, 0, 0, 0},       // negative index
      {{0, 1, 5}, 0, 0, 0},        // one past the last vertex
      {{0, 1, 1 << 30}, 0, 0, 0},  // far past the end
      {{0, 0, 2}, 0, 0, 0},        // a repeated vertex: no area
      {{0, 1, 4}, 0, 0, 0},        // a vertex that is not a number
  };
  Terrain(vertices, tris);
  // Bad triangles are left out one by one; they do not make the whole mesh fail. The box that
  // lands afterwards shows that the two good ones still carry a body.
  EXPECT_EQ(sim->GetTerrainTriangleCount(), 2);
  neRigidBody* b = Box(V(1, 1, 1), 10, V(0, 2, 0));
  Run(2.0f);
  EXPECT_NEAR(b->GetPos()[1], 0.5f, 0.02f);

  // Nothing valid left: no terrain at all, and bodies fall.
  Terrain(vertices, {{{0, 1, 7}, 0, 0, 0}, {{2, 2, 2}, 0, 0, 0}});
  EXPECT_EQ(sim->GetTerrainTriangleCount(), 0);
  Run(1.0f);
  // The box was lying on the old ground at 0.5, so this also shows that a body at rest notices
  // that its support is gone.
  EXPECT_LT(b->GetPos()[1], 0.0f);
  sim->SetTerrainMesh(nullptr);
}

// [SECTION] Line sensors

struct SensorCase {
  const char* name;
  std::function<void(PhysicsLayer&, neRigidBody* self)> scene;  // builds the world around the body
  neV3 bodyPos;
  float turnAboutX;
  float depth;
  neV3 normal;
  neV3 point;
};

// The using declarations make the protected helpers public, so that the scene lambdas can call
// them on a fixture they receive by reference. The casts in those lambdas hold because the running
// test object derives from this class.
class SensorTest : public PhysicsLayer {
 public:
  using PhysicsLayer::Box;
  using PhysicsLayer::FlatTerrain;
  using PhysicsLayer::Sphere;
  using PhysicsLayer::Terrain;
};

// The line starts 0.25 below the body's centre and is 1 long. With the centre at 0.5 it starts at
// 0.25, meets the ground after 0.25 and reports 0.75. With the centre at 1.75 it starts at 1.5 and
// ends at 0.5, short of the ground, so it reports 0.
TEST_F(SensorTest, ALineSensorReportsTheClosestHitAndIgnoresItsOwnBody) {
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
  auto flat = [](PhysicsLayer& t, neRigidBody*) { static_cast<SensorTest&>(t).FlatTerrain(); };
  auto flatReversed = [](PhysicsLayer& t, neRigidBody*) { static_cast<SensorTest&>(t).FlatTerrain(true); };
  // A plane through the origin rising toward -x at 30 degrees: y = -x tan 30.
  auto slope = [=](PhysicsLayer& t, neRigidBody*) {
    // 50 * tan 30 is about 28.87, the height of the edge at x = -50. The upward normal of this
    // plane is (sin 30, cos 30, 0), which is the value in the table.
    const float h = 50 * s30 / c30;
    static_cast<SensorTest&>(t).Terrain({V(-50, h, -50), V(50, -h, -50), V(50, -h, 50), V(-50, h, 50)},
                                        {{{0, 1, 2}, 0, 0, 0}, {{0, 2, 3}, 0, 0, 0}});
  };
  auto boxBelow = [](PhysicsLayer& t, neRigidBody*) {
    auto& s = static_cast<SensorTest&>(t);
    s.FlatTerrain();
    // The line starts at 1.25 and meets this face after 0.25, giving 0.75. The ground is 1.25 away
    // and out of reach, so the hit can only be the box.
    s.Box(V(2, 1, 2), 10, V(0, 0.5f, 0), kStreetObject)->GravityEnable(false);  // top face at y = 1
  };
  auto sphereBelow = [](PhysicsLayer& t, neRigidBody*) {
    auto& s = static_cast<SensorTest&>(t);
    s.FlatTerrain();
    // The top of the sphere is at y = 1, right across the line, and yet the expected depth is 0: a
    // line sensor does not see the spheres of other bodies. The ground is 1.25 from the start and
    // cannot stand in for a hit.
    s.Sphere(1, 10, V(0, 0.5f, 0))->GravityEnable(false);
  };
  // The car's own layout: a box around the start of the line and a corner sphere on the line.
  auto ownCarShapes = [](PhysicsLayer& t, neRigidBody* self) {
    static_cast<SensorTest&>(t).FlatTerrain();
    neGeometry* box = self->AddGeometry();
    box->SetBoxSize(6.5f, 1.4f, 2.9f);
    neT3 boxAt;
    boxAt.SetIdentity();
    boxAt.pos = V(0, 0.05f, 0);
    box->SetTransform(boxAt);
    neGeometry* corner = self->AddGeometry();
    corner->SetSphereDiameter(0.4f);
    neT3 cornerAt;
    cornerAt.SetIdentity();
    cornerAt.pos = V(0, -0.65f, 0);
    corner->SetTransform(cornerAt);
    self->UpdateBoundingInfo();
  };
  // The line starts at 0.75, so the ground gives 1 - 0.75 = 0.25. Taking the top of the body's own
  // box at 0.2 for a hit would give 0.45.
  auto ownBoxUnderTheLine = [](PhysicsLayer& t, neRigidBody* self) {
    static_cast<SensorTest&>(t).FlatTerrain();
    neGeometry* skid = self->AddGeometry();
    skid->SetBoxSize(1, 0.2f, 1);
    neT3 at;
    at.SetIdentity();
    at.pos = V(0, -0.9f, 0);  // spans y 0.0..0.2 of the world, under the start of the line
    skid->SetTransform(at);
    self->UpdateBoundingInfo();
  };
  // A wall 1.0 from the start of the line toward -z.
  auto wallAtMinusZ = [](PhysicsLayer& t, neRigidBody*) {
    // The box is 1 thick around z = -1.5, so its near face is at z = -1. The quarter turn about x
    // carries the line from -y to -z, starting at z = -0.25. It meets the face after 0.75 and
    // reports 0.25.
    static_cast<SensorTest&>(t).Box(V(4, 4, 1), 10, V(0, 4.75f, -1.5f))->GravityEnable(false);
  };
  const SensorCase cases[] = {
      {"ground 0.25 below", flat, V(0, 0.5f, 0), 0, 0.75f, V(0, 1, 0), V(0, 0, 0)},
      {"ground 1.5 below", flat, V(0, 1.75f, 0), 0, 0.0f, V(0, 0, 0), V(0, 0, 0)},
      {"ground 0.01 below", flat, V(3, 0.26f, 2), 0, 0.99f, V(0, 1, 0), V(3, 0, 2)},
      {"other winding", flatReversed, V(0, 0.5f, 0), 0, 0.75f, V(0, 1, 0), V(0, 0, 0)},
      {"30 degree slope", slope, V(0, 0.5f, 0), 0, 0.75f, V(s30, c30, 0), V(0, 0, 0)},
      {"another body's box", boxBelow, V(0, 1.5f, 0), 0, 0.75f, V(0, 1, 0), V(0, 1, 0)},
      {"another body's sphere", sphereBelow, V(0, 1.5f, 0), 0, 0.0f, V(0, 0, 0), V(0, 0, 0)},
      {"own box and corner sphere", ownCarShapes, V(0, 0.85f, 0), 0, 0.4f, V(0, 1, 0), V(0, 0, 0)},
      {"own box under the line", ownBoxUnderTheLine, V(0, 1.0f, 0), 0, 0.25f, V(0, 1, 0), V(0, 0, 0)},
      {"turned 90 degrees about x", wallAtMinusZ, V(0, 5, 0), 1.5707964f, 0.25f, V(0, 0, 1), V(0, 5, -1)},
  };
  for (const SensorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    neRigidBody* b = sim->CreateRigidBody();
    b->GravityEnable(false);
    c.scene(*this, b);
    neSensor* sensor = b->AddSensor();
    // Start and direction are given in the body's frame, so they follow the rotation and position
    // set below.
    sensor->SetLineSensor(V(0, -0.25f, 0), V(0, -1, 0));
    neM3 turn;
    turn.RotateXYZ(V(c.turnAboutX, 0, 0));
    b->SetRotation(turn);
    b->SetPos(c.bodyPos);
    // No cast can yield -1, so a callback that did not run fails even the rows that expect 0.
    float depth = -1;
    neV3 normal{}, point{};
    LambdaController controller;
    // The values are read inside the callback of the very first sub-step. That they are already
    // valid there shows that sensors are cast before controllers run, which code steering by its
    // sensors depends on.
    controller.run = [&](neRigidBodyController*, f32) {
      depth = sensor->GetDetectDepth();
      normal = sensor->GetDetectNormal();
      point = sensor->GetDetectContactPoint();
    };
    b->AddController(&controller, 0);
    // One tiny sub-step is enough for a cast and leaves the weightless body where it was put.
    sim->Advance(1e-4f, 1);
    EXPECT_NEAR(depth, c.depth, 1e-4f);
    if (c.depth > 0) {
      ExpectV3Near(normal, c.normal, 1e-4f);
      ExpectV3Near(point, c.point, 1e-4f);
    }
  }
}

// The sensor keeps the terrain near its line between casts: wherever the body goes, a jump as much
// as a creep, and whatever terrain replaces the old one, it must still see the ground under it.
TEST_F(SensorTest, AMovingSensorAlwaysSeesTheGroundUnderItAndANewTerrainAtOnce) {
  // Ground at y = 0 for x below 0 and a kerb at y = 0.3 from x = 0 on, in strips 0.5 wide.
  std::vector<neV3> vertices;
  std::vector<neTriangle> triangles;
  for (int i = 0; i < 40; ++i) {
    const float x0 = -10.0f + 0.5f * static_cast<float>(i), x1 = x0 + 0.5f;
    // A body at y = 1 starts its line at 0.75. Over the low part it reports 1 - 0.75 = 0.25, over
    // the kerb 1 - 0.45 = 0.55.
    const float y = x0 < 0 ? 0.0f : 0.3f;
    const s32 v = static_cast<s32>(vertices.size());
    // Each strip gets four vertices of its own, so the two heights meet at x = 0 in a clean jump,
    // not a ramp.
    for (const neV3& p : {V(x0, y, -5), V(x1, y, -5), V(x1, y, 5), V(x0, y, 5)}) vertices.push_back(p);
    triangles.push_back({{v, v + 1, v + 2}, kDefault, 0, 0});
    triangles.push_back({{v, v + 2, v + 3}, kDefault, 0, 0});
  }
  Terrain(vertices, triangles);
  neRigidBody* b = sim->CreateRigidBody();
  b->GravityEnable(false);
  neSensor* sensor = b->AddSensor();
  sensor->SetLineSensor(V(0, -0.25f, 0), V(0, -1, 0));
  // A position takes effect on the sensor only with the next cast, hence the tiny advance before
  // reading.
  auto depthAt = [&](neV3 at) {
    b->SetPos(at);
    sim->Advance(1e-4f, 1);
    return sensor->GetDetectDepth();
  };
  // 0.13 does not divide the strip width of 0.5, so the probes fall at changing places within the
  // strips.
  for (float x = -9.7f; x < 9.7f; x += 0.13f) {
    SCOPED_TRACE(x);
    ASSERT_NEAR(depthAt(V(x, 1.0f, 0)), x < 0 ? 0.25f : 0.55f, 1e-4f);
  }
  EXPECT_NEAR(depthAt(V(-9.7f, 1.0f, 4.0f)), 0.25f, 1e-4f);  // a jump back
  // The strips end at z = 5, so there is nothing below z = 6. The stretch of terrain kept from the
  // previous cast must not answer here.
  EXPECT_EQ(depthAt(V(-9.7f, 1.0f, 6.0f)), 0.0f);             // off the edge
  EXPECT_NEAR(depthAt(V(-9.7f, 0.8f, 0)), 0.45f, 1e-4f);

  // Replaced under the standing body by a wide flat ground at y = 0.5.
  Terrain({V(-50, 0.5f, -50), V(50, 0.5f, -50), V(50, 0.5f, 50), V(-50, 0.5f, 50)},
          {{{0, 1, 2}, kDefault, 0, 0}, {{0, 2, 3}, kDefault, 0, 0}});
  EXPECT_NEAR(sensor->GetDetectDepth(), 0.45f, 1e-4f);  // the last cast until the next advance
  // The line starts at 0.55 and the new ground is at 0.5, so the distance is 0.05. The body has
  // not moved, so only the change of terrain can make the sensor search again.
  EXPECT_NEAR(depthAt(V(-9.7f, 0.8f, 0)), 0.95f, 1e-4f);
  EXPECT_NEAR(depthAt(V(30, 0.8f, 30)), 0.95f, 1e-4f);  // ground now where there was none
  // An empty mesh removes the ground, including what the sensor had kept of it.
  Terrain({}, {});
  EXPECT_EQ(depthAt(V(30, 0.8f, 30)), 0.0f);
}

// [SECTION] Controllers

TEST_F(PhysicsLayer, AControllerForceMovesABodyAndItsCallbackRunsOncePerSubStep) {
  // Times of zero and below must be a complete no-op: no callback, no movement.
  for (float time : {1.0f, 0.0f, -1.0f}) {
    SCOPED_TRACE(time);
    TearDown();
    SetUp();
    sim->SetCollisionCallback(RecordCollision);
    neRigidBody* b = sim->CreateRigidBody();
    b->SetInertiaTensor(V(1.5f, 1.5f, 1.5f));
    b->SetMass(2);
    b->GravityEnable(false);
    std::vector<f32> steps;
    LambdaController controller;
    controller.run = [&](neRigidBodyController* c, f32 timeStep) {
      EXPECT_EQ(c->GetRigidBody(), b);
      // Force and torque are set in the first sub-step only, to show that they stay in effect
      // until they are changed.
      if (steps.empty()) {
        c->SetControllerForce(V(4, 0, 0));
        c->SetControllerTorque(V(0, 3, 0));
      }
      steps.push_back(timeStep);
    };
    b->AddController(&controller, 0);
    sim->Advance(time, 4);
    if (time > 0) {
      EXPECT_EQ(steps, (std::vector<f32>{0.25f, 0.25f, 0.25f, 0.25f}));
      // Force 4 on mass 2 accelerates by 2, so the speed after one second is 2. Torque 3 on
      // inertia 1.5 gives the same figure for the spin.
      EXPECT_NEAR(b->GetVelocity()[0], 2.0f, 1e-4f);  // the force persisted through all four
      EXPECT_NEAR(b->GetAngularVelocity()[1], 2.0f, 1e-4f);
      EXPECT_GT(b->GetPos()[0], 1.0f);
      // The limits allow for sub-steps that update the speed before the position: (0.5 + 1 + 1.5 +
      // 2) * 0.25 = 1.25, where the exact path would be 1.
      EXPECT_LT(b->GetPos()[0], 1.26f);
    } else {
      EXPECT_TRUE(steps.empty());
      ExpectV3Near(b->GetPos(), V(0, 0, 0), 0);
      ExpectV3Near(b->GetVelocity(), V(0, 0, 0), 0);
    }
    EXPECT_TRUE(g_collisions.empty());
  }
}

TEST_F(PhysicsLayer, AControllerWithAPeriodRunsEveryPeriodPlusOneSubSteps) {
  neRigidBody* b = sim->CreateRigidBody();
  b->GravityEnable(false);
  int calls = 0;
  LambdaController controller;
  controller.run = [&](neRigidBodyController*, f32) { ++calls; };
  b->AddController(&controller, 2);
  sim->Advance(0.09f, 9);
  // Nine sub-steps with period 2 mean one call in every three, so three calls. A period of 0
  // therefore means every sub-step.
  EXPECT_EQ(calls, 3);
}

// [SECTION] Collision callbacks

// A car-like body on four corner spheres with a street-object box resting on its roof.
class CollisionTest : public PhysicsLayer {
 protected:
  neRigidBody* CarLikeBody(neV3 pos) {
    neRigidBody* car = sim->CreateRigidBody();
    neGeometry* box = car->AddGeometry();
    box->SetBoxSize(6.5f, 1.4f, 2.9f);
    neT3 at;
    at.SetIdentity();
    // The box spans -0.65 to 0.75 in the body's frame. The spheres reach down to -0.85, so the car
    // stands on its corners with its centre at 0.85 and the box stays 0.2 above the ground.
    at.pos = V(0, 0.05f, 0);
    box->SetTransform(at);
    box->SetMaterialIndex(kCarBody);
    for (float x : {2.0f, -2.0f})
      for (float z : {1.25f, -1.25f}) {
        neGeometry* corner = car->AddGeometry();
        corner->SetSphereDiameter(0.4f);
        // Only the position changes from corner to corner; the rotation stays the identity set
        // above.
        at.pos = V(x, -0.65f, z);
        corner->SetTransform(at);
        corner->SetMaterialIndex(kCarCorner);
      }
    car->UpdateBoundingInfo();
    car->SetInertiaTensor(neBoxInertiaTensor(4.875f, 1.125f, 2.175f, 100));
    car->SetMass(100);
    car->SetPos(pos);
    return car;
  }
};

// Four corner spheres touch the ground at once, yet one callback per sub-step is expected for the
// car and the terrain together. The load starts in contact: the roof is at 0.85 + 0.75 = 1.6, and
// half its height on top of that is 2.1.
TEST_F(CollisionTest, OneCallbackPerTouchingPairPerSubStepWithTheTouchingChildsMaterials) {
  for (bool carEntersLast : {false, true}) {
    SCOPED_TRACE(carEntersLast ? "car entered the world after the load" : "car entered first");
    TearDown();
    SetUp();
    FlatTerrain();
    neRigidBody* car = CarLikeBody(V(0, 0.85f, 0));
    // Varies the order in which the bodies enter the world. Which of them is reported as bodyA
    // must depend on the order of creation alone.
    if (carEntersLast) car->Active(false);
    neRigidBody* load = Box(V(1, 1, 1), 5, V(0, 2.1f, 0), kStreetObject);
    if (carEntersLast) {
      load->GravityEnable(false);
      sim->Advance(0.001f, 1);  // the load enters the world alone
      load->GravityEnable(true);
      car->Active(true);
    }
    // Index -1 stands for the terrain and 0 is the group these bodies are in. Without the callback
    // response the contacts would be resolved silently and nothing would be recorded.
    sim->GetCollisionTable()->Set(0, -1, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
    sim->GetCollisionTable()->Set(0, 0, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
    sim->SetCollisionCallback(RecordCollision);
    Run(1.0f);  // settle
    for (int subStep = 0; subStep < 8; ++subStep) {
      g_collisions.clear();
      // A single sub-step, as long as those in Run, so that the counts below are per sub-step.
      sim->Advance(0.00625f, 1);
      int withTerrain = 0, withLoad = 0;
      for (const neCollisionInfo& info : g_collisions) {
        ASSERT_EQ(info.bodyA, reinterpret_cast<neByte*>(car));  // the car was created first
        if (info.typeB == NE_TERRAIN) {
          ++withTerrain;
          EXPECT_EQ(info.bodyB, nullptr);
          EXPECT_EQ(info.geometryB, nullptr);
          EXPECT_EQ(info.materialIdA, kCarCorner);
          EXPECT_EQ(info.materialIdB, kDefault);
        } else {
          ++withLoad;
          EXPECT_EQ(info.bodyB, reinterpret_cast<neByte*>(load));
          EXPECT_EQ(info.materialIdA, kCarBody);
          EXPECT_EQ(info.materialIdB, kStreetObject);
          EXPECT_NE(info.geometryA, nullptr);
          EXPECT_NEAR(info.bodyContactPointA[1], 0.75f, 0.05f);  // on the roof, in the car's frame
        }
      }
      EXPECT_EQ(withTerrain, 1);
      EXPECT_EQ(withLoad, 1);
      ASSERT_EQ(g_collisions.size(), 2u);
      EXPECT_EQ(g_collisions.back().typeB, NE_TERRAIN);  // terrain contacts come last
    }
    EXPECT_NEAR(car->GetPos()[1], 0.85f, 0.02f);
    EXPECT_NEAR(load->GetPos()[1], 2.1f, 0.02f);
  }
}

// A pair whose bodies stand still keeps its contact from one sub-step to the next without a new
// search; once either body moves it is searched again, so a contact neither outlives a move nor
// is missed after one.
TEST_F(CollisionTest, AStillPairKeepsItsContactAndAMovedOneIsSearchedAgain) {
  FlatTerrain();
  sim->GetCollisionTable()->Set(0, -1, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
  sim->GetCollisionTable()->Set(0, 0, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
  sim->SetCollisionCallback(RecordCollision);
  // A weightless post standing on the ground at a slant heading, a weightless block on its top.
  neRigidBody* post = Box(V(0.25f, 5, 0.25f), 8, V(3, 2.5f, 0), kStreetObject);
  neRigidBody* block = Box(V(1, 1, 1), 8, V(3, 5.5f, 0), kStreetObject);
  neM3 slant;
  slant.RotateXYZ(V(0, 0.37f, 0));
  post->SetRotation(slant);
  post->GravityEnable(false);
  block->GravityEnable(false);
  Run(0.5f);
  // Counts either the contacts with the terrain or those between the two bodies, depending on the
  // flag.
  auto contacts = [&](bool withTerrain) {
    int n = 0;
    for (const neCollisionInfo& info : g_collisions) n += (info.typeB == NE_TERRAIN) == withTerrain;
    return n;
  };
  // The moves are relative and add up from row to row. After both are lifted by 1 and the block by
  // 1 more, the row that puts them down needs -1 for the post but -2 for the block. A count of 4
  // means one callback in each of the four sub-steps.
  struct Step {
    const char* name;
    neV3 postMove, blockMove;
    int terrain, block;  // callbacks over one advance of four sub-steps
  } steps[] = {
      {"standing still", V(0, 0, 0), V(0, 0, 0), 4, 4},
      {"both lifted together", V(0, 1, 0), V(0, 1, 0), 0, 4},
      {"the block lifted off", V(0, 0, 0), V(0, 1, 0), 0, 0},
      {"both put back down", V(0, -1, 0), V(0, -2, 0), 4, 4},
      {"standing still again", V(0, 0, 0), V(0, 0, 0), 4, 4},
      {"the block taken far off", V(0, 0, 0), V(40, 0, 0), 4, 0},
      {"left there a while", V(0, 0, 0), V(0, 0, 0), 4, 0},
      {"and put back on top", V(0, 0, 0), V(-40, 0, 0), 4, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Lets the pair rest apart for a second first, so that the next row tests a return after a
    // long separation and not just after one advance.
    if (std::strcmp(s.name, "left there a while") == 0) Run(1.0f);
    post->SetPos(post->GetPos() + s.postMove);
    block->SetPos(block->GetPos() + s.blockMove);
    const neV3 postAt = post->GetPos();
    // Run above also records collisions, so the list is emptied only now, right before the
    // measured advance.
    g_collisions.clear();
    sim->Advance(0.025f, 4);
    EXPECT_EQ(contacts(true), s.terrain);
    EXPECT_EQ(contacts(false), s.block);
    if (s.terrain == 4) {
      EXPECT_NEAR(g_collisions.back().worldContactPointB[1], 0.0f, 0.05f);
    }
    ExpectV3Near(post->GetPos(), postAt, 1e-4f);  // nothing drifts
    EXPECT_LT(post->GetVelocity().Length(), 1e-3f);
  }
  // Knocked after standing still so long: it falls over onto the ground, not through it.
  block->Active(false);
  post->GravityEnable(true);
  post->SetAngularMomentum(V(0, 0, 300));
  Run(5.0f);
  EXPECT_LT(std::fabs(post->GetRotationM3()[1][1]), 0.1f);
  // Lying on its side, the post has its centre at half its thickness, 0.25 / 2 = 0.125. Its own up
  // axis is then horizontal, which makes the [1][1] entry of the rotation nearly zero.
  EXPECT_NEAR(post->GetPos()[1], 0.125f, 0.03f);
}

TEST_F(CollisionTest, TheImpactVelocityIsTheOneBeforeTheResponse) {
  // Heights a little apart put the last sub-step before the impact at every distance from the
  // ground, also within reach of the solver's early stop.
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    TearDown();
    SetUp();
    FlatTerrain();
    sim->GetCollisionTable()->Set(0, -1, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
    sim->SetCollisionCallback(RecordCollision);
    // A fall of v * v / (2g) gives the speed v: for 5 that is 25 / 19.62, about 1.27 above the
    // resting height of 0.5. The extra 0.003 per round hardly changes the speed but shifts where
    // the last sub-step before the impact ends.
    neRigidBody* box = Box(V(1, 1, 1), 10, V(0, 0.5f + 25.0f / (2 * 9.81f) + 0.003f * i, 0));  // lands at about 5
    while (g_collisions.empty() && box->GetPos()[1] > 0) sim->Advance(0.025f, 4);
    ASSERT_FALSE(g_collisions.empty());
    EXPECT_NEAR(g_collisions.front().relativeVelocity.Length(), 5.0f, 0.5f);
    // Still directed downward at full speed. A value taken after the response would be small or
    // point up.
    EXPECT_LT(g_collisions.front().relativeVelocity[1], 0);
  }
}

TEST_F(CollisionTest, TheTableDecidesImpulsesAndCallbacks) {
  for (auto response :
       {neCollisionTable::RESPONSE_IMPULSE, neCollisionTable::RESPONSE_IGNORE, neCollisionTable::RESPONSE_CALLBACK}) {
    SCOPED_TRACE(response);
    TearDown();
    SetUp();
    FlatTerrain();
    sim->GetCollisionTable()->Set(0, -1, response);
    // The table is symmetric: what is set for (0, -1) is also read as (-1, 0).
    EXPECT_EQ(sim->GetCollisionTable()->Get(-1, 0), response);
    sim->SetCollisionCallback(RecordCollision);
    neRigidBody* box = Box(V(1, 1, 1), 10, V(0, 2, 0));
    Run(1.5f);
    if (response == neCollisionTable::RESPONSE_IMPULSE) {
      EXPECT_NEAR(box->GetPos()[1], 0.5f, 0.02f);
      EXPECT_TRUE(g_collisions.empty());
    } else {
      EXPECT_LT(box->GetPos()[1], 0.0f);  // no impulse: through the ground
      // Impulse and callback are independent: RESPONSE_CALLBACK reports the contact although the
      // body passes through, and RESPONSE_IMPULSE stops it without a report.
      EXPECT_EQ(g_collisions.empty(), response == neCollisionTable::RESPONSE_IGNORE);
    }
  }
}

// [SECTION] Activation

TEST_F(PhysicsLayer, AnInactiveBodyGetsNoContactsNoSensorHitsAndKeepsWhatWasSet) {
  FlatTerrain();
  sim->GetCollisionTable()->Set(0, -1, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
  sim->GetCollisionTable()->Set(0, 0, neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
  sim->SetCollisionCallback(RecordCollision);

  // Created before the blocker, so that in a contact between the two the blocker is bodyB. The
  // check at the end of the test relies on this.
  neRigidBody* falling = Box(V(1, 1, 1), 10, V(0, 6, 0));
  neSensor* sensor = falling->AddSensor();
  sensor->SetLineSensor(V(0, -0.25f, 0), V(0, -1, 0));
  neRigidBody* blocker = Box(V(4, 1, 4), 1000, V(0, 2, 0));
  blocker->GravityEnable(false);
  int blockerCalls = 0;
  LambdaController controller;
  controller.run = [&](neRigidBodyController*, f32) { ++blockerCalls; };
  blocker->AddController(&controller, 0);
  // Take it out, then set its state as a LAN client would.
  blocker->Active(false);
  // A second call in the same state must do no harm; the same is tried below for switching on.
  blocker->Active(false);
  neM3 turn;
  turn.RotateXYZ(V(0, 0.5f, 0));
  blocker->SetRotation(turn);
  blocker->SetPos(V(0, 2, 0));
  blocker->SetVelocity(V(1, 2, 3));
  blocker->SetAngularMomentum(V(0, 0, 0));
  // Its sensor must pass through the blocker's box while the body above it falls past.
  float sensorDepthAtBlocker = -1;
  LambdaController watcher;
  watcher.run = [&](neRigidBodyController*, f32) {
    const float y = falling->GetPos()[1];
    // In this range the line crosses the blocker's place, whose top is at 2.5: at a height of 3.7
    // it runs from 3.45 to 2.45. The ground is at least 2.35 away and out of reach, so any depth
    // above 0 would come from the inactive box.
    if (y > 2.6f && y < 3.7f) sensorDepthAtBlocker = std::max(sensorDepthAtBlocker, sensor->GetDetectDepth());
  };
  falling->AddController(&watcher, 0);

  Run(2.0f);
  EXPECT_NEAR(falling->GetPos()[1], 0.5f, 0.02f);  // through the blocker's place onto the ground
  EXPECT_EQ(sensorDepthAtBlocker, 0.0f);
  for (const neCollisionInfo& info : g_collisions) {
    EXPECT_NE(info.bodyA, reinterpret_cast<neByte*>(blocker));
    EXPECT_NE(info.bodyB, reinterpret_cast<neByte*>(blocker));
  }
  EXPECT_EQ(blockerCalls, 0);
  EXPECT_FALSE(blocker->Active());
  // The tolerance is 0 because an inactive body must not be moved at all, not even by the velocity
  // it was given.
  ExpectV3Near(blocker->GetPos(), V(0, 2, 0), 0);
  ExpectV3Near(blocker->GetVelocity(), V(1, 2, 3), 0);
  ExpectV3Near(blocker->GetRotationM3()[0], turn[0], 1e-6f);

  // Switching on and off again before a step changes nothing; on for good, it collides again.
  blocker->Active(true);
  blocker->Active(false);
  sim->Advance(0.025f, 4);
  EXPECT_EQ(blockerCalls, 0);
  // The blocker has no gravity but would move off at the stored (1, 2, 3) as soon as it is active
  // again.
  blocker->SetVelocity(V(0, 0, 0));
  blocker->Active(true);
  blocker->Active(true);
  falling->SetPos(V(0, 4, 0));
  falling->SetVelocity(V(0, 0, 0));
  g_collisions.clear();
  Run(1.0f);
  EXPECT_TRUE(blocker->Active());
  EXPECT_GT(blockerCalls, 0);
  // The top at 2.5 plus half the box gives 3. The tolerance is wide because the blocker itself is
  // free to yield under the load.
  EXPECT_NEAR(falling->GetPos()[1], 3.0f, 0.15f);  // on the weightless blocker's top face
  bool namesBlocker = false;
  for (const neCollisionInfo& info : g_collisions)
    namesBlocker = namesBlocker || info.bodyB == reinterpret_cast<neByte*>(blocker);
  EXPECT_TRUE(namesBlocker);
}

// [SECTION] Layouts, math and mass

TEST_F(PhysicsLayer, TransformBytesFormAColumnMajorMatrix) {
  neRigidBody* b = sim->CreateRigidBody();
  neM3 r;
  r.RotateXYZ(V(0.3f, -1.1f, 0.7f));
  b->SetRotation(r);
  b->SetPos(V(7, 8, 9));
  const neT3 t = b->GetTransform();
  float m[16];
  static_assert(sizeof(t) == sizeof(m));
  std::memcpy(m, &t, sizeof(m));
  for (int c = 0; c < 3; ++c) {
    for (int row = 0; row < 3; ++row) EXPECT_NEAR(m[4 * c + row], r[c][row], 1e-6f);
    EXPECT_EQ(m[4 * c + 3], 0.0f);
  }
  EXPECT_EQ(m[12], 7.0f);
  EXPECT_EQ(m[13], 8.0f);
  EXPECT_EQ(m[14], 9.0f);
  EXPECT_EQ(m[15], 1.0f);
  EXPECT_EQ(b->GetRotationM3()[0][3], 0.0f);
  static_assert(sizeof(neV3) == 16 && sizeof(neM3) == 48);
}

// All three axes get mass * longest * longest / 1.5, whatever the other sides are. For 4.875 and
// mass 100 that is 23.765625 * 100 / 1.5 = 1584.375.
TEST(PhysicsMath, BoxInertiaIsTheLongestSideRule) {
  struct Case {
    neV3 size;
    float mass, expected;
  } cases[] = {
      {V(4.875f, 1.125f, 2.175f), 100, 1584.375f},
      {V(7.6f, 3.2f, 2.9f), 200, 7701.33f},
      {V(9.5f, 3.9f, 2.9f), 200, 12033.33f},
      {V(2.4f, 1.7f, 1.7f), 8, 30.72f},
  };
  for (const Case& c : cases) {
    const neV3 i = neBoxInertiaTensor(c.size, c.mass);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(i[axis], c.expected, 0.01f);
  }
}

TEST_F(PhysicsLayer, RotationAndAngularMomentumRoundTrip) {
  neRigidBody* b = sim->CreateRigidBody();
  neM3 r;
  r.RotateXYZ(V(0.4f, 1.2f, -0.3f));
  b->SetRotation(r);
  const neM3 back = b->GetRotationM3();
  for (int c = 0; c < 3; ++c) ExpectV3Near(back[c], r[c], 1e-6f);

  b->SetInertiaTensor(V(2, 5, 11));  // anisotropic, on a turned body
  // With unequal moments on a turned body, momentum and spin point in different directions, so a
  // mix-up of body and world axes on the way in or out would show.
  const neV3 l = V(3, -4, 7);
  b->SetAngularMomentum(l);
  ExpectV3Near(b->GetAngularMomentum(), l, 1e-4f);

  b->SetInertiaTensor(V(1584.375f, 1584.375f, 1584.375f));
  b->SetAngularMomentum(V(800, 0, 0));
  // With equal moments the rotation drops out and the spin is simply momentum over inertia, about
  // 0.505.
  ExpectV3Near(b->GetAngularVelocity(), V(800 / 1584.375f, 0, 0), 1e-6f);

  // Refused values leave the body as it was.
  b->SetMass(0);
  b->SetMass(-3);
  // 1.0 is the mass of a body for which none has been set.
  EXPECT_EQ(b->GetMass(), 1.0f);
  b->SetPos(V(std::numeric_limits<float>::infinity(), 0, 0));
  ExpectV3Near(b->GetPos(), V(0, 0, 0), 0);
}

TEST(PhysicsSimulator, OnlyOneSimulatorAtATime) {
  neSimulator* first = neSimulator::CreateSimulator(neSimulatorSizeInfo{});
  ASSERT_NE(first, nullptr);
#ifdef NDEBUG
  // Checked only where NDEBUG is defined; there a second request while the first simulator lives
  // yields null.
  EXPECT_EQ(neSimulator::CreateSimulator(neSimulatorSizeInfo{}), nullptr);
#endif
  EXPECT_FALSE(first->SetMaterial(256, 1, 1));
  EXPECT_FALSE(first->SetMaterial(-1, 1, 1));
  f32 friction = 0, restitution = 0;
  // A material that was not set still reads successfully and has default values.
  EXPECT_TRUE(first->GetMaterial(9, friction, restitution));
  EXPECT_EQ(friction, 0.5f);
  EXPECT_EQ(restitution, 0.4f);
  neSimulator::DestroySimulator(first);
  // Destroying the first one frees the place for another, which the fixture relies on between its
  // cases.
  neSimulator* second = neSimulator::CreateSimulator(neSimulatorSizeInfo{});
  EXPECT_NE(second, nullptr);
  neSimulator::DestroySimulator(second);
}

}  // namespace
