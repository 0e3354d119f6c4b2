// Breakable street objects.
//
// [SECTION] The part recipes of the 22 kinds
// [SECTION] Placement and bodies
// [SECTION] Wake, knock, settle and put back: UpdateStreetObjects
// [SECTION] The drawing's copies
#include "race/street_objects.h"

#include <algorithm>
#include <cfloat>

#include "core/object_placement.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/physics_world.h"

// Entries 0 up to g_streetObjectCount - 1 are in use; an object's index here is also the number
// its placement gives it.
StreetObject g_streetObjects[kStreetObjectCapacity];
std::int32_t g_streetObjectCount = 0;
// Filled from the live objects by TakeStreetObjectSnapshot; the Draw copy below is filled from
// this one, never from the objects themselves.
StreetObjectPoses g_streetObjectsSnap;
StreetObjectPoses g_streetObjectsDraw;

// [SECTION] The part recipes of the 22 kinds

namespace {

constexpr neV3 V(f32 x, f32 y, f32 z) { return neV3{{x, y, z, 0}}; }

// A box that joins the body being built.
constexpr ObjectPartSpec Box(neV3 size, neV3 position) { return ObjectPartSpec{size, V(0, 0, 0), V(0, 0, 0), position, 0, 0}; }
// A box that closes its body.
constexpr ObjectPartSpec Closing(neV3 size, neV3 position, neV3 offset, neV3 inertiaBox, f32 mass) {
  // The mass and the inertia box stand for the whole body, including the boxes that joined it
  // before this one.
  return ObjectPartSpec{size, inertiaBox, offset, position, mass, 1};
}
// A body of one box at its body's origin, whose inertia box is the box itself.
constexpr ObjectPartSpec Solid(neV3 size, neV3 offset, f32 mass) { return Closing(size, V(0, 0, 0), offset, size, mass); }

// The parts, by the kinds that use them.
constexpr ObjectPartSpec kTallLampPost = Solid(V(0.25f, 17.3f, 0.25f), V(0, 8.65f, 0), 10);
// A body of its own, so it can part from the post. It begins at the post's side: 3.78 less half of
// 7.3 is 0.13.
constexpr ObjectPartSpec kTallLampArm = Solid(V(7.3f, 0.25f, 0.25f), V(3.78f, 15.75f, 0), 3);
// The offset of half the height puts the foot at the object's rest position: 2.5 for a post 5
// high.
constexpr ObjectPartSpec kShortLampPost = Solid(V(0.25f, 5, 0.25f), V(0, 2.5f, 0), 8);
constexpr ObjectPartSpec kShortLampHead = Solid(V(0.9f, 1.8f, 0.25f), V(0, 4.1f, -0.25f), 2);
constexpr ObjectPartSpec kSignPost = Box(V(0.15f, 3.5f, 0.15f), V(0, 0, 0));
// Positions count from the body's origin, here the post's centre, which the offset lifts to 1.75.
// The plate's centre is then 4 above the ground and its lower edge at 3.5, on top of the post.
constexpr ObjectPartSpec kSignPlate = Closing(V(1, 1, 0.15f), V(0, 2.25f, 0), V(0, 1.75f, 0), V(1, 3.5f, 0.15f), 2);
constexpr ObjectPartSpec kWideSignPost = Box(V(0.15f, 2.6f, 0.15f), V(0, 0, 0));
constexpr ObjectPartSpec kWideSignPlate =
    Closing(V(1.35f, 1.8f, 0.15f), V(0, 2.2f, 0), V(0, 1.3f, 0), V(1.35f, 4.4f, 0.15f), 2);
// With the panel's offset of 1.6 the foot reaches from 0 to 0.6 and the panel from 0.6 to 3.2, the
// height of the inertia box.
constexpr ObjectPartSpec kBoardFoot = Box(V(0.5f, 0.6f, 0.15f), V(0, -1.3f, 0));
constexpr ObjectPartSpec kBoardPanel =
    Closing(V(1.95f, 2.6f, 0.15f), V(0, 0.3f, 0), V(0, 1.6f, 0), V(1.95f, 3.2f, 0.15f), 5);
// Lifted by the foot's offset of 0.8, the panel reaches from 0.2 to 1.8 and stands on the flat
// foot.
constexpr ObjectPartSpec kStandPanel = Box(V(1.2f, 1.6f, 0.15f), V(0, 0.2f, 0));
constexpr ObjectPartSpec kStandFoot = Closing(V(1.2f, 0.2f, 1), V(0, -0.7f, 0), V(0, 0.8f, 0), V(1.2f, 1.8f, 1), 2);
// The kiosk is five separate bodies that only stand against each other: the side walls fill the
// 4.6 between front and back, and the roof's underside at 2.9 meets the wall tops.
constexpr ObjectPartSpec kKioskFront = Solid(V(3, 2.9f, 0.2f), V(0, 1.45f, 2.4f), 4);
constexpr ObjectPartSpec kKioskBack = Solid(V(3, 2.9f, 0.2f), V(0, 1.45f, -2.4f), 4);
constexpr ObjectPartSpec kKioskRight = Solid(V(0.2f, 2.9f, 4.6f), V(1.4f, 1.45f, 0), 4);
constexpr ObjectPartSpec kKioskLeft = Solid(V(0.2f, 2.9f, 4.6f), V(-1.4f, 1.45f, 0), 4);
constexpr ObjectPartSpec kKioskRoof = Solid(V(3.4f, 0.4f, 5.4f), V(0, 3.1f, 0), 2);
constexpr ObjectPartSpec kSkip = Solid(V(2.4f, 1.7f, 1.7f), V(0, 0.85f, 0), 8);
constexpr ObjectPartSpec kBinFoot = Box(V(0.85f, 0.4f, 0.15f), V(0, -0.2f, 0));
// Lifted by 0.4, the bin reaches from 0.4 to 1.5, above a foot that starts at the ground.
constexpr ObjectPartSpec kBin = Closing(V(0.85f, 1.1f, 0.85f), V(0, 0.55f, 0), V(0, 0.4f, 0), V(0.85f, 1.5f, 0.85f), 3);
constexpr ObjectPartSpec kAdvertisingColumn = Solid(V(0.95f, 2.7f, 0.95f), V(0, 1.35f, 0), 4);
// The two back walls meet at x = 0 and together span the roof's width of 6.
constexpr ObjectPartSpec kShelterLeftWall = Solid(V(3, 3.3f, 0.25f), V(-1.5f, 1.65f, -1.38f), 3);
constexpr ObjectPartSpec kShelterRightWall = Solid(V(3, 3.3f, 0.25f), V(1.5f, 1.65f, -1.38f), 3);
constexpr ObjectPartSpec kShelterSide = Solid(V(0.25f, 3.3f, 2.5f), V(-2.87f, 1.65f, 0), 3);
constexpr ObjectPartSpec kShelterRoof = Solid(V(6, 0.25f, 2.75f), V(0, 3.43f, -0.12f), 2);
// The barrier's panels have inertia boxes lower than the panels themselves.
constexpr ObjectPartSpec kBarrierLeftPanel = Closing(V(1.4f, 1.4f, 0.15f), V(0, 0, 0), V(-0.7f, 1.9f, 0), V(1.4f, 1.2f, 0.15f), 2);
// Both panels hang between 1.2 and 2.6 above the ground with nothing joining them to the posts.
// They stay up because a body has no gravity until its object is knocked.
constexpr ObjectPartSpec kBarrierRightPanel = Closing(V(1.4f, 1.4f, 0.15f), V(0, 0, 0), V(0.7f, 1.9f, 0), V(1.4f, 1.2f, 0.15f), 2);
constexpr ObjectPartSpec kBarrierLeftPost = Solid(V(0.15f, 2.6f, 0.15f), V(-1.48f, 1.3f, 0), 2);
constexpr ObjectPartSpec kBarrierRightPost = Solid(V(0.15f, 2.6f, 0.15f), V(1.48f, 1.3f, 0), 2);
constexpr ObjectPartSpec kBillboard = Solid(V(3.6f, 2.2f, 0.15f), V(0, 1.1f, 0), 2);

}  // namespace

// The row is the object's kind. Slots a row leaves out are zero, so loops must stop at
// g_objectPartCounts. Within a row the order matters: a joining box belongs to the next closing
// one.
const ObjectPartSpec g_objectPartSpecs[kStreetObjectKindCount][kObjectPartSlots] = {
    {kTallLampPost, kTallLampArm},                                       // 0
    {kShortLampPost, kShortLampHead},                                    // 1
    {kSignPost, kSignPlate},                                             // 2
    {kSignPost, kSignPlate},                                             // 3
    {kSignPost, kSignPlate},                                             // 4
    {kSignPost, kSignPlate},                                             // 5
    {kWideSignPost, kWideSignPlate},                                     // 6
    {kWideSignPost, kWideSignPlate},                                     // 7
    {kBoardFoot, kBoardPanel},                                           // 8
    {kBoardFoot, kBoardPanel},                                           // 9
    {kBoardFoot, kBoardPanel},                                           // 10
    {kStandPanel, kStandFoot},                                           // 11
    {kKioskFront, kKioskBack, kKioskRight, kKioskLeft, kKioskRoof},      // 12
    {kKioskFront, kKioskBack, kKioskRight, kKioskLeft, kKioskRoof},      // 13
    {kStandPanel, kStandFoot},                                           // 14
    {kSkip},                                                            // 15
    {kBinFoot, kBin},                                                    // 16
    {kAdvertisingColumn},                                                           // 17
    {kShelterLeftWall, kShelterRightWall, kShelterSide, kShelterRoof},   // 18
    {kBarrierLeftPanel, kBarrierRightPanel, kBarrierLeftPost, kBarrierRightPost},  // 19
    {kBillboard},                                                        // 20
    {kBillboard},                                                        // 21
};

// Counts bodies, not parts: kind 2 has two parts but one body, kind 12 five of each. An unknown
// kind has none.
int StreetObjectBodyCount(int kind) {
  if (kind < 0 || kind >= kStreetObjectKindCount) return 0;
  int bodies = 0;
  for (int part = 0; part < g_objectPartCounts[kind]; ++part)
    if (g_objectPartSpecs[kind][part].closesBody) ++bodies;
  return bodies;
}

// [SECTION] Placement and bodies

StreetObject::~StreetObject() = default;

namespace {

constexpr f32 kWakeDistanceSq = 100.0f;         // a car within 10 wakes an object
// The gap between 10 and 15 keeps an object from waking and settling in turn while a car moves
// about one boundary.
constexpr f32 kFarDistanceSq = 225.0f;          // beyond 15 from every car it may settle
constexpr f32 kPieceFarDistanceSq = 2500.0f;    // a knocked piece settles beyond 50 from every car
constexpr f32 kKnockDistance = 0.1f;            // a body moved this far from its rest pose is knocked
constexpr f32 kSoundTimerAfterWaking = 10.0f;

constexpr std::int32_t Material(PhysicsMaterial m) { return static_cast<std::int32_t>(m); }

// Bounds each walk over the table, whatever the count holds.
int PlacedCount() { return std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity); }

// Bodies of an object that exist and fit the drawing's and the packet's records.
int UsedBodies(const StreetObject& o) { return std::clamp<int>(o.bodyCount, 0, kStreetObjectMaxBodies); }

// The offsets are already turned by the object's rotation in CreateBodies, so a plain sum is
// enough.
neV3 RestPos(const StreetObject& o, int b) { return o.restPosition + o.bodyOffsets[b]; }

}  // namespace

void PlaceStreetObjects(const ModelBase& placement) {
  // Cleared first, so a placement without objects leaves an empty table.
  g_streetObjectCount = 0;
  ForEachPlacedObject(placement, [&](std::int32_t number, std::int32_t kind, const ModelTriangle& t) {
    // The triangle is a marker: its first vertex is the object's place, and the edge to its second
    // vertex gives the heading.
    const float* base = placement.vertices[t.vertexIndices[0]].position;
    const float* along = placement.vertices[t.vertexIndices[1]].position;
    StreetObject& object = g_streetObjects[number];
    object.restPosition = neV3::Make(base[0], base[1], base[2]);
    const neV3 edge = neV3::Make(along[0] - base[0], along[1] - base[1], along[2] - base[2]);
    // The turn that takes +x to the edge's heading (a zero edge gives no turn).
    const float heading = -HeadingDeltaNormalized(V3Normalized(edge), neV3::Make(1, 0, 0));
    object.rotation.RotateXYZ(neV3::Make(0, heading, 0));
    // Only the pointers are cleared, nothing is released here; CreateBodies fills them later from
    // the kind and pose stored now.
    for (int b = 0; b < kStreetObjectBodies; ++b) {
      object.bodies[b] = nullptr;
      object.moved[b] = 0;
    }
    object.active = 0;
    object.soundTimer = 10.0f;
    object.kind = kind;
    object.partCount = g_objectPartCounts[kind];
    g_streetObjectCount = number + 1;
  });
}

// Walks the kind's parts with one body open at a time: each box is added to it, and a closing part
// gives it mass, pose and a place in bodies before the next part opens another. Without a world
// the object ends up with no bodies.
void StreetObject::CreateBodies(neSimulator* world, std::int32_t objectId) {
  id = objectId;
  bodyCount = 0;
  const int k = kind;
  partCount = (k >= 0 && k < kStreetObjectKindCount) ? g_objectPartCounts[k] : 0;
  neRigidBody* body = nullptr;
  int built = 0;
  for (int part = 0; part < partCount && world; ++part) {
    const ObjectPartSpec& spec = g_objectPartSpecs[k][part];
    if (!body) body = world->CreateRigidBody();
    // When the world gives no further body the object keeps those already closed; bodyCount tells
    // how many there are.
    if (!body) break;
    neGeometry* box = body->AddGeometry();
    box->SetBoxSize(spec.boxSize);
    neT3 place;
    place.SetIdentity();
    place.pos = spec.boxPosition;
    box->SetTransform(place);
    box->SetMaterialIndex(Material(PhysicsMaterial::StreetObject));
    if (!spec.closesBody) continue;
    // After the body's last box, because the bounds are taken from the boxes added so far.
    body->UpdateBoundingInfo();
    // The inertia comes from the recipe's box, not from the boxes the body collides with.
    body->SetInertiaTensor(neBoxInertiaTensor(spec.inertiaBoxSize, spec.mass));
    body->SetMass(spec.mass);
    body->SetSleepingParameter(0.0f);
    // Object and body in one number: body 2 of object 37 gives 372, which splits again by 10 as
    // long as an object has fewer than ten bodies.
    body->SetUserData(static_cast<std::uintptr_t>(id) * 10 + static_cast<std::uintptr_t>(built));
    body->SetCollisionID(0);
    moved[built] = 0;
    // Out of the simulation and weightless until a car comes near and Wake activates it.
    body->GravityEnable(false);
    body->Active(false);
    // Turned once here. The rest pose that KnockTest, Wake and PutBack use is built from this
    // offset.
    bodyOffsets[built] = rotation * spec.bodyOffset;
    body->SetPos(restPosition + bodyOffsets[built]);
    body->SetRotation(rotation);
    bodies[built] = body;
    body = nullptr;
    ++built;
  }
  // Clears what an earlier build may have left past the last body.
  for (int b = built; b < kStreetObjectBodies; ++b) bodies[b] = nullptr;
  bodyCount = built;
  active = 0;
  settled = 0;
  soundTimer = 10.0f;
  distanceSq = 0.0f;
}

// [SECTION] Wake, knock, settle and put back: UpdateStreetObjects

namespace {

struct CarPositions {
  neV3 at[kRaceCarCount];
  int count = 0;
  neRigidBody* player = nullptr;  // the wake hint
};

// The player's car, and on a host the cars of the remote players (slots 1 up to the roster's
// player count).
CarPositions NearCars() {
  CarPositions cars;
  // Kept apart from the list because Wake passes this body on as its hint; it may be null, and
  // then the list has no entry for it.
  cars.player = g_cars[0].body;
  if (cars.player) cars.at[cars.count++] = cars.player->GetPos();
  if (g_netRole == NetRole::Host) {
    // The clamp keeps the walk within the car slots whatever the roster says.
    const int last = std::clamp<int>(g_netState.playerCount, 0, kRaceCarCount - 1);
    for (int slot = 1; slot <= last; ++slot)
      if (const neRigidBody* body = g_cars[slot].body) cars.at[cars.count++] = body->GetPos();
  }
  return cars;
}

// Squared ground distance from the nearest of the cars; far beyond any test when there is none.
f32 NearestDistanceSq(const CarPositions& cars, const neV3& p) {
  // With no car at all every object counts as far away, so those awake settle and are put back.
  // Height is ignored below: a car on a bridge above an object counts as near.
  f32 nearest = FLT_MAX;
  for (int i = 0; i < cars.count; ++i) {
    const f32 dx = cars.at[i][0] - p[0];
    const f32 dz = cars.at[i][2] - p[2];
    nearest = std::min(nearest, dx * dx + dz * dz);
  }
  return nearest;
}

// Records an object in the next entry of the state packet's object table; past the last entry
// every further object overwrites it.
void RecordInPacket(const StreetObject& o, int& entry) {
  // The entry is chosen by the order of recording, so objectIndex has to say which object it
  // holds.
  NetPropRecord& record = g_netState.props[entry];
  record.objectIndex = o.id;
  record.active = o.active;
  // UsedBodies rather than bodyCount, since the record's arrays have a fixed size.
  for (int b = 0; b < UsedBodies(o); ++b) {
    const neRigidBody* body = o.bodies[b];
    if (!body) continue;
    record.bodyPositions[b] = body->GetPos();
    record.bodyRotations[b] = body->GetRotationM3();
    record.bodyVelocities[b] = body->GetVelocity();
  }
  entry = std::min(entry + 1, kNetPropRecords - 1);
}

void SetGravity(StreetObject& o, bool on) {
  for (int b = 0; b < o.bodyCount; ++b)
    if (neRigidBody* body = o.bodies[b]) body->GravityEnable(on);
}

// Stands every body at its rest pose without motion.
void StandAtRest(StreetObject& o, int b, neRigidBody* body) {
  body->SetVelocity(neV3::Make(0, 0, 0));
  body->SetAngularMomentum(neV3::Make(0, 0, 0));
  body->SetPos(RestPos(o, b));
  body->SetRotation(o.rotation);
}

// While an object is awake but not knocked it has no gravity, so a shift from the rest position
// can only come from contact. The first body to move more than 0.1 marks them all and gives them
// all weight: pushing one kiosk wall brings down the roof too. Turning on the spot does not count.
void KnockTest(StreetObject& o) {
  for (int b = 0; b < o.bodyCount; ++b) {
    const neRigidBody* body = o.bodies[b];
    if (o.moved[b] || !body) continue;
    if ((body->GetPos() - RestPos(o, b)).Length() > kKnockDistance) {
      for (int all = 0; all < o.bodyCount; ++all) o.moved[all] = 1;
      SetGravity(o, true);
      return;
    }
  }
}

// Starts each waking from the exact rest pose without gravity, so KnockTest finds no shift until
// something touches a body.
void Wake(StreetObject& o, neRigidBody* hint) {
  o.active = 1;
  o.settled = 0;
  o.soundTimer = kSoundTimerAfterWaking;
  for (int b = 0; b < o.bodyCount; ++b) {
    o.moved[b] = 0;
    neRigidBody* body = o.bodies[b];
    if (!body) continue;
    body->Active(true, hint);
    body->GravityEnable(false);
    StandAtRest(o, b, body);
  }
}

// The flags in moved need no clearing here: an object gets this far only after SettleWhenQuiet has
// cleared them.
void PutBack(StreetObject& o) {
  o.active = 0;
  for (int b = 0; b < o.bodyCount; ++b) {
    neRigidBody* body = o.bodies[b];
    if (!body) continue;
    StandAtRest(o, b, body);
    body->Active(false);
  }
}

// Marks the object settled once every body is untouched or far from every car.
void SettleWhenQuiet(StreetObject& o, const CarPositions& cars) {
  // One knocked piece within 50 of a car keeps the whole object awake: at 40 the square 1600 is
  // not above 2500, at 60 the square 3600 is. A missing body does not hold it back.
  for (int b = 0; b < o.bodyCount; ++b) {
    const neRigidBody* body = o.bodies[b];
    if (o.moved[b] && body && !(NearestDistanceSq(cars, body->GetPos()) > kPieceFarDistanceSq)) return;
  }
  // Settling only marks the object. The pieces stay where they lie until a later step calls
  // PutBack, and KnockTest skips the object meanwhile, or it would see them away from their rest
  // pose and mark them knocked again.
  o.settled = 1;
  for (int b = 0; b < o.bodyCount; ++b) o.moved[b] = 0;
  SetGravity(o, false);
}

}  // namespace

void UpdateStreetObjects() {
  const CarPositions cars = NearCars();
  // Marks every entry unused; those not refilled below stay at -1.
  for (NetPropRecord& record : g_netState.props) record.objectIndex = -1;
  int entry = 0;
  const int count = PlacedCount();
  for (int n = 0; n < count; ++n) {
    StreetObject& o = g_streetObjects[n];
    // Before the distance tests, so that an object knocked by the last physics step is marked
    // before this step can settle it.
    if (o.active && !o.settled) KnockTest(o);
    // An object woken further down is therefore recorded from the next step on.
    if (o.active) RecordInPacket(o, entry);
    // Measured to the rest position even when the pieces lie elsewhere; SettleWhenQuiet looks at
    // the pieces themselves.
    o.distanceSq = NearestDistanceSq(cars, o.restPosition);
    if (o.distanceSq < kWakeDistanceSq && !o.active) Wake(o, cars.player);
    if (o.distanceSq > kFarDistanceSq && o.active) {
      if (o.settled) {
        PutBack(o);
        // Recorded once more, now inactive and at its rest pose. Without this the packets would
        // never report the return, since later steps record only active objects.
        RecordInPacket(o, entry);
      } else {
        SettleWhenQuiet(o, cars);
      }
    }
  }
}

// [SECTION] The drawing's copies

namespace {

// Column by column: axis c fills elements 4c to 4c + 2 and the position 12 to 14. The fourth row
// keeps what a new Matrix4 holds.
Matrix4 MatrixOf(const neM3& rotation, const neV3& position) {
  Matrix4 m;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[4 * c + r] = rotation[c][r];
  for (int r = 0; r < 3; ++r) m[12 + r] = position[r];
  return m;
}

// Copies only the entries in use, so whatever lies past count or awakeCount in the target is left
// from earlier frames and must not be read.
void CopyPoses(const StreetObjectPoses& from, StreetObjectPoses& to) {
  const int count = std::clamp<int>(from.count, 0, kStreetObjectCapacity);
  const int awake = std::clamp<int>(from.awakeCount, 0, kStreetObjectCapacity);
  to.count = count;
  std::copy(from.active, from.active + count, to.active);
  std::copy(from.distanceSq, from.distanceSq + count, to.distanceSq);
  to.awakeCount = awake;
  std::copy(from.awakeObjects, from.awakeObjects + awake, to.awakeObjects);
  for (int i = 0; i < awake; ++i)
    std::copy(from.awakeBodies[i], from.awakeBodies[i] + kStreetObjectMaxBodies, to.awakeBodies[i]);
}

}  // namespace

// The pose a sleeping object's body has, found without asking the physics; also the stand-by for a
// body that does not exist.
Matrix4 RestBodyMatrix(const StreetObject& object, int body) {
  return MatrixOf(object.rotation, RestPos(object, body));
}

void TakeStreetObjectSnapshot() {
  // The poses are packed: with objects 3 and 8 awake, awakeObjects begins 3, 8 and their matrices
  // are in rows 0 and 1, while active and distanceSq stay indexed by object.
  StreetObjectPoses& snap = g_streetObjectsSnap;
  const int count = PlacedCount();
  snap.count = count;
  snap.awakeCount = 0;
  for (int n = 0; n < count; ++n) {
    const StreetObject& o = g_streetObjects[n];
    snap.active[n] = o.active;
    snap.distanceSq[n] = o.distanceSq;
    // A sleeping object needs no matrices here, since RestBodyMatrix gives its pose from values
    // that do not change while it sleeps.
    if (!o.active) continue;
    const int slot = snap.awakeCount++;
    snap.awakeObjects[slot] = n;
    for (int b = 0; b < UsedBodies(o); ++b) {
      const neRigidBody* body = o.bodies[b];
      snap.awakeBodies[slot][b] = body ? MatrixOf(body->GetRotationM3(), body->GetPos()) : RestBodyMatrix(o, b);
    }
  }
}

// Takes no lock: the caller must make sure that no snapshot is being written meanwhile.
void TakeStreetObjectDrawCopy() { CopyPoses(g_streetObjectsSnap, g_streetObjectsDraw); }
