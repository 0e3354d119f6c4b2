// The 3D scene of a race frame in its passes, drawn from the frame's copies into g_frameOutputTex:
// the main pass (road, city, street objects, cars, skid marks, shadows), the near pass (the city's
// detail near the camera and the cars' glass), the blurred tyre-smoke layer, the composite over
// the sky, and the overlay of particles, lamp flares and street-light glows.
#pragma once

#include "render/scene_pass.h"

// How far each world layer is drawn: squared ground-plane distance of a cell from the camera.
inline constexpr float kRoadCellLimitSq = 90000.0f;    // 300 units
inline constexpr float kDetailCellLimitSq = 62500.0f;  // 250 units

// True when a cell at this squared distance is drawn under the limit (0: no limit).
constexpr bool CellInRange(float distanceSq, float limitSq) { return limitSq <= 0.0f || distanceSq < limitSq; }

// The frame's savings, on in play: work that leaves no trace in the picture is skipped. A test
// switches them off to draw the reference picture that the saved frame must match.
extern bool g_raceFrameSavings;

// Expects the race projection and the race camera's modelview current, the reflection map drawn
// and the street lights chosen. Leaves g_resolveFbo bound with g_frameOutputTex and
// g_sceneDepthRb attached, program 0, depth test and writes on, blending off, colour mask all on,
// the race projection (far plane 500) and the race camera's modelview current and texture unit 0
// active with 2D texturing.
void RenderRaceScene();
