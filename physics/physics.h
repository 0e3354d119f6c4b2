// The rigid-body layer the race runs on: a world of bodies made of boxes and spheres over a
// static triangle terrain, with line sensors for the wheels, per-body force controllers, a
// collision table and one collision callback per touching body pair and sub-step.
//
// One thread: every call is made by the thread that steps the world. Inside a controller callback
// or the collision callback only getters and SetControllerForce/SetControllerTorque may be called.
// Creating, activating and moving bodies between two Advance calls takes effect in the next one.
// No call throws; a refused call returns null or false and changes nothing.
#pragma once

#include <cstdint>

#include "physics/ne_math.h"

class neAllocatorAbstract;  // accepted for the familiar signature; must be null
class neGeometry;
class neRigidBody;
class neRigidBodyController;
struct neInternals;  // the layer's own access to the records below

enum neBodyType : s32 { NE_TERRAIN = 0, NE_RIGID_BODY = 1, NE_ANIMATED_BODY = 2 };

// Box inertia as the game's handling is tuned to it: the same value 2 max(w, h, d)^2 m / 3 on
// every axis, not the textbook box. Full extents.
neV3 neBoxInertiaTensor(f32 width, f32 height, f32 depth, f32 mass);
neV3 neBoxInertiaTensor(const neV3& boxSize, f32 mass);

// Capacity hints only: nothing is refused or dropped for exceeding them.
struct neSimulatorSizeInfo {
  s32 rigidBodiesCount = 50;
  s32 animatedBodiesCount = 50;
  s32 rigidParticleCount = 50;
  s32 controllersCount = 50;
  s32 overlappedPairsCount = 1225;
  s32 geometriesCount = 50;
  s32 constraintsCount = 100;
  s32 constraintSetsCount = 100;
  s32 constraintBufferSize = 2000;
  s32 sensorsCount = 100;
  s32 terrainNodesStartCount = 200;
  s32 terrainNodesGrowByCount = -1;
};

// Which pairs of collision ids collide, get impulses and reach the collision callback.
// Ids 0..63; -1 is the terrain. Symmetric.
class neCollisionTable {
 public:
  enum neReponseBitFlag : s32 {
    RESPONSE_IGNORE = 0,
    RESPONSE_IMPULSE = 1,
    RESPONSE_CALLBACK = 2,
    RESPONSE_IMPULSE_CALLBACK = 3,
  };
  static constexpr s32 NE_COLLISION_TABLE_MAX = 64;

  neCollisionTable();
  // Ids outside -1..63 are ignored.
  void Set(s32 collisionId1, s32 collisionId2, neReponseBitFlag response = RESPONSE_IMPULSE);
  // RESPONSE_IMPULSE for ids outside -1..63.
  neReponseBitFlag Get(s32 collisionId1, s32 collisionId2) const;

 private:
  static constexpr s32 kSlots = NE_COLLISION_TABLE_MAX + 1;  // the last slot is the terrain
  neReponseBitFlag table_[kSlots][kSlots];
};
using neReponseBitFlag = neCollisionTable::neReponseBitFlag;

struct neTriangle {
  enum : u32 { NE_TRI_TRIANGLE = 0, NE_TRI_HEIGHT_MAP = 1 };
  s32 indices[3];
  s32 materialID;
  u32 flag;
  u32 userData;
};

// The terrain as handed to neSimulator::SetTerrainMesh, which copies it.
struct neTriangleMesh {
  neV3* vertices = nullptr;
  s32 vertexCount = 0;
  neTriangle* triangles = nullptr;
  s32 triangleCount = 0;
};

// One contact of a touching body pair in one sub-step. For the terrain, B is the terrain: bodyB and
// geometryB are null and its points are in the world frame. For two bodies, A is the one created
// first.
struct neCollisionInfo {
  neByte* bodyA;
  neByte* bodyB;
  neBodyType typeA;
  neBodyType typeB;
  neGeometry* geometryA;
  neGeometry* geometryB;
  s32 materialIdA;
  s32 materialIdB;
  neV3 bodyContactPointA;
  neV3 bodyContactPointB;
  neV3 worldContactPointA;
  neV3 worldContactPointB;
  neV3 relativeVelocity;  // A's contact point minus B's, before the contact response
  neV3 collisionNormal;   // world normal on B, toward A
};
typedef void neCollisionCallback(neCollisionInfo& collisionInfo);

// A box or a sphere of a body, placed in the body frame. Takes effect at the body's next
// UpdateBoundingInfo.
class neGeometry {
 public:
  void SetBoxSize(f32 width, f32 height, f32 depth);  // full extents along body x, y, z
  void SetBoxSize(const neV3& boxSize);
  void SetSphereDiameter(f32 diameter);
  void SetTransform(neT3& transform);
  neT3 GetTransform() const { return transform_; }
  void SetMaterialIndex(s32 index) { material_ = index; }
  s32 GetMaterialIndex() const { return material_; }

 private:
  friend struct neInternals;
  enum class Shape { None, Box, Sphere };
  Shape shape_ = Shape::None;
  neV3 size_{};
  neT3 transform_ = IdentityTransform();
  s32 material_ = 0;

  static neT3 IdentityTransform() {
    neT3 t;
    t.SetIdentity();
    return t;
  }
};

// A line sensor: a ray from pos along lineVector, both in the body frame, cast at the start of
// every sub-step against the terrain and the boxes of other bodies in the world. Spheres and the
// sensor's own body are never hit.
class neSensor {
 public:
  void SetLineSensor(const neV3& pos, const neV3& lineVector);
  neV3 GetLinePos() const { return pos_; }
  neV3 GetLineVector() const { return line_; }
  // (1 - f) |lineVector| for the closest hit at fraction f of the line; 0 when nothing is hit.
  f32 GetDetectDepth() const { return depth_; }
  // World unit normal of the surface hit, facing the start of the line.
  neV3 GetDetectNormal() const { return normal_; }
  neV3 GetDetectContactPoint() const { return point_; }
  neRigidBody* GetDetectRigidBody() const { return body_; }  // null for the terrain
  s32 GetDetectMaterial() const { return material_; }

 private:
  friend struct neInternals;
  neV3 pos_{};
  neV3 line_{};
  f32 depth_ = 0;
  neV3 normal_{};
  neV3 point_{};
  neRigidBody* body_ = nullptr;
  s32 material_ = 0;
};

class neRigidBodyControllerCallback {
 public:
  virtual ~neRigidBodyControllerCallback() = default;
  // timeStep is the sub-step length.
  virtual void RigidBodyControllerCallback(neRigidBodyController* controller, f32 timeStep) = 0;
};

// A world-frame force through the centre of mass and a world-frame torque that a callback sets;
// both persist and apply in every sub-step until set again.
class neRigidBodyController {
 public:
  neRigidBody* GetRigidBody() const { return body_; }
  void SetControllerForce(const neV3& force) { force_ = force; }
  void SetControllerTorque(const neV3& torque) { torque_ = torque; }
  neV3 GetControllerForce() const { return force_; }
  neV3 GetControllerTorque() const { return torque_; }

 private:
  friend struct neInternals;
  neRigidBody* body_ = nullptr;
  neRigidBodyControllerCallback* callback_ = nullptr;
  s32 period_ = 0;
  s32 counter_ = 0;
  neV3 force_{};
  neV3 torque_{};
};

// A dynamic body. Its position is its centre of mass. Poses, velocities and setters stay usable
// while the body is inactive (out of the simulation).
class neRigidBody {
 public:
  neRigidBody(const neRigidBody&) = delete;
  neRigidBody& operator=(const neRigidBody&) = delete;

  neGeometry* AddGeometry();
  // Rebuilds the body's collision shape from its geometries, in the order they were added.
  void UpdateBoundingInfo();

  neSensor* AddSensor();
  void BeginIterateSensor();
  neSensor* GetNextSensor();  // creation order; null after the last

  // period 0: the callback runs in every sub-step; period p: in every (p + 1)th.
  neRigidBodyController* AddController(neRigidBodyControllerCallback* callback, s32 period);

  void SetMass(f32 mass);  // refused unless finite and above 0
  f32 GetMass() const;
  void SetInertiaTensor(const neV3& diagonal);  // body frame; refused unless every entry is finite and above 0
  void SetSleepingParameter(f32 parameter);     // kept only: no body ever sleeps
  f32 GetSleepingParameter() const;
  void SetUserData(std::uintptr_t data);
  std::uintptr_t GetUserData() const;
  void SetCollisionID(s32 id);
  s32 GetCollisionID() const;

  // The setters below ignore values that are not finite.
  void SetPos(const neV3& position);
  neV3 GetPos() const;
  void SetRotation(const neM3& rotation);  // orthonormalised
  neM3 GetRotationM3() const;
  // Rotation columns with w = 0 and the position with w = 1: a column-major OpenGL matrix.
  neT3 GetTransform() const;
  void SetVelocity(const neV3& velocity);
  neV3 GetVelocity() const;
  neV3 GetAngularVelocity() const;
  // World-frame L = I_world w.
  neV3 GetAngularMomentum() const;
  void SetAngularMomentum(const neV3& momentum);
  // v + w x arm, with a world-oriented arm from the body position.
  neV3 GetVelocityAtPoint(const neV3& arm) const;

  // false takes the body out of the simulation (no motion, contacts, sensor hits, controllers);
  // true brings it back. The hint is ignored. Repeating either is harmless.
  void Active(bool yes, neRigidBody* hint = nullptr);
  bool Active() const;
  void GravityEnable(bool yes);
  bool GravityEnable() const;

 protected:
  neRigidBody() = default;
  ~neRigidBody() = default;
};

// The one world. A second CreateSimulator while one exists returns null.
class neSimulator {
 public:
  neSimulator(const neSimulator&) = delete;
  neSimulator& operator=(const neSimulator&) = delete;

  // A null gravity means none. alloc must be null.
  static neSimulator* CreateSimulator(const neSimulatorSizeInfo& sizes, neAllocatorAbstract* alloc = nullptr,
                                      const neV3* gravity = nullptr);
  // Frees the world with every body, geometry, sensor, controller and the terrain.
  static void DestroySimulator(neSimulator* simulator);

  // Materials 0..255; an unset one has friction 0.5 and restitution 0.4. A contact takes the
  // smaller friction and the smaller restitution of its two sides.
  bool SetMaterial(s32 index, f32 friction, f32 restitution);
  bool GetMaterial(s32 index, f32& friction, f32& restitution) const;

  neRigidBody* CreateRigidBody();
  neCollisionTable* GetCollisionTable();
  void SetCollisionCallback(neCollisionCallback* callback);

  // Copies the mesh. Triangles with an index outside the vertex array, a non-finite vertex or no
  // area are left out; with no triangle left there is no terrain. A second call replaces it.
  void SetTerrainMesh(neTriangleMesh* mesh);
  s32 GetTerrainTriangleCount() const;  // triangles kept by the last SetTerrainMesh

  // nSteps equal sub-steps of sec / nSteps. Nothing happens unless sec is finite and above 0,
  // nSteps is at least 1 and the sub-step is at least 1e-6 s.
  void Advance(f32 sec, s32 nSteps = 1);

 protected:
  neSimulator() = default;
  ~neSimulator() = default;
};
