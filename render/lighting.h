// The scene's light set and its upload to the four lighting programs, in the coordinates of the
// object being drawn. Main thread only.
//
// A drawer of lit geometry, per object:
//   glPushMatrix(); glLoadIdentity(); <the object's transform>;
//   glGetFloatv(GL_MODELVIEW_MATRIX, g_captureMatrix.m); UpdateEyeSpaceLights(); glPopMatrix();
//   glPushMatrix(); <the same transform over the camera>; <program current>;
//   SetLightingUniforms(id); <per-object uniforms>; <draw>; glPopMatrix();
// World geometry applies no transform: the captured identity leaves the set in world space.
#pragma once

#include "core/vector_math.h"
#include "physics/ne_math.h"
#include "render/shader_programs.h"

inline constexpr int kLightCount = 6;

// World positions of lights 1 to 6 (x, y, z, and a word nothing reads): 1 to 4 the nearest street
// lights (a slot not in use is parked at y = -10000), 5 the player's headlight, 6 a distant light.
extern float g_lightPositions[kLightCount][4];
// Direction the global light travels: straight down.
extern Vector3 g_lightDirection;

struct LightLevels {
  float global = 1.0f;  // the global light and light 6
  float local = 0.5f;   // lights 1 to 5
};
extern LightLevels g_lightLevels;

// The player's headlight, light 5 of the lighting: 2.5 ahead of the car, its beam dipped. The
// race frame places it from the frame's copy of the car.
extern neV3 g_headlightDir;
extern neV3 g_headlightPos;

// The drawn object's model matrix (object to world), filled by the drawer; UpdateEyeSpaceLights
// replaces it by its inverse.
extern Matrix4 g_captureMatrix;

// The light set in the drawn object's coordinates.
struct LocalLights {
  float positions[kLightCount][3] = {};
  float direction[3] = {};
  float light5Direction[3] = {};
  float cameraPos[3] = {};
  float cameraDir[3] = {};  // unit length
};
extern LocalLights g_localLights;

// Replaces the matrix by its inverse (Gauss-Jordan elimination with row exchanges). A singular
// matrix is left as it was.
void InvertViewMatrix(float m[16]);
// Inverts g_captureMatrix and fills g_localLights from the world set: light 5 is the player's
// headlight while a race is shown and far below the scene otherwise; the camera is the frame's.
void UpdateEyeSpaceLights();
// Uploads g_localLights, the light levels and the material constants to the program with that
// id, which must be current. Ids other than Light, Trees, Map and RoadBump upload nothing.
void SetLightingUniforms(ShaderId id);
