// The race's physics world.
//
// [SECTION] Set-up: InitPhysics and the terrain
// [SECTION] Step: StepPhysics
// [SECTION] Contacts: CollisionCallback
#include "race/physics_world.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/object_placement.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/sound_bank.h"
#include "core/world_models.h"
#include "net/lan.h"
#include "race/car.h"
#include "race/city_traffic.h"
#include "race/computer_driver.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_rules.h"
#include "race/street_objects.h"

neSimulator* g_simulator = nullptr;
ImpactSound g_impactSounds[kCrashBankRows][kCrashBankColumns];
Shared<float> g_crashFlash{0.0f};
float g_previousPhysicsStep = 0.0f;

namespace {

// City cars with a body in the current world; the traffic setting may change during the race.
int g_cityCarsInWorld = 0;

constexpr float kWorldTimeScale = 2.5f;
constexpr s32 kSubSteps = 4;
constexpr float kBumpPause = 2.0f;
constexpr float kHeavyCrashSpeed = 12.5f;
constexpr float kFlashCrashSpeed = 10.0f;
constexpr float kCrashCooldown = 2.0f;
constexpr float kImpactSoundRearm = 0.5f;
constexpr int kImpactSoundPicks = 12;

constexpr s32 Material(PhysicsMaterial m) { return static_cast<s32>(m); }

int CityCarCount() { return std::clamp<int>(g_extraVehicleCount, 0, kCityCarCount); }

void StartSilent(SoundSource& sound) {
  sound.SetGain(0.0f);
  sound.Play();
}

}  // namespace

// [SECTION] Set-up: InitPhysics and the terrain

void InitPhysics() {
  // A world left over from a race that was never followed by the garage load goes first.
  if (g_simulator) neSimulator::DestroySimulator(g_simulator);
  const int cityCars = CityCarCount();
  neSimulatorSizeInfo sizes;
  sizes.rigidBodiesCount = cityCars + 5005;
  sizes.geometriesCount = cityCars + 5005;
  sizes.animatedBodiesCount = 0;
  sizes.rigidParticleCount = 0;
  sizes.overlappedPairsCount = 1225;
  sizes.terrainNodesStartCount = 100;
  const neV3 gravity = neV3::Make(0, -9.81f, 0);
  neSimulator* world = neSimulator::CreateSimulator(sizes, nullptr, &gravity);
  g_simulator = world;
  world->SetMaterial(Material(PhysicsMaterial::Default), 0.8f, 0.25f);
  world->SetMaterial(Material(PhysicsMaterial::CarBody), 0.25f, 0.1f);
  world->SetMaterial(Material(PhysicsMaterial::StreetObject), 0.2f, 0.85f);
  world->SetMaterial(Material(PhysicsMaterial::CarCorner), 0.0f, 0.1f);

  // City cars wait parked far below the city until traffic management places them.
  g_cityCarsInWorld = 0;
  for (CityCar& car : g_cityCars) car.body = nullptr;  // bodies of an earlier world are gone
  if (g_settings.cityTraffic > 0 && g_netRole == NetRole::Offline) {
    for (int k = 0; k < cityCars; ++k) {
      g_cityCars[k].kind = (k == 0 || k == 2) ? 0 : 1;
      g_cityCars[k].CreateBody(world, neV3::Make(20.0f * static_cast<float>(k + 1), -10000.0f, 0));
    }
    g_cityCarsInWorld = cityCars;
  }

  // The start grid, behind path point 0 against the driving direction, on alternating sides.
  const neV3 first = g_racePath[0].position;
  neV3 dir = g_racePath[1].position - first;
  dir[1] = 0;
  dir.Normalize();
  neV3 side = neV3::Make(dir[2], 0, -dir[0]);
  side.Normalize();
  g_camTargetHeading = CameraHeading{dir[0], dir[2]};
  g_camHeading = CameraHeading{3 * dir[0] + 0.25f * side[0], 3 * dir[2] + 0.25f * side[2]};
  for (int i = 0; i < kRaceCarCount; ++i) {
    Car& car = g_cars[i];
    car.slot = i;
    car.resultSlot = i;
    const float across = (i == 0 || i == 2) ? 3.0f : -3.0f;
    neV3 start = first - (static_cast<float>(10 - 5 * i) * dir + across * side);
    start[1] += 0.1f;
    car.CreateBody(world, &start, &dir);
    car.startRotation = car.body->GetRotationM3();
    car.aiTarget = 0;
    car.aiLookAhead = 0;
    // A computer driver's timers from the last race would start this one backing up or paused.
    car.aiReverseTimer = 0;
    car.aiStuckTimer = 0;
    car.aiLostTimer = 0;
    car.aiReversing = 0;
    car.bumpTimer = 0;
    car.lap = 0;
    car.nextCheckpoint = 0;
    car.checkpointsPassed = 0;
    car.pathFraction = 0;
    car.pathIndex = 0;
    car.pathPoint = 0;
    car.progress = 0;
    car.driveForce = 0;
    car.steer = 0;
  }
  // Level on progress 0, each car takes the last place among those it races.
  for (int i = 0; i < kRaceCarCount; ++i) g_cars[i].place = PlaceFromProgress(g_cars[i]);
  ResetPlayerCarState();

  BuildTerrainMesh(world);

  const int objects = std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity);
  for (int n = 0; n < objects; ++n) g_streetObjects[n].CreateBodies(world, n);

  neCollisionTable* table = world->GetCollisionTable();
  const s32 pairs[][2] = {{0, -1}, {0, 0}, {0, 1}, {1, 0}, {3, 2}, {2, 3}};
  for (const auto& p : pairs) table->Set(p[0], p[1], neCollisionTable::RESPONSE_IMPULSE_CALLBACK);
  world->SetCollisionCallback(CollisionCallback);

  if (g_settings.soundOn) {
    for (SoundSource& s : g_sndEngine) StartSilent(s);
    for (SoundSource& s : g_sndRivalEngine) StartSilent(s);
    StartSilent(g_sndWind);
    StartSilent(g_sndFriction);
    StartSilent(g_sndAmbient);
    for (SoundSource& s : g_sndSt) StartSilent(s);
    if (g_cityCarsInWorld > 0) StartSilent(g_sndCityEngine);
  }
}

s32 BuildTerrainFromTriangles(neSimulator* world, const float* positions, s32 vertexCount, const std::uint32_t* corners,
                              s32 triangleCount) {
  if (!world) return 0;
  std::vector<neV3> vertices;
  std::vector<neTriangle> triangles;
  if (positions && corners && vertexCount > 0 && triangleCount > 0) {
    vertices.resize(static_cast<std::size_t>(vertexCount));
    for (s32 i = 0; i < vertexCount; ++i)
      vertices[static_cast<std::size_t>(i)] = neV3::Make(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    triangles.reserve(static_cast<std::size_t>(triangleCount));
    // Corner indices come from the model file: a triangle with one outside the vertices is dropped.
    const auto limit = static_cast<std::uint32_t>(vertexCount);
    for (s32 t = 0; t < triangleCount; ++t) {
      const std::uint32_t* c = corners + 3 * static_cast<std::size_t>(t);
      if (c[0] >= limit || c[1] >= limit || c[2] >= limit) continue;
      neTriangle tri{};
      for (int k = 0; k < 3; ++k) tri.indices[k] = static_cast<s32>(c[k]);
      tri.materialID = Material(PhysicsMaterial::Default);
      tri.flag = neTriangle::NE_TRI_TRIANGLE;
      triangles.push_back(tri);
    }
  }
  neTriangleMesh mesh;
  mesh.vertices = vertices.data();
  mesh.vertexCount = static_cast<s32>(vertices.size());
  mesh.triangles = triangles.data();
  mesh.triangleCount = static_cast<s32>(triangles.size());
  world->SetTerrainMesh(&mesh);  // copies the arrays
  return world->GetTerrainTriangleCount();
}

void BuildTerrainMesh(neSimulator* world) {
  std::vector<float> positions;
  std::vector<std::uint32_t> corners;
  if (const ModelBase* model = g_modelPhysic) {
    positions.reserve(model->vertices.size() * 3);
    for (const ModelVertex& v : model->vertices) positions.insert(positions.end(), v.position, v.position + 3);
    corners.reserve(model->triangles.size() * 3);
    for (const ModelTriangle& t : model->triangles) corners.insert(corners.end(), t.vertexIndices, t.vertexIndices + 3);
  }
  BuildTerrainFromTriangles(world, positions.data(), static_cast<s32>(positions.size() / 3), corners.data(),
                            static_cast<s32>(corners.size() / 3));
  // The collision model is not needed once the world holds its copy.
  delete g_modelPhysic;
  g_modelPhysic = nullptr;
}

// [SECTION] Step: StepPhysics

float SmoothPhysicsStep(float stepSeconds, float previousStep) {
  float t = stepSeconds;
  if (previousStep != 0.0f) {
    t = std::max(t, 0.8f * previousStep);
    t = std::min(t, 1.2f * previousStep);
    t = std::min(t, kLongestPhysicsStep);
    // Without a floor a run of gaps (each 0.8 of the last) wears the time down to the smallest
    // float, where 0.8 and 1.2 times it round back to itself: the world would stand still for
    // the rest of the run.
    t = std::max(t, kShortestPhysicsStep);
  }
  return t;
}

void StepPhysics() {
  const float t = SmoothPhysicsStep(g_stepSeconds, g_previousPhysicsStep);
  g_previousPhysicsStep = t;
  // A step at the cap is simulated with the cap: skipping it would freeze every car for good on a
  // machine that draws fewer than 17 frames a second, since the smoothing holds the time there.
  const float simulated = std::min(t, kLongestPhysicsStep);
  const float frameFactor = g_timeScale;

  if (g_computerDrivesPlayerCar)
    g_cars[0].UpdateAI(frameFactor);
  else
    g_cars[0].UpdatePlayer(frameFactor);
  const bool host = g_netRole == NetRole::Host;
  const int remotePlayers = host ? std::clamp<int>(g_netState.remotePlayerCount, 0, kRaceCarCount - 1) : 0;
  for (int i = 1; i < kRaceCarCount; ++i) {
    if (i - 1 < remotePlayers)
      g_cars[i].UpdateRemote(frameFactor, i - 1);
    else
      g_cars[i].UpdateAI(frameFactor);
  }
  if (g_settings.cityTraffic > 0 && g_netRole == NetRole::Offline) {
    const int cityCars = std::min(CityCarCount(), g_cityCarsInWorld);
    for (int k = 0; k < cityCars; ++k) g_cityCars[k].Update(frameFactor);
  }
  if (g_simulator) g_simulator->Advance(kWorldTimeScale * simulated, kSubSteps);
}

// [SECTION] Contacts: CollisionCallback

namespace {

bool IsCarPart(s32 material) {
  return material == Material(PhysicsMaterial::CarBody) || material == Material(PhysicsMaterial::CarCorner);
}

// Rule 1: a street-object body hit by a car plays one free crash sound of rows 1 and 2.
void PlayImpactSound(neRigidBody* objectBody) {
  const std::uintptr_t data = objectBody->GetUserData();
  const std::uintptr_t number = data / 10;
  if (number >= static_cast<std::uintptr_t>(std::clamp<int>(g_streetObjectCount, 0, kStreetObjectCapacity))) return;
  StreetObject& object = g_streetObjects[number];
  if (!(object.soundTimer > kImpactSoundRearm)) return;
  for (int pick = 0; pick < kImpactSoundPicks; ++pick) {
    const int row = 1 + std::rand() % 2;
    const int column = std::rand() % 4;
    if (g_sndCrashBank[row][column].IsPlaying()) continue;
    g_impactSounds[row][column] =
        ImpactSound{1, objectBody, static_cast<std::int32_t>(number), static_cast<std::int32_t>(data % 10)};
    object.soundTimer = 0.0f;
    if (g_settings.soundOn) g_sndCrashBank[row][column].Play();
    return;
  }
}

// Rule 2: a racing car's corner touching a body box pauses the owner of the box.
void PauseBoxOwner(neRigidBody* boxBody) {
  if (Car* car = RacingCarOf(boxBody)) car->bumpTimer = kBumpPause;
  if (CityCar* city = CityCarOf(boxBody)) city->stuckTimer = kBumpPause;
}

// Rule 3: the player's body box hits something that is not a street object.
void PlayerCrash(neRigidBody* playerBody, float v) {
  Car& car = g_cars[0];
  if (!(car.crashCooldown > kCrashCooldown)) return;
  car.crashCooldown = 0.0f;
  const neV3 p = playerBody->GetPos();
  const neV3 u = playerBody->GetVelocity();
  SoundSource& sound = v < kHeavyCrashSpeed ? g_sndCr[0] : g_sndCr[1];
  sound.SetPositionVelocity(p[0], p[1], p[2], u[0], u[1], u[2]);
  if (g_settings.soundOn) sound.Play();
  if (v < kHeavyCrashSpeed) {
    sound.SetGain(std::min(0.1f * v, 1.0f));
    if (v > kFlashCrashSpeed) g_crashFlash = 1.0f;
  } else {
    g_crashFlash = 1.0f;
  }
}

// Rule 4: a racing car's box or corner touching anything but a street object scrapes.
void Scrape(neRigidBody* body, const neV3& bodyContactPoint, float v) {
  Car* car = RacingCarOf(body);
  if (!car) return;
  car->contactPoint = bodyContactPoint;
  car->scrape = std::min(car->scrape + 0.002f * v * g_timeScale, 1.0f);
}

}  // namespace

void CollisionCallback(neCollisionInfo& info) {
  auto* a = info.typeA == NE_RIGID_BODY ? reinterpret_cast<neRigidBody*>(info.bodyA) : nullptr;
  auto* b = info.typeB == NE_RIGID_BODY ? reinterpret_cast<neRigidBody*>(info.bodyB) : nullptr;
  const s32 ma = info.materialIdA;
  const s32 mb = info.materialIdB;
  const s32 streetObject = Material(PhysicsMaterial::StreetObject);
  const s32 carBody = Material(PhysicsMaterial::CarBody);
  const s32 carCorner = Material(PhysicsMaterial::CarCorner);
  const float v = info.relativeVelocity.Length();

  if (a && b) {
    if (ma == streetObject && IsCarPart(mb)) PlayImpactSound(a);
    if (mb == streetObject && IsCarPart(ma)) PlayImpactSound(b);
    if (ma == carBody && mb == carCorner) PauseBoxOwner(a);
    if (mb == carBody && ma == carCorner) PauseBoxOwner(b);
  }

  // The player's box is tested whichever side of the contact it is on: the order of the two
  // sides says nothing about who hit whom.
  if (ma != streetObject && mb != streetObject) {
    Car* player = &g_cars[0];
    if (a && ma == carBody && RacingCarOf(a) == player)
      PlayerCrash(a, v);
    else if (b && mb == carBody && RacingCarOf(b) == player)
      PlayerCrash(b, v);
  }

  if (a && IsCarPart(ma) && mb != streetObject) Scrape(a, info.bodyContactPointA, v);
  if (b && IsCarPart(mb) && ma != streetObject) Scrape(b, info.bodyContactPointB, v);
}
