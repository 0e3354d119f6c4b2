// Bodies, their geometries, sensors and controllers, the collision table and the inertia helper.
#include <algorithm>

#include "physics/physics_internal.h"

namespace {

// Setters that change the world's structure must not run inside a callback of Advance.
void AssertNotInCallback(const BodyRecord& b) {
  // With NDEBUG defined the assertion vanishes and the call goes through, so a caller cannot count
  // on being refused.
  assert(!b.simulator->inCallback && "bodies cannot be changed inside a physics callback");
  (void)b;
}

// The flag holds a body to one entry in the pending list, however often it is switched before the
// next sync.
void QueueMembership(BodyRecord& b) {
  if (b.queued) return;
  b.queued = true;
  b.simulator->pending.push_back(&b);
}

// Copies the record's mass, inertia and gravity choice into the Bullet body, which must already
// exist. The world-frame inertia is worked out from the body-frame values, so updateInertiaTensor
// has to follow setMassProps.
void ApplyMassProperties(BodyRecord& b) {
  b.body->setMassProps(b.mass, ToBullet(b.inertia));
  b.body->updateInertiaTensor();
  // A body turns freely with its angular momentum kept. With the same inertia on every axis (as
  // every body of the game has) that keeps the angular velocity too, and Bullet's gyroscopic term
  // is zero: it is only worked out for a body whose inertia differs between the axes.
  const bool evenInertia = b.inertia[0] == b.inertia[1] && b.inertia[1] == b.inertia[2];
  const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  // Both branches keep the other flags, among them the one that shuts out the world's own gravity.
  // The equality test is exact, and the results of neBoxInertiaTensor pass it because all three
  // entries are one value.
  b.body->setFlags(evenInertia ? b.body->getFlags() & ~gyroscopic : b.body->getFlags() | gyroscopic);
  b.body->setGravity(b.gravity ? b.simulator->gravity : btVector3(0, 0, 0));
}

// R diag(d) R^T v, with R the body's basis.
btVector3 RotatedDiagonal(const btRigidBody& body, const neV3& diagonal, const btVector3& v) {
  // The basis is orthonormal, so its transpose is its inverse: v goes into the body frame, is
  // scaled there and comes back. With diagonal (1, 2, 3) and a quarter turn about z, world (1, 0,
  // 0) is local (0, -1, 0), scales to (0, -2, 0) and returns as (2, 0, 0).
  const btMatrix3x3& r = body.getCenterOfMassTransform().getBasis();
  btVector3 local = r.transpose() * v;
  local = btVector3(local.x() * diagonal[0], local.y() * diagonal[1], local.z() * diagonal[2]);
  return r * local;
}

}  // namespace

// [SECTION] Inertia

neV3 neBoxInertiaTensor(f32 width, f32 height, f32 depth, f32 mass) {
  const f32 longest = std::max(width, std::max(height, depth));
  // Only the longest side counts: a 4 x 1 x 2 box of mass 3 gives 2 * 16 * 3 / 3 = 32 on each
  // axis.
  const f32 value = 2.0f * longest * longest * mass / 3.0f;
  return neV3::Make(value, value, value);
}

neV3 neBoxInertiaTensor(const neV3& boxSize, f32 mass) {
  return neBoxInertiaTensor(boxSize[0], boxSize[1], boxSize[2], mass);
}

// [SECTION] Collision table

neCollisionTable::neCollisionTable() {
  // A fresh table gives every pair impulses but no callback; pairs that should report contacts
  // have to be set.
  for (auto& row : table_)
    for (auto& entry : row) entry = RESPONSE_IMPULSE;
}

namespace {
// Maps the terrain's -1 to slot 64 and passes other ids through unchanged. Callers check ValidId
// first: it turns down 64, which would alias the terrain, and larger ids, which would index past
// the table.
s32 TableSlot(s32 id) { return id == -1 ? neCollisionTable::NE_COLLISION_TABLE_MAX : id; }
bool ValidId(s32 id) { return id >= -1 && id < neCollisionTable::NE_COLLISION_TABLE_MAX; }
}  // namespace

void neCollisionTable::Set(s32 collisionId1, s32 collisionId2, neReponseBitFlag response) {
  if (!ValidId(collisionId1) || !ValidId(collisionId2)) return;
  if (response < RESPONSE_IGNORE || response > RESPONSE_IMPULSE_CALLBACK) return;
  // Writing both orders keeps the table symmetric: ids 3 and -1 fill [3][64] and [64][3], so Get
  // need not sort its arguments.
  table_[TableSlot(collisionId1)][TableSlot(collisionId2)] = response;
  table_[TableSlot(collisionId2)][TableSlot(collisionId1)] = response;
}

neReponseBitFlag neCollisionTable::Get(s32 collisionId1, s32 collisionId2) const {
  // SetCollisionID stores any number, so an id out of range can arrive here; it must not become an
  // index.
  if (!ValidId(collisionId1) || !ValidId(collisionId2)) return RESPONSE_IMPULSE;
  return table_[TableSlot(collisionId1)][TableSlot(collisionId2)];
}

// [SECTION] Geometry

void neGeometry::SetBoxSize(f32 width, f32 height, f32 depth) {
  shape_ = Shape::Box;
  size_ = neV3::Make(width, height, depth);
}

void neGeometry::SetBoxSize(const neV3& boxSize) { SetBoxSize(boxSize[0], boxSize[1], boxSize[2]); }

void neGeometry::SetSphereDiameter(f32 diameter) {
  shape_ = Shape::Sphere;
  // The diameter fills all three entries so that the size check in MakeShape works for spheres and
  // boxes alike.
  size_ = neV3::Make(diameter, diameter, diameter);
}

void neGeometry::SetTransform(neT3& transform) { transform_ = transform; }

std::unique_ptr<btCollisionShape> neInternals::MakeShape(const neGeometry& g) {
  // Sizes that are not finite or not above 0 make no shape.
  const neV3& s = g.size_;
  // The finite test is needed beside the comparisons because NaN <= 0 is false. A geometry that
  // was never given a size is still all zeros and also leaves here.
  if (!IsFinite(s) || s[0] <= 0 || s[1] <= 0 || s[2] <= 0) return nullptr;
  switch (g.shape_) {
    case neGeometry::Shape::Box:
      // Bullet takes half extents: a full size of 2 x 1 x 4 becomes 1 x 0.5 x 2.
      return MakeChildBox(btVector3(s[0], s[1], s[2]) * 0.5f);
    case neGeometry::Shape::Sphere:
      return MakeChildSphere(s[0] * 0.5f);
    case neGeometry::Shape::None:
      break;
  }
  return nullptr;
}

// [SECTION] Sensors and controllers

void neSensor::SetLineSensor(const neV3& pos, const neV3& lineVector) {
  // The last detection is left alone, so the getters may still describe the old line until a new
  // result is written.
  pos_ = pos;
  line_ = lineVector;
}

// Depth 0 is the sign of no hit. A null body does not tell, since a hit on the terrain has one
// too.
void neInternals::ClearDetection(neSensor& s) {
  s.depth_ = 0;
  s.normal_ = neV3::Make(0, 0, 0);
  s.point_ = neV3::Make(0, 0, 0);
  s.body_ = nullptr;
  s.material_ = 0;
}

void neInternals::SetDetection(neSensor& s, f32 depth, const neV3& normal, const neV3& point, neRigidBody* body,
                               s32 material) {
  s.depth_ = depth;
  s.normal_ = normal;
  s.point_ = point;
  s.body_ = body;
  s.material_ = material;
}

neRigidBodyController* neInternals::MakeController(neRigidBody* body, neRigidBodyControllerCallback* callback,
                                                   s32 period) {
  auto* c = new neRigidBodyController;
  c->body_ = body;
  c->callback_ = callback;
  // A negative period would load the counter below zero, and counting down from there moves away
  // from the 0 that triggers the callback. It is treated as 0, which means every sub-step.
  c->period_ = std::max(period, 0);
  c->counter_ = 0;
  return c;
}

void neInternals::RunController(neRigidBodyController& c, f32 subStep) {
  // The counter starts at 0, so the first call runs the callback. With period 2 it then goes 2, 1,
  // 0 and the callback runs on calls 1, 4, 7 and so on. A null callback is counted the same way
  // but does nothing.
  if (c.counter_ == 0) {
    c.counter_ = c.period_;
    if (c.callback_) c.callback_->RigidBodyControllerCallback(&c, subStep);
  } else {
    --c.counter_;
  }
}

// [SECTION] Body structure

neGeometry* neRigidBody::AddGeometry() {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  // Each geometry has its own allocation, so the returned pointer stays valid when the vector
  // grows. The body owns it.
  b.geometries.push_back(std::make_unique<neGeometry>());
  return b.geometries.back().get();
}

// Builds the new shapes beside the old ones and swaps them in at the end. Mass and inertia are not
// derived from the shapes and stay as they were set.
void neRigidBody::UpdateBoundingInfo() {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<neGeometry*> children;
  for (auto& g : b.geometries) {
    std::unique_ptr<btCollisionShape> shape = neInternals::MakeShape(*g);
    // A skipped geometry leaves no gap: children grows in step with the compound, so if the second
    // of three has no valid size, child 1 is the third geometry.
    if (!shape) continue;
    const neT3 t = g->GetTransform();
    btMatrix3x3 basis = ToBullet(t.rot);
    btQuaternion q;
    basis.getRotation(q);
    // The unit quaternion strips scale from the game's matrix. The compound keeps only a raw
    // pointer to the child, so childShapes has to keep it alive.
    compound->addChildShape(btTransform(q.normalized(), ToBullet(t.pos)), shape.get());
    shapes.push_back(std::move(shape));
    children.push_back(g.get());
  }
  // A body in the world drops its pairs first: their cached algorithms know the old children.
  if (b.inWorld) {
    btBroadphaseProxy* proxy = b.body->getBroadphaseHandle();
    b.simulator->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &b.simulator->dispatcher);
  }
  // A lone shape at the origin needs no compound around it, which saves a layer of work in every
  // contact test: most street-object bodies are one box.
  const bool direct = shapes.size() == 1 && compound->getChildTransform(0) == btTransform::getIdentity();
  // Bullet holds the shape by raw pointer, so the body must be switched over before the
  // assignments below free the old shapes.
  b.body->setCollisionShape(direct ? shapes[0].get() : compound.get());
  // The identity test is exact, so a lone box shifted by even 0.01 keeps its compound. The size
  // test comes first because a body without shapes has no child 0.
  b.direct = direct;
  if (b.inWorld) b.simulator->world.updateSingleAabb(b.body.get());
  b.boundsCurrent = false;
  b.compound = std::move(compound);
  b.childShapes = std::move(shapes);
  b.childGeometry = std::move(children);
}

neSensor* neRigidBody::AddSensor() {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  b.sensors.push_back(std::make_unique<neSensor>());
  return b.sensors.back().get();
}

void neRigidBody::BeginIterateSensor() { neInternals::Of(this).sensorCursor = 0; }

neSensor* neRigidBody::GetNextSensor() {
  BodyRecord& b = neInternals::Of(this);
  // The cursor belongs to the body, so two loops over the same body's sensors would disturb each
  // other. Past the end it stays put and null is returned until BeginIterateSensor.
  if (b.sensorCursor >= b.sensors.size()) return nullptr;
  return b.sensors[b.sensorCursor++].get();
}

neRigidBodyController* neRigidBody::AddController(neRigidBodyControllerCallback* callback, s32 period) {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  b.controllers.emplace_back(neInternals::MakeController(this, callback, period));
  return b.controllers.back().get();
}

// [SECTION] Mass and bookkeeping

void neRigidBody::SetMass(f32 mass) {
  BodyRecord& b = neInternals::Of(this);
  if (!IsFinite(mass) || mass <= 0) return;  // mass 0 would make a Bullet body static
  // The record keeps the mass as given because Bullet stores its inverse; GetMass reads it from
  // here.
  b.mass = mass;
  ApplyMassProperties(b);
}

f32 neRigidBody::GetMass() const { return neInternals::Of(this).mass; }

void neRigidBody::SetInertiaTensor(const neV3& diagonal) {
  BodyRecord& b = neInternals::Of(this);
  // SetAngularMomentum divides by these entries, so a zero must never be stored.
  if (!IsFinite(diagonal) || diagonal[0] <= 0 || diagonal[1] <= 0 || diagonal[2] <= 0) return;
  b.inertia = neV3::Make(diagonal[0], diagonal[1], diagonal[2]);
  ApplyMassProperties(b);
}

void neRigidBody::SetSleepingParameter(f32 parameter) { neInternals::Of(this).sleepingParameter = parameter; }
f32 neRigidBody::GetSleepingParameter() const { return neInternals::Of(this).sleepingParameter; }
void neRigidBody::SetUserData(std::uintptr_t data) { neInternals::Of(this).userData = data; }
std::uintptr_t neRigidBody::GetUserData() const { return neInternals::Of(this).userData; }
void neRigidBody::SetCollisionID(s32 id) { neInternals::Of(this).collisionId = id; }
s32 neRigidBody::GetCollisionID() const { return neInternals::Of(this).collisionId; }

// [SECTION] Pose and motion

void neRigidBody::SetPos(const neV3& position) {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  if (!IsFinite(position)) return;
  btTransform t = b.body->getCenterOfMassTransform();
  t.setOrigin(ToBullet(position));
  b.body->setCenterOfMassTransform(t);
}

neV3 neRigidBody::GetPos() const { return FromBullet(neInternals::Of(this).body->getCenterOfMassPosition()); }

void neRigidBody::SetRotation(const neM3& rotation) {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  if (!IsFinite(rotation[0]) || !IsFinite(rotation[1]) || !IsFinite(rotation[2])) return;
  btQuaternion q;
  ToBullet(rotation).getRotation(q);
  // Written as a negated comparison so that a NaN length is refused as well; the second test
  // catches an infinite one.
  if (!(q.length2() > 0) || !std::isfinite(q.length2())) return;
  btTransform t = b.body->getCenterOfMassTransform();
  t.setRotation(q.normalized());
  b.body->setCenterOfMassTransform(t);  // also refreshes the world-frame inertia
}

neM3 neRigidBody::GetRotationM3() const {
  return FromBullet(neInternals::Of(this).body->getCenterOfMassTransform().getBasis());
}

neT3 neRigidBody::GetTransform() const {
  const btTransform& t = neInternals::Of(this).body->getCenterOfMassTransform();
  neT3 result;
  result.rot = FromBullet(t.getBasis());
  result.pos = FromBullet(t.getOrigin());
  result.pos[3] = 1.0f;
  return result;
}

void neRigidBody::SetVelocity(const neV3& velocity) {
  if (!IsFinite(velocity)) return;
  neInternals::Of(this).body->setLinearVelocity(ToBullet(velocity));
}

neV3 neRigidBody::GetVelocity() const { return FromBullet(neInternals::Of(this).body->getLinearVelocity()); }

neV3 neRigidBody::GetAngularVelocity() const { return FromBullet(neInternals::Of(this).body->getAngularVelocity()); }

neV3 neRigidBody::GetAngularMomentum() const {
  const BodyRecord& b = neInternals::Of(this);
  return FromBullet(RotatedDiagonal(*b.body, b.inertia, b.body->getAngularVelocity()));
}

void neRigidBody::SetAngularMomentum(const neV3& momentum) {
  BodyRecord& b = neInternals::Of(this);
  if (!IsFinite(momentum)) return;
  // Undoes GetAngularMomentum: with inertia (2, 2, 2), momentum (0, 6, 0) gives angular velocity
  // (0, 3, 0). Only the velocity is stored, so a later SetInertiaTensor changes the momentum read
  // back; set the inertia first.
  const neV3 inverse = neV3::Make(1.0f / b.inertia[0], 1.0f / b.inertia[1], 1.0f / b.inertia[2]);
  b.body->setAngularVelocity(RotatedDiagonal(*b.body, inverse, ToBullet(momentum)));
}

neV3 neRigidBody::GetVelocityAtPoint(const neV3& arm) const {
  // Bullet's "local point" is in fact the same world-oriented arm.
  return FromBullet(neInternals::Of(this).body->getVelocityInLocalPoint(ToBullet(arm)));
}

// [SECTION] Activation and gravity

void neRigidBody::Active(bool yes, neRigidBody*) {
  BodyRecord& b = neInternals::Of(this);
  AssertNotInCallback(b);
  if (b.active == yes) return;
  b.active = yes;
  // Off and on again before the next sync must still drop the body's cached contacts.
  if (yes && b.inWorld) b.cycled = true;
  // Bullet's world is not touched here. For a body switched off and on between syncs, active and
  // inWorld look as if nothing had happened, and only cycled tells the sync otherwise.
  QueueMembership(b);
}

bool neRigidBody::Active() const { return neInternals::Of(this).active; }

void neRigidBody::GravityEnable(bool yes) {
  BodyRecord& b = neInternals::Of(this);
  // The choice is recorded because ApplyMassProperties sets gravity again at each change of mass
  // or inertia.
  b.gravity = yes;
  b.body->setGravity(yes ? b.simulator->gravity : btVector3(0, 0, 0));
}

bool neRigidBody::GravityEnable() const { return neInternals::Of(this).gravity; }

// [SECTION] Creation

neRigidBody* neSimulator::CreateRigidBody() {
  SimulatorRecord& sim = neInternals::Of(this);
  assert(!sim.inCallback && "bodies cannot be created inside a physics callback");
  auto record = std::make_unique<BodyRecord>();
  BodyRecord& b = *record;
  b.simulator = &sim;
  // Bodies are only appended here, so the number is also the body's index in the list.
  b.creation = static_cast<u32>(sim.bodies.size());
  // Bullet needs a shape from the start; this empty compound serves until UpdateBoundingInfo
  // replaces it.
  b.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get(), ToBullet(b.inertia));
  b.body = std::make_unique<btRigidBody>(info);
  // BodyOf casts this pointer straight back to BodyRecord, so it has to be set from that exact
  // type.
  b.body->setUserPointer(&b);
  // Without this flag, adding the body to the world would overwrite its gravity with the world's
  // and undo GravityEnable(false).
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet calls its contact-added callback only for contacts where one of the objects carries
  // this flag.
  b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  // A body that sleeps in Bullet ignores the forces applied to it afterwards.
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  // Reads the simulator's gravity and writes to the Bullet body, so both must be set by now.
  ApplyMassProperties(b);
  sim.bodies.push_back(std::move(record));
  // The body counts as active at once but joins the Bullet world only when the pending list is
  // worked off.
  QueueMembership(b);
  return &b;
}
