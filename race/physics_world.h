// The race's physics world: building it for a loaded race, stepping it once per race step, and
// what each contact does (impact sounds, contact pauses, the player's crashes, scraping).
#pragma once

#include <cstdint>

#include "core/shared.h"
#include "physics/physics.h"

// Material indices of the world, each with its friction and restitution.
enum class PhysicsMaterial : s32 { Default = 0, CarBody = 1, StreetObject = 2, CarCorner = 3 };

// One crash sound of g_sndCrashBank and the street-object body that made it.
struct ImpactSound {
  std::uint8_t active = 0;
  neRigidBody* body = nullptr;
  std::int32_t objectNumber = 0;
  std::int32_t bodyIndex = 0;  // 0..9
};

inline constexpr int kCrashBankRows = 4;
inline constexpr int kCrashBankColumns = 4;
// The longest step the physics takes: a longer (smoothed) step is simulated with this one.
inline constexpr float kLongestPhysicsStep = 1.0f / 17.0f;
// The shortest step after the first: a thousandth of a second.
inline constexpr float kShortestPhysicsStep = 0.001f;

extern neSimulator* g_simulator;  // created by InitPhysics, destroyed by the garage load
extern ImpactSound g_impactSounds[kCrashBankRows][kCrashBankColumns];  // only rows 1 and 2 are filled
extern Shared<float> g_crashFlash;   // 1.0 when the player's car crashes; the drawing fades it
extern float g_previousPhysicsStep;  // seconds; 0 until the first step, kept across races

// Builds the world of the loaded race: the parked city cars, the start grid, the terrain, the
// street-object bodies, the collision table and callback, and the race sounds started silent.
void InitPhysics();
// Turns the collision model into the world's terrain and deletes the model.
void BuildTerrainMesh(neSimulator* world);
// The terrain from positions (x, y, z per vertex) and three corner indices per triangle, all
// material Default. Triangles with an index outside the vertex array are left out; returns the
// number kept.
s32 BuildTerrainFromTriangles(neSimulator* world, const float* positions, s32 vertexCount, const std::uint32_t* corners,
                              s32 triangleCount);
// One physics step: the drivers' updates, then the world advanced by 2.5 times the smoothed step
// time in four sub-steps.
void StepPhysics();
// The step time for this step: within 0.8..1.2 times the previous one, then at most
// kLongestPhysicsStep and at least kShortestPhysicsStep. While the previous one is still 0 (the
// program's first step) the time is taken as it is.
float SmoothPhysicsStep(float stepSeconds, float previousStep);
// Registered with the world: the rules for one contact of a body pair.
void CollisionCallback(neCollisionInfo& info);
