#include "race/street_objects.h"

#include "core/vector_math.h"

StreetObject g_streetObjects[kStreetObjectCapacity];
std::int32_t g_streetObjectCount = 0;

StreetObject::~StreetObject() = default;

void StreetObject::CreateBodies(neSimulator*, std::int32_t objectId) { id = objectId; }

// For now every object stays asleep.
void UpdateStreetObjects() {}

void PlaceStreetObjects(const ModelBase& placement) {
  g_streetObjectCount = 0;
  ForEachPlacedObject(placement, [&](std::int32_t number, std::int32_t kind, const ModelTriangle& t) {
    const float* base = placement.vertices[t.vertexIndices[0]].position;
    const float* along = placement.vertices[t.vertexIndices[1]].position;
    StreetObject& object = g_streetObjects[number];
    object.restPosition = neV3::Make(base[0], base[1], base[2]);
    const neV3 edge = neV3::Make(along[0] - base[0], along[1] - base[1], along[2] - base[2]);
    // The turn that takes +x to the edge's heading (a zero edge gives no turn).
    const float heading = -HeadingDeltaNormalized(V3Normalized(edge), neV3::Make(1, 0, 0));
    object.rotation.RotateXYZ(neV3::Make(0, heading, 0));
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
