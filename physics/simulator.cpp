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

bool SamePose(const btTransform& a, const btTransform& b) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (a.getBasis()[r][c] != b.getBasis()[r][c]) return false;
  return a.getOrigin().x() == b.getOrigin().x() && a.getOrigin().y() == b.getOrigin().y() &&
         a.getOrigin().z() == b.getOrigin().z();
}

bool MovedSinceSearch(const btCollisionObject* object) {
  const BodyRecord* b = neInternals::BodyOf(object);
  return b && b->movedSinceSearch;  // the terrain never moves
}

// The narrow phase of one broadphase pair. A pair whose contacts were found (or kept) in the last
// sub-step and whose two bodies have not moved since then keeps its contacts as they are: a new
// search from the same poses would find the same points. Resting weightless street objects save
// most of their cost this way.
void SearchContacts(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const SimulatorRecord& sim = static_cast<const TableDispatcher&>(dispatcher).Simulator();
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!dispatcher.needsCollision(a, b)) {
    pair.m_internalTmpValue = 0;
    return;
  }
  if (pair.m_algorithm && sim.previousSearch != 0 && pair.m_internalTmpValue == sim.previousSearch &&
      !MovedSinceSearch(a) && !MovedSinceSearch(b)) {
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
      auto it = std::lower_bound(worldBodies.begin(), worldBodies.end(), b,
                                 [](const BodyRecord* x, const BodyRecord* y) { return x->creation < y->creation; });
      worldBodies.insert(it, b);
    }
  }
  pending.clear();
}

namespace {

// The closest hit of a wheel line: the terrain and the boxes of other bodies; never the sensor's
// own body and never a sphere.
struct SensorRay : btCollisionWorld::ClosestRayResultCallback {
  SensorRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (proxy->m_clientObject == self_) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    if (const BodyRecord* b = neInternals::BodyOf(result.m_collisionObject)) {
      if (!neInternals::IsBox(ChildGeometry(*b, part))) return m_closestHitFraction;
    }
    hitPart = part;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  int hitPart = -1;

 private:
  const btCollisionObject* self_;
};

}  // namespace

void SimulatorRecord::CastSensors() {
  for (BodyRecord* b : worldBodies) {
    if (b->sensors.empty()) continue;
    const btTransform& t = b->body->getCenterOfMassTransform();
    for (auto& sensor : b->sensors) {
      neInternals::ClearDetection(*sensor);
      const btVector3 from = t * ToBullet(sensor->GetLinePos());
      const btVector3 to = t * ToBullet(sensor->GetLinePos() + sensor->GetLineVector());
      SensorRay ray(from, to, b->body.get());
      world.rayTest(from, to, ray);
      if (!ray.hasHit()) continue;
      btVector3 normal = ray.m_hitNormalWorld;
      if (normal.dot(to - from) > 0) normal = -normal;  // face the start of the line
      const btScalar length = normal.length();
      normal = length > 0 ? normal / length : btVector3(0, 1, 0);
      const f32 depth = (1.0f - ray.m_closestHitFraction) * sensor->GetLineVector().Length();
      BodyRecord* hit = neInternals::BodyOf(ray.m_collisionObject);
      neInternals::SetDetection(*sensor, depth, FromBullet(normal), FromBullet(ray.m_hitPointWorld), hit,
                                ContactMaterial(*this, ray.m_collisionObject, ray.hitPart));
    }
  }
}

void SimulatorRecord::NoteSearchPoses() {
  previousSearch = search;
  search = search == std::numeric_limits<int>::max() ? 1 : search + 1;
  for (BodyRecord* b : worldBodies) {
    const btTransform& pose = b->body->getWorldTransform();
    b->movedSinceSearch = !b->poseSearched || !SamePose(pose, b->searchedPose);
    b->searchedPose = pose;
    b->poseSearched = true;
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
    sim.world.updateAabbs();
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
