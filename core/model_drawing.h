// What the models give the drawing code: the street-light table taken from a light model, and the
// vector steps of the tangent frames.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

struct StreetLight {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float distanceSq = 0.0f;   // to the eye, written by the street-light selection
  float viewAngle = 0.0f;    // to the view direction, likewise
};

inline constexpr int kMaxStreetLights = 800;

extern StreetLight g_streetLights[kMaxStreetLights];
extern std::int32_t g_streetLightCount;  // records in use

// The point of segment a..b nearest to p (a when the segment has no length).
Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
// v without its part along the unit normal n, normalised: v minus the point of n..-n nearest to v.
Vector3 OrthogonalizeToNormal(const Vector3& n, const Vector3& v);
