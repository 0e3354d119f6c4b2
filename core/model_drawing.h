// What the models give the drawing code: the street-light table taken from a light model.
#pragma once

#include <cstdint>

struct StreetLight {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float distanceSq = 0.0f;   // to the eye, written by the street-light selection
  float viewAngle = 0.0f;    // to the view direction, likewise
};

inline constexpr int kMaxStreetLights = 800;

extern StreetLight g_streetLights[kMaxStreetLights];
extern std::int32_t g_streetLightCount;  // records in use
