// The clip planes of the race's culling cameras, for the world cells' visibility query.
#pragma once

#include "core/vector_math.h"
#include "core/world_quadtree.h"

// Six normalised planes (a, b, c, d): right, left, far, near, bottom, top. A point is inside a
// plane when a x + b y + c z + d > 0. Worker thread only.
extern FrustumPlanes g_frustumPlanes;

// The planes of one culling camera into g_frustumPlanes, from the worker's values of this step.
// Camera 0: the race camera, 15 degrees wider than the drawn view, out to kSceneFarPlane.
// Camera 1: from the player's car looking away from the race camera's target, 90 degrees, out
// to 50. Both with the aspect of the chosen resolution.
void ExtractFrustumPlanes(int camera);
// The planes of projection x view, each normalised.
void PlanesOfClipMatrix(const Matrix4& projection, const Matrix4& view, FrustumPlanes& planes);
