// Breakable street objects: up to 1000, each of up to ten bodies, asleep until a car comes near.
//
// An object cycles: at rest (bodies out of the simulation) -> woken when a car comes within 10
// (bodies in, weightless) -> knocked when one of its bodies is moved (gravity on, the pieces
// fly) -> settled once every car is beyond 15 and every knocked piece beyond 50 -> put back at
// rest where it stood in the following step.
//
// The drawing never reads the bodies: the race step copies what it needs into
// g_streetObjectsSnap (TakeStreetObjectSnapshot) and the race frame copies that into
// g_streetObjectsDraw while the worker waits (TakeStreetObjectDrawCopy).
#pragma once

#include <cstdint>

#include "core/model_loaders.h"
#include "core/object_placement.h"
#include "core/sbm_model.h"
#include "core/shared.h"
#include "core/vector_math.h"
#include "physics/physics.h"

inline constexpr int kStreetObjectBodies = 10;  // body slots of an object (user data id x 10 + body)

// One box of a street-object kind. Parts are added in order to the body being built; a part that
// closes the body gives it its inertia box, mass and offset from the object's base, and the next
// part starts a new body.
struct ObjectPartSpec {
  neV3 boxSize;
  neV3 inertiaBoxSize;  // closing parts only
  neV3 bodyOffset;      // closing parts only: the body's position in the object's frame
  neV3 boxPosition;     // this box in its body's frame
  f32 mass;             // closing parts only
  std::uint8_t closesBody;
};

extern const ObjectPartSpec g_objectPartSpecs[kStreetObjectKindCount][kObjectPartSlots];

// Bodies the parts of a kind make (0 for a kind outside 0..21).
int StreetObjectBodyCount(int kind);
// The most bodies any kind makes: the width of the drawing's copies and of the LAN records.
inline constexpr int kStreetObjectMaxBodies = 5;

class StreetObject {
 public:
  virtual ~StreetObject();

  // Builds the object's bodies at rest, inactive and weightless, from its kind's parts.
  void CreateBodies(neSimulator* world, std::int32_t id);

  Shared<neRigidBody*> bodies[kStreetObjectBodies];
  Shared<std::uint8_t> active{0};
  std::int32_t id = 0;
  Shared<std::int32_t> kind{0};
  std::int32_t partCount = 0;
  Shared<std::int32_t> bodyCount{0};
  neV3 restPosition{};
  neM3 rotation{};  // turn about the vertical
  neV3 bodyOffsets[kStreetObjectBodies] = {};  // from restPosition, already turned by rotation
  std::uint8_t moved[kStreetObjectBodies] = {};
  std::uint8_t settled = 0;
  Shared<f32> distanceSq{0};  // squared ground distance from the nearest car to restPosition
  // Seconds since its last impact sound: the race step resets it, the drawing advances it.
  Shared<f32> soundTimer{0};
};

extern StreetObject g_streetObjects[kStreetObjectCapacity];
extern std::int32_t g_streetObjectCount;

// Places the race's street objects from its placement model: each object stands at its
// triangle's first vertex, turned about the vertical so that its x axis runs along the first edge
// in the ground plane, at rest, without bodies, its sound timer at 10. Sets g_streetObjectCount.
void PlaceStreetObjects(const ModelBase& placement);

// Once per race step, offline and on a LAN host, after the physics step: knocks, wakes, settles
// and puts back the objects by their distance from the cars (the player's, and on a host the
// remote players'), and lists the awake ones in the state packet's object records.
void UpdateStreetObjects();

// [SECTION] What the drawing reads

// One step's worth of the street objects as the drawing needs them.
struct StreetObjectPoses {
  std::int32_t count = 0;  // objects placed
  std::uint8_t active[kStreetObjectCapacity] = {};
  f32 distanceSq[kStreetObjectCapacity] = {};
  // The awake objects in object order, with their bodies' world transforms.
  std::int32_t awakeCount = 0;
  std::int32_t awakeObjects[kStreetObjectCapacity] = {};
  Matrix4 awakeBodies[kStreetObjectCapacity][kStreetObjectMaxBodies];
};
extern StreetObjectPoses g_streetObjectsSnap;  // worker: written by TakeStreetObjectSnapshot
extern StreetObjectPoses g_streetObjectsDraw;  // main thread: the frame's copy

// Race step, every role, once the bodies hold this step's poses (after UpdateStreetObjects
// offline and on a host, after the received records on a client).
void TakeStreetObjectSnapshot();
// Race frame, only while the worker waits at the hand-over.
void TakeStreetObjectDrawCopy();
// The world transform of body b of object o standing at rest.
Matrix4 RestBodyMatrix(const StreetObject& object, int body);
