// The world: creation, materials, the collision table's dispatcher, the terrain and Advance with
// its sub-steps (sensors, controllers, one Bullet step, then the collision callbacks).
#include <algorithm>
#include <limits>

#include "physics/physics_internal.h"

namespace {

// Bullet's contact hook is one process-wide function pointer, so one simulator exists at a time.
SimulatorRecord* g_currentSimulator = nullptr;

// Points Bullet keeps past this separation are remembered contacts, not touching ones.
constexpr btScalar kContactTolerance = 0.001f;
constexpr f32 kShortestSubStep = 1e-6f;

bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                  const btCollisionObjectWrapper* wrap1, int, int index1) {
  const SimulatorRecord* sim = g_currentSimulator;
  if (!sim) return false;
  const Material& a = sim->materials[ContactMaterial(*sim, wrap0->getCollisionObject(), index0)];
  const Material& b = sim->materials[ContactMaterial(*sim, wrap1->getCollisionObject(), index1)];
  f32 friction, restitution;
  CombineMaterials(a, b, friction, restitution);
  point.m_combinedFriction = friction;
  point.m_combinedRestitution = restitution;
  return false;
}

s32 CollisionIdOf(const btCollisionObject* object) {
  const BodyRecord* b = neInternals::BodyOf(object);
  return b ? b->collisionId : -1;
}

// The geometry behind a compound child index, or null. A body without a compound reports no index.
neGeometry* ChildGeometry(const BodyRecord& b, int index) {
  if (b.direct) return b.childGeometry.empty() ? nullptr : b.childGeometry[0];
  if (index < 0 || static_cast<std::size_t>(index) >= b.childGeometry.size()) return nullptr;
  return b.childGeometry[static_cast<std::size_t>(index)];
}

// How far a body may stray from its anchor pose (in position, and in every rotation element)
// and keep the contacts found there: far below the contact thresholds (margins of 0.04, contacts
// kept up to 0.02 apart), so a new touch is at most this much late.
constexpr btScalar kStillReach = 1e-4f;

// Bullet's own comparison of vectors also compares their unused fourth words.
bool SameXyz(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

bool SamePose(const btTransform& a, const btTransform& b) {
  return SameXyz(a.getBasis()[0], b.getBasis()[0]) && SameXyz(a.getBasis()[1], b.getBasis()[1]) &&
         SameXyz(a.getBasis()[2], b.getBasis()[2]) && SameXyz(a.getOrigin(), b.getOrigin());
}

bool NearPose(const btTransform& a, const btTransform& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (!(btFabs(a.getBasis()[r][c] - b.getBasis()[r][c]) <= kStillReach)) return false;
  const btVector3 d = a.getOrigin() - b.getOrigin();
  return btFabs(d.x()) <= kStillReach && btFabs(d.y()) <= kStillReach && btFabs(d.z()) <= kStillReach;
}

bool Reanchored(const btCollisionObject* object) {
  const BodyRecord* b = neInternals::BodyOf(object);
  return b && b->reanchored;  // the terrain never moves
}

// The narrow phase of one broadphase pair. A pair that was searched (or kept) in the last sub-step
// and whose two bodies are still near the poses of its last search keeps the contacts it has,
// brought up to the current poses, instead of a new search from almost the same poses. Resting
// street objects save most of their cost this way.
void SearchContacts(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const SimulatorRecord& sim = static_cast<const TableDispatcher&>(dispatcher).Simulator();
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(a, b)) {
    pair.m_internalTmpValue = 0;
    return;
  }
  if (pair.m_algorithm && sim.previousSearch != 0 && pair.m_internalTmpValue == sim.previousSearch &&
      !Reanchored(a) && !Reanchored(b)) {
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) {
      btPersistentManifold* manifold = manifolds[m];
      if (manifold->getNumContacts() > 0)
        manifold->refreshContactPoints(manifold->getBody0()->getWorldTransform(),
                                       manifold->getBody1()->getWorldTransform());
    }
    pair.m_internalTmpValue = sim.search;
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  pair.m_internalTmpValue = sim.search;
}

}  // namespace

// [SECTION] Materials and the collision table

void CombineMaterials(const Material& a, const Material& b, f32& friction, f32& restitution) {
  friction = std::min(a.friction, b.friction);
  restitution = std::min(a.restitution, b.restitution);
}

s32 ContactMaterial(const SimulatorRecord& sim, const btCollisionObject* object, int index) {
  s32 material = 0;
  if (const BodyRecord* b = neInternals::BodyOf(object)) {
    if (const neGeometry* g = ChildGeometry(*b, index)) material = g->GetMaterialIndex();
  } else if (index >= 0 && static_cast<std::size_t>(index) < sim.terrainMaterials.size()) {
    material = sim.terrainMaterials[static_cast<std::size_t>(index)];
  }
  return material >= 0 && material < 256 ? material : 0;
}

bool TableDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  return simulator_->table.Get(CollisionIdOf(a), CollisionIdOf(b)) != neCollisionTable::RESPONSE_IGNORE;
}

bool TableDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsResponse(a, b)) return false;
  return (simulator_->table.Get(CollisionIdOf(a), CollisionIdOf(b)) & neCollisionTable::RESPONSE_IMPULSE) != 0;
}

bool neSimulator::SetMaterial(s32 index, f32 friction, f32 restitution) {
  if (index < 0 || index > 255 || !IsFinite(friction) || !IsFinite(restitution)) return false;
  neInternals::Of(this).materials[index] = Material{friction, restitution};
  return true;
}

bool neSimulator::GetMaterial(s32 index, f32& friction, f32& restitution) const {
  if (index < 0 || index > 255) return false;
  const Material& m = neInternals::Of(this).materials[index];
  friction = m.friction;
  restitution = m.restitution;
  return true;
}

neCollisionTable* neSimulator::GetCollisionTable() { return &neInternals::Of(this).table; }

void neSimulator::SetCollisionCallback(neCollisionCallback* callback) { neInternals::Of(this).callback = callback; }

// [SECTION] Creation and destruction

SimulatorRecord::SimulatorRecord() {
  world.setGravity(btVector3(0, 0, 0));
  world.setForceUpdateAllAabbs(false);  // bodies moved by setters are refreshed in each sub-step
  // Penetration is removed by position correction alone: a velocity would stay with a weightless
  // street object that starts a little inside the ground, and carry it away.
  world.getSolverInfo().m_splitImpulse = 1;
  world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  dispatcher.setNearCallback(SearchContacts);
}

SimulatorRecord::~SimulatorRecord() {
  // Bullet's world touches its objects when it is destroyed: take every one out first.
  for (auto& b : bodies)
    if (b->inWorld) world.removeRigidBody(b->body.get());
  RemoveTerrain();
  bodies.clear();
}

neSimulator* neSimulator::CreateSimulator(const neSimulatorSizeInfo& sizes, neAllocatorAbstract* alloc,
                                          const neV3* gravity) {
  assert(!g_currentSimulator && "only one simulator at a time");
  assert(!alloc && "the layer has no custom allocator");
  if (g_currentSimulator || alloc) return nullptr;
  auto* sim = new SimulatorRecord;
  if (gravity && IsFinite(*gravity)) sim->gravity = ToBullet(*gravity);
  sim->bodies.reserve(static_cast<std::size_t>(std::max(sizes.rigidBodiesCount, 0)));
  g_currentSimulator = sim;
  gContactAddedCallback = ContactAdded;
  return sim;
}

void neSimulator::DestroySimulator(neSimulator* simulator) {
  if (!simulator) return;
  SimulatorRecord* sim = &neInternals::Of(simulator);
  assert(!sim->inCallback);
  delete sim;
  if (g_currentSimulator == sim) {
    g_currentSimulator = nullptr;
    gContactAddedCallback = nullptr;
  }
}

// [SECTION] Terrain

void SimulatorRecord::RemoveTerrain() {
  if (terrainBody) world.removeRigidBody(terrainBody.get());
  terrainBody.reset();
  terrainShape.reset();
  terrainArray.reset();
  terrainVertices.clear();
  terrainIndices.clear();
  terrainMaterials.clear();
}

void neSimulator::SetTerrainMesh(neTriangleMesh* mesh) {
  SimulatorRecord& sim = neInternals::Of(this);
  assert(!sim.inCallback);
  sim.RemoveTerrain();
  if (!mesh || mesh->vertexCount <= 0 || mesh->triangleCount <= 0 || !mesh->vertices || !mesh->triangles) return;

  const s32 vertexCount = mesh->vertexCount;
  sim.terrainVertices.resize(static_cast<std::size_t>(vertexCount) * 3);
  std::vector<bool> usable(static_cast<std::size_t>(vertexCount));
  for (s32 i = 0; i < vertexCount; ++i) {
    const neV3& v = mesh->vertices[i];
    const bool finite = IsFinite(v);
    usable[static_cast<std::size_t>(i)] = finite;
    for (int k = 0; k < 3; ++k) sim.terrainVertices[static_cast<std::size_t>(i) * 3 + k] = finite ? v[k] : 0.0f;
  }
  for (s32 t = 0; t < mesh->triangleCount; ++t) {
    const neTriangle& tri = mesh->triangles[t];
    bool valid = true;
    for (s32 index : tri.indices)
      valid = valid && index >= 0 && index < vertexCount && usable[static_cast<std::size_t>(index)];
    if (!valid) continue;
    const neV3& a = mesh->vertices[tri.indices[0]];
    const neV3& b = mesh->vertices[tri.indices[1]];
    const neV3& c = mesh->vertices[tri.indices[2]];
    const neV3 n = (b - a).Cross(c - a);
    const f32 doubleAreaSquared = n.Dot(n);
    if (!(doubleAreaSquared > 1e-12f) || !std::isfinite(doubleAreaSquared)) continue;  // no area
    for (s32 index : tri.indices) sim.terrainIndices.push_back(index);
    sim.terrainMaterials.push_back(tri.materialID);
  }
  if (sim.terrainMaterials.empty()) {
    sim.RemoveTerrain();
    return;
  }

  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(sim.terrainMaterials.size());
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(sim.terrainIndices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = vertexCount;
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(sim.terrainVertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  sim.terrainArray = std::make_unique<btTriangleIndexVertexArray>();
  sim.terrainArray->addIndexedMesh(part, PHY_INTEGER);
  sim.terrainShape = std::make_unique<btBvhTriangleMeshShape>(sim.terrainArray.get(), true);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, sim.terrainShape.get());
  sim.terrainBody = std::make_unique<btRigidBody>(info);
  sim.terrainBody->setUserPointer(nullptr);
  sim.terrainBody->setCollisionFlags(sim.terrainBody->getCollisionFlags() |
                                     btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  sim.world.addRigidBody(sim.terrainBody.get());
  sim.terrainStamp = sim.terrainStamp == std::numeric_limits<u32>::max() ? 1 : sim.terrainStamp + 1;
}

s32 neSimulator::GetTerrainTriangleCount() const {
  return static_cast<s32>(neInternals::Of(this).terrainMaterials.size());
}

// [SECTION] Advance

void SimulatorRecord::SyncWithBullet() {
  if (pending.empty()) return;
  for (BodyRecord* b : pending) {
    b->queued = false;
    if (b->inWorld && (!b->active || b->cycled)) {
      world.removeRigidBody(b->body.get());  // also frees its pairs and contact manifolds
      b->inWorld = false;
      auto it = std::lower_bound(worldBodies.begin(), worldBodies.end(), b,
                                 [](const BodyRecord* x, const BodyRecord* y) { return x->creation < y->creation; });
      if (it != worldBodies.end() && *it == b) worldBodies.erase(it);
    }
    b->cycled = false;
    if (b->active && !b->inWorld) {
      world.addRigidBody(b->body.get());
      b->inWorld = true;
      b->boundsCurrent = false;
      auto it = std::lower_bound(worldBodies.begin(), worldBodies.end(), b,
                                 [](const BodyRecord* x, const BodyRecord* y) { return x->creation < y->creation; });
      worldBodies.insert(it, b);
    }
  }
  pending.clear();
}

namespace {

// How far around the swept line the terrain triangles are kept for the next casts.
constexpr btScalar kSensorReach = 1.5f;

// A hit of a wheel line on a box of another body in the world; never the sensor's own body and
// never a sphere. The terrain is cast against separately.
struct SensorRay : btCollisionWorld::ClosestRayResultCallback {
  SensorRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    if (const BodyRecord* b = neInternals::BodyOf(result.m_collisionObject)) {
      if (!neInternals::IsBox(ChildGeometry(*b, part))) return m_closestHitFraction;
    }
    hitPart = part;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  int hitPart = -1;
};

// The other bodies whose bounds meet a region: the candidates for a body's wheel lines.
struct BodiesNear : btBroadphaseAabbCallback {
  void Start(const btCollisionObject* self, const btCollisionObject* terrain) {
    self_ = self;
    terrain_ = terrain;
    found.clear();
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object != self_ && object != terrain_) found.push_back(object);
    return true;
  }
  std::vector<const btCollisionObject*> found;

 private:
  const btCollisionObject* self_ = nullptr;
  const btCollisionObject* terrain_ = nullptr;
};

struct TriangleCollector : btTriangleCallback {
  explicit TriangleCollector(std::vector<SensorTriangles::Triangle>& into) : into_(into) {}
  void processTriangle(btVector3* triangle, int, int triangleIndex) override {
    SensorTriangles::Triangle t;
    t.low = t.high = triangle[0];
    for (int k = 0; k < 3; ++k) {
      t.corner[k] = triangle[k];
      t.low.setMin(triangle[k]);
      t.high.setMax(triangle[k]);
    }
    t.index = triangleIndex;
    into_.push_back(t);
  }

 private:
  std::vector<SensorTriangles::Triangle>& into_;
};

bool Overlap(const btVector3& lowA, const btVector3& highA, const btVector3& lowB, const btVector3& highB) {
  return lowA.x() <= highB.x() && lowB.x() <= highA.x() && lowA.y() <= highB.y() && lowB.y() <= highA.y() &&
         lowA.z() <= highB.z() && lowB.z() <= highA.z();
}

bool Inside(const btVector3& low, const btVector3& high, const btVector3& outerLow, const btVector3& outerHigh) {
  return outerLow.x() <= low.x() && outerLow.y() <= low.y() && outerLow.z() <= low.z() && high.x() <= outerHigh.x() &&
         high.y() <= outerHigh.y() && high.z() <= outerHigh.z();
}

// Where the line from -> to crosses the triangle, as a fraction of the line, with the triangle's
// normal; false when it does not cross it closer than `closest`. The ends strictly on two sides
// of the plane, the crossing inside the edges or within a hair of them.
bool CrossTriangle(const btVector3& from, const btVector3& to, const SensorTriangles::Triangle& t, btScalar closest,
                   btScalar& fraction, btVector3& normal) {
  const btVector3& a = t.corner[0];
  const btVector3& b = t.corner[1];
  const btVector3& c = t.corner[2];
  const btVector3 n = (b - a).cross(c - a);
  const btScalar fromSide = n.dot(from - a);
  const btScalar toSide = n.dot(to - a);
  if (fromSide * toSide >= 0) return false;
  const btScalar f = fromSide / (fromSide - toSide);
  if (!(f < closest)) return false;
  const btVector3 p = from.lerp(to, f);
  const btScalar slack = n.length2() * btScalar(-0.0001);
  if ((a - p).cross(b - p).dot(n) < slack || (b - p).cross(c - p).dot(n) < slack ||
      (c - p).cross(a - p).dot(n) < slack)
    return false;
  fraction = f;
  normal = n;
  return true;
}

}  // namespace

void SimulatorRecord::CastSensors() {
  static thread_local BodiesNear near;
  for (BodyRecord* b : worldBodies) {
    if (b->sensors.empty()) continue;
    const btTransform& t = b->body->getCenterOfMassTransform();
    b->sensorTriangles.resize(b->sensors.size());

    // One query of the broadphase for the bodies that all four lines might meet.
    btVector3 sweptLow(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), sweptHigh = -sweptLow;
    for (auto& sensor : b->sensors) {
      for (const btVector3& end : {t * ToBullet(sensor->GetLinePos()),
                                   t * ToBullet(sensor->GetLinePos() + sensor->GetLineVector())}) {
        sweptLow.setMin(end);
        sweptHigh.setMax(end);
      }
    }
    near.Start(b->body.get(), terrainBody.get());
    broadphase.aabbTest(sweptLow, sweptHigh, near);

    for (std::size_t i = 0; i < b->sensors.size(); ++i) {
      neSensor& sensor = *b->sensors[i];
      neInternals::ClearDetection(sensor);
      const btVector3 from = t * ToBullet(sensor.GetLinePos());
      const btVector3 to = t * ToBullet(sensor.GetLinePos() + sensor.GetLineVector());
      btVector3 low = from, high = from;
      low.setMin(to);
      high.setMax(to);

      btScalar closest = 1;
      btVector3 normal(0, 0, 0);
      const btCollisionObject* hitObject = nullptr;
      int hitPart = -1;
      if (terrainBody) {
        SensorTriangles& kept = b->sensorTriangles[i];
        if (kept.terrainStamp != terrainStamp || !Inside(low, high, kept.low, kept.high)) {
          const btVector3 reach(kSensorReach, kSensorReach, kSensorReach);
          kept.terrainStamp = terrainStamp;
          kept.low = low - reach;
          kept.high = high + reach;
          kept.triangles.clear();
          TriangleCollector collect(kept.triangles);
          terrainShape->processAllTriangles(&collect, kept.low, kept.high);
        }
        for (const SensorTriangles::Triangle& triangle : kept.triangles) {
          if (!Overlap(low, high, triangle.low, triangle.high)) continue;
          btScalar f;
          btVector3 n;
          if (!CrossTriangle(from, to, triangle, closest, f, n)) continue;
          closest = f;
          normal = n;
          hitObject = terrainBody.get();
          hitPart = triangle.index;
        }
      }
      if (!near.found.empty()) {
        SensorRay ray(from, to);
        ray.m_closestHitFraction = closest;
        const btTransform fromPose(btMatrix3x3::getIdentity(), from), toPose(btMatrix3x3::getIdentity(), to);
        for (const btCollisionObject* object : near.found)
          btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(object),
                                          object->getCollisionShape(), object->getWorldTransform(), ray);
        if (ray.hasHit()) {
          closest = ray.m_closestHitFraction;
          normal = ray.m_hitNormalWorld;
          hitObject = ray.m_collisionObject;
          hitPart = ray.hitPart;
        }
      }
      if (!hitObject) continue;
      if (normal.dot(to - from) > 0) normal = -normal;  // face the start of the line
      const btScalar length = normal.length();
      normal = length > 0 ? normal / length : btVector3(0, 1, 0);
      const f32 depth = (1.0f - closest) * sensor.GetLineVector().Length();
      neInternals::SetDetection(sensor, depth, FromBullet(normal), FromBullet(from.lerp(to, closest)),
                                neInternals::BodyOf(hitObject), ContactMaterial(*this, hitObject, hitPart));
    }
  }
}

void SimulatorRecord::UpdateBounds() {
  for (BodyRecord* b : worldBodies) {
    const btTransform& pose = b->body->getWorldTransform();
    if (b->boundsCurrent && SamePose(pose, b->boundsPose)) continue;
    world.updateSingleAabb(b->body.get());
    b->boundsPose = pose;
    b->boundsCurrent = true;
  }
}

void SimulatorRecord::NoteSearchPoses() {
  previousSearch = search;
  search = search == std::numeric_limits<int>::max() ? 1 : search + 1;
  for (BodyRecord* b : worldBodies) {
    const btTransform& pose = b->body->getWorldTransform();
    b->reanchored = !b->anchored || !NearPose(pose, b->anchorPose);
    if (b->reanchored) b->anchorPose = pose;
    b->anchored = true;
  }
}

void SimulatorRecord::RunControllers(f32 subStep) {
  inCallback = true;
  for (BodyRecord* b : worldBodies)
    for (auto& c : b->controllers) neInternals::RunController(*c, subStep);
  inCallback = false;
  for (BodyRecord* b : worldBodies) {
    if (b->controllers.empty()) continue;
    btVector3 force(0, 0, 0), torque(0, 0, 0);
    for (auto& c : b->controllers) {
      force += ToBullet(c->GetControllerForce());
      torque += ToBullet(c->GetControllerTorque());
    }
    b->body->applyCentralForce(force);
    b->body->applyTorque(torque);
  }
}

namespace {

// The deepest touching point of one body pair over all its manifolds.
struct PairContact {
  u32 keyA;
  u32 keyB;  // the terrain sorts last
  const btPersistentManifold* manifold;
  int point;
  bool swapped;    // the manifold's body 0 is side B
  btScalar reach;  // the point's distance at the end of the sub-step, at the velocities before it
};

constexpr u32 kTerrainKey = std::numeric_limits<u32>::max();

btVector3 PointVelocity(const BodyRecord* b, const btVector3& worldPoint) {
  if (!b) return btVector3(0, 0, 0);
  return b->stepVelocity + b->stepAngularVelocity.cross(worldPoint - b->stepPosition);
}

}  // namespace

void SimulatorRecord::DispatchCollisions(f32 subStep) {
  if (!callback) return;
  static thread_local std::vector<PairContact> contacts;
  contacts.clear();
  const int manifoldCount = dispatcher.getNumManifolds();
  for (int m = 0; m < manifoldCount; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const BodyRecord* b0 = neInternals::BodyOf(manifold->getBody0());
    const BodyRecord* b1 = neInternals::BodyOf(manifold->getBody1());
    if (!b0 && !b1) continue;
    // Side A is the body for a terrain contact, else the body created first.
    const bool swapped = !b0 || (b1 && b1->creation < b0->creation);
    const BodyRecord* a = swapped ? b1 : b0;
    const BodyRecord* b = swapped ? b0 : b1;
    const s32 idB = b ? b->collisionId : -1;
    if (!(table.Get(a->collisionId, idB) & neCollisionTable::RESPONSE_CALLBACK)) continue;
    // A point still apart when it was found counts if the bodies were closing fast enough to
    // meet within the sub-step: the solver has then stopped them already, and the impact belongs
    // to this sub-step with the speed it had.
    int deepest = -1;
    btScalar deepestReach = 0;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      const btVector3 relative =
          PointVelocity(b0, point.m_positionWorldOnA) - PointVelocity(b1, point.m_positionWorldOnB);
      const btScalar reach = point.getDistance() + btMin(relative.dot(point.m_normalWorldOnB), btScalar(0)) * subStep;
      if (reach > kContactTolerance) continue;
      if (deepest < 0 || reach < deepestReach) {
        deepest = p;
        deepestReach = reach;
      }
    }
    if (deepest < 0) continue;
    const u32 keyB = b ? b->creation : kTerrainKey;
    auto same = std::find_if(contacts.begin(), contacts.end(),
                             [&](const PairContact& c) { return c.keyA == a->creation && c.keyB == keyB; });
    if (same == contacts.end()) {
      contacts.push_back(PairContact{a->creation, keyB, manifold, deepest, swapped, deepestReach});
    } else if (deepestReach < same->reach) {
      *same = PairContact{a->creation, keyB, manifold, deepest, swapped, deepestReach};
    }
  }
  std::sort(contacts.begin(), contacts.end(), [](const PairContact& x, const PairContact& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
  });

  inCallback = true;
  for (const PairContact& c : contacts) {
    const btManifoldPoint& p = c.manifold->getContactPoint(c.point);
    BodyRecord* a = neInternals::BodyOf(c.swapped ? c.manifold->getBody1() : c.manifold->getBody0());
    BodyRecord* b = c.keyB == kTerrainKey
                        ? nullptr
                        : neInternals::BodyOf(c.swapped ? c.manifold->getBody0() : c.manifold->getBody1());
    const btCollisionObject* objectB = c.swapped ? c.manifold->getBody0() : c.manifold->getBody1();
    const int indexA = c.swapped ? p.m_index1 : p.m_index0;
    const int indexB = c.swapped ? p.m_index0 : p.m_index1;
    const btVector3& worldA = c.swapped ? p.m_positionWorldOnB : p.m_positionWorldOnA;
    const btVector3& worldB = c.swapped ? p.m_positionWorldOnA : p.m_positionWorldOnB;
    const btVector3& localA = c.swapped ? p.m_localPointB : p.m_localPointA;
    const btVector3& localB = c.swapped ? p.m_localPointA : p.m_localPointB;

    neCollisionInfo info{};
    info.bodyA = reinterpret_cast<neByte*>(static_cast<neRigidBody*>(a));
    info.bodyB = b ? reinterpret_cast<neByte*>(static_cast<neRigidBody*>(b)) : nullptr;
    info.typeA = NE_RIGID_BODY;
    info.typeB = b ? NE_RIGID_BODY : NE_TERRAIN;
    info.geometryA = ChildGeometry(*a, indexA);
    info.geometryB = b ? ChildGeometry(*b, indexB) : nullptr;
    info.materialIdA = ContactMaterial(*this, a->body.get(), indexA);
    info.materialIdB = ContactMaterial(*this, objectB, indexB);
    info.bodyContactPointA = FromBullet(localA);
    info.bodyContactPointB = FromBullet(b ? localB : worldB);
    info.worldContactPointA = FromBullet(worldA);
    info.worldContactPointB = FromBullet(worldB);
    info.relativeVelocity = FromBullet(PointVelocity(a, worldA) - PointVelocity(b, worldB));
    info.collisionNormal = FromBullet(c.swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
    callback(info);
  }
  inCallback = false;
}

void neSimulator::Advance(f32 sec, s32 nSteps) {
  SimulatorRecord& sim = neInternals::Of(this);
  assert(!sim.inCallback);
  if (!std::isfinite(sec) || !(sec > 0) || nSteps < 1) return;
  const f32 subStep = sec / static_cast<f32>(nSteps);
  if (!(subStep >= kShortestSubStep)) return;

  sim.SyncWithBullet();
  for (s32 step = 0; step < nSteps; ++step) {
    sim.UpdateBounds();
    sim.CastSensors();
    sim.RunControllers(subStep);
    for (BodyRecord* b : sim.worldBodies) {
      b->stepPosition = b->body->getCenterOfMassPosition();
      b->stepVelocity = b->body->getLinearVelocity();
      b->stepAngularVelocity = b->body->getAngularVelocity();
    }
    sim.NoteSearchPoses();
    sim.world.stepSimulation(subStep, 0);  // exactly one Bullet step of subStep
    sim.DispatchCollisions(subStep);
  }
}
