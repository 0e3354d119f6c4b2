// The records behind the physics layer's public types. Only physics/*.cpp include this: it is the
// one place where the layer's types meet Bullet's.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/physics.h"

struct SimulatorRecord;

// The terrain triangles around one line sensor: those near the region it last swept, so that its
// next casts test a few triangles instead of walking the terrain's tree.
struct SensorTriangles {
  struct Triangle {
    btVector3 corner[3];
    btVector3 low, high;  // bounds
    int index;            // among the terrain's kept triangles
  };
  u32 terrainStamp = 0;  // the terrain they were taken from; 0 for none
  btVector3 low{0, 0, 0}, high{0, 0, 0};
  std::vector<Triangle> triangles;
};

struct BodyRecord : neRigidBody {
  SimulatorRecord* simulator = nullptr;
  u32 creation = 0;  // creation number: the order of bodies everywhere

  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::vector<neGeometry*> childGeometry;  // compound child index -> geometry
  bool direct = false;                     // one geometry at the body origin: its shape is the body's, with no compound
  std::unique_ptr<btRigidBody> body;

  std::vector<std::unique_ptr<neGeometry>> geometries;
  std::vector<std::unique_ptr<neSensor>> sensors;
  std::vector<SensorTriangles> sensorTriangles;  // per sensor
  std::size_t sensorCursor = 0;
  std::vector<std::unique_ptr<neRigidBodyController>> controllers;

  f32 mass = 1.0f;
  neV3 inertia = neV3::Make(1, 1, 1);
  f32 sleepingParameter = 0.2f;
  std::uintptr_t userData = 0;
  s32 collisionId = 0;

  // The logical state; Bullet membership follows it at the start of the next Advance.
  bool active = true;
  bool gravity = true;
  bool inWorld = false;
  bool cycled = false;  // switched off and on again since the last sync: re-enter
  bool queued = false;  // in the simulator's list of pending membership changes

  // The pose its bounding box was last made for; false when the box must be made anew.
  btTransform boundsPose = btTransform::getIdentity();
  bool boundsCurrent = false;

  // Contacts of a body that stays within a hair's breadth of its anchor pose need no new search;
  // a body that leaves it takes its current pose as the new anchor, and all its pairs are searched.
  btTransform anchorPose = btTransform::getIdentity();
  bool anchored = false;
  bool reanchored = true;  // in the coming search

  // Pose and velocities right before the current sub-step's Bullet step.
  btVector3 stepPosition{0, 0, 0};
  btVector3 stepVelocity{0, 0, 0};
  btVector3 stepAngularVelocity{0, 0, 0};
};

// The dispatcher that consults the game's collision table.
class TableDispatcher : public btCollisionDispatcher {
 public:
  TableDispatcher(btCollisionConfiguration* configuration, SimulatorRecord* simulator)
      : btCollisionDispatcher(configuration), simulator_(simulator) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;
  const SimulatorRecord& Simulator() const { return *simulator_; }

 private:
  SimulatorRecord* simulator_;
};

// Bullet's world, told that the bounding boxes are current when a step starts: Advance refreshes
// them for the sensors right before, and nothing moves in between.
class LayerWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void performDiscreteCollisionDetection() override {
    computeOverlappingPairs();
    if (btDispatcher* dispatcher = getDispatcher())
      dispatcher->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(),
                                            dispatcher);
  }
};

struct Material {
  f32 friction = 0.5f;
  f32 restitution = 0.4f;
};

struct SimulatorRecord : neSimulator {
  SimulatorRecord();
  ~SimulatorRecord();

  btDefaultCollisionConfiguration configuration;
  TableDispatcher dispatcher{&configuration, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LayerWorld world{&dispatcher, &broadphase, &solver, &configuration};

  btVector3 gravity{0, 0, 0};
  Material materials[256];
  neCollisionTable table;
  neCollisionCallback* callback = nullptr;
  bool inCallback = false;  // a controller or collision callback is running
  // Numbers of the current and the previous contact search (sub-step); 0 means none.
  int search = 0;
  int previousSearch = 0;

  std::vector<std::unique_ptr<BodyRecord>> bodies;  // creation order
  std::vector<BodyRecord*> worldBodies;             // bodies in the Bullet world, creation order
  std::vector<BodyRecord*> pending;                 // bodies whose membership may change

  // The terrain: the layer's own copy, which Bullet references.
  std::vector<btScalar> terrainVertices;  // x, y, z per vertex
  std::vector<int> terrainIndices;        // three per kept triangle
  std::vector<s32> terrainMaterials;      // per kept triangle
  std::unique_ptr<btTriangleIndexVertexArray> terrainArray;
  std::unique_ptr<btBvhTriangleMeshShape> terrainShape;
  std::unique_ptr<btRigidBody> terrainBody;
  u32 terrainStamp = 0;  // counts the terrains made; the current one's number while it exists

  void SyncWithBullet();
  void RemoveTerrain();
  // The bounding boxes of the bodies that moved or changed shape since theirs were made.
  void UpdateBounds();
  void CastSensors();
  void RunControllers(f32 subStep);
  void DispatchCollisions(f32 subStep);
  // Numbers the coming contact search and notes which bodies have left their anchor poses.
  void NoteSearchPoses();
};

struct neInternals {
  static BodyRecord& Of(neRigidBody* b) { return *static_cast<BodyRecord*>(b); }
  static const BodyRecord& Of(const neRigidBody* b) { return *static_cast<const BodyRecord*>(b); }
  static SimulatorRecord& Of(neSimulator* s) { return *static_cast<SimulatorRecord*>(s); }
  static const SimulatorRecord& Of(const neSimulator* s) { return *static_cast<const SimulatorRecord*>(s); }

  // The layer body behind a Bullet object; null for the terrain.
  static BodyRecord* BodyOf(const btCollisionObject* object) {
    return static_cast<BodyRecord*>(object->getUserPointer());
  }

  static bool IsBox(const neGeometry* g) { return g && g->shape_ == neGeometry::Shape::Box; }
  static std::unique_ptr<btCollisionShape> MakeShape(const neGeometry& g);

  static void ClearDetection(neSensor& s);
  static void SetDetection(neSensor& s, f32 depth, const neV3& normal, const neV3& point, neRigidBody* body,
                           s32 material);

  static neRigidBodyController* MakeController(neRigidBody* body, neRigidBodyControllerCallback* callback, s32 period);
  static void RunController(neRigidBodyController& c, f32 subStep);
};

// The compound children of a body: Bullet's box and sphere with slightly wider bounding boxes.
std::unique_ptr<btCollisionShape> MakeChildBox(const btVector3& halfExtents);
std::unique_ptr<btCollisionShape> MakeChildSphere(btScalar radius);

// Material of one side of a contact: the compound child's geometry, or the terrain triangle.
s32 ContactMaterial(const SimulatorRecord& sim, const btCollisionObject* object, int index);
// The one rule for combining the two materials of a contact.
void CombineMaterials(const Material& a, const Material& b, f32& friction, f32& restitution);

inline btVector3 ToBullet(const neV3& v) { return btVector3(v[0], v[1], v[2]); }
inline neV3 FromBullet(const btVector3& v) { return neV3::Make(v.x(), v.y(), v.z()); }
// btMatrix3x3 stores rows: Bullet element (r, c) is column c, row r of neM3.
inline btMatrix3x3 ToBullet(const neM3& m) {
  return btMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
}
inline neM3 FromBullet(const btMatrix3x3& m) {
  neM3 r;
  for (int c = 0; c < 3; ++c) r[c] = FromBullet(m.getColumn(c));
  return r;
}
inline bool IsFinite(f32 f) { return std::isfinite(f); }
inline bool IsFinite(const neV3& v) { return IsFinite(v[0]) && IsFinite(v[1]) && IsFinite(v[2]); }
