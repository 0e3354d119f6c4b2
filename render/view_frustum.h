// The clip planes of the race's culling cameras, for the world cells' visibility query.
#pragma once

#include "core/sbm_model.h"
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

// Projection x view, column-major as GL keeps it.
Matrix4 ClipMatrix(const Matrix4& projection, const Matrix4& view);
// The clip matrix of the current GL projection and modelview; main thread, while drawing.
Matrix4 CurrentViewProjection();
// The planes of the current GL projection and modelview; main thread, while drawing.
void CurrentViewPlanes(FrustumPlanes& planes);
// The farthest vertex of a model from its own origin; 0 for none.
float ModelReach(const ModelBase* model);
// False when everything within reach of the placement's origin (reach in the placed frame's own
// units, scaled by the placement) lies wholly outside one of the planes: what is drawn there
// leaves no pixel.
bool ReachInView(const FrustumPlanes& planes, const Matrix4& placement, float reach);
