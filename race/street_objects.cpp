#include "race/street_objects.h"

StreetObject g_streetObjects[kStreetObjectCapacity];
std::int32_t g_streetObjectCount = 0;

StreetObject::~StreetObject() = default;

void StreetObject::CreateBodies(neSimulator*, std::int32_t objectId) { id = objectId; }
