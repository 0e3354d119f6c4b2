// The clip planes of the race's culling cameras, for the world cells' visibility query.
#pragma once

#include "core/world_quadtree.h"

// Six normalised planes (a, b, c, d): right, left, far, near, bottom, top. A point is inside a
// plane when a x + b y + c z + d > 0. Worker thread only.
extern FrustumPlanes g_frustumPlanes;
