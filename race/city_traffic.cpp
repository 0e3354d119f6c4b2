#include "race/city_traffic.h"

#include <algorithm>

#include "race/game_tables.h"
#include "race/physics_world.h"

CityCar g_cityCars[kCityCarCount];
CityCarControllerCallback g_cityCarControllerCallback;

namespace {

constexpr f32 kCityCarMass = 200.0f;
constexpr f32 kWheelBaseScale = 0.77f / 1.67f;

struct CityCarBox {
  neV3 size;
  neV3 offset;
};
constexpr CityCarBox kCityCarBoxes[kCityCarKindCount] = {
    {{{7.6f, 3.2f, 2.9f, 0}}, {{-0.4f, 1.2f, 0, 0}}},
    {{{9.5f, 3.9f, 2.9f, 0}}, {{-0.5f, 1.55f, 0, 0}}},
};

}  // namespace

CityCar::~CityCar() = default;

void CityCar::CreateBody(neSimulator* world, neV3 position) {
  const int k = std::clamp<int>(kind, 0, kCityCarKindCount - 1);
  neRigidBody* b = world->CreateRigidBody();
  b->SetSleepingParameter(0.01f);
  neGeometry* box = b->AddGeometry();
  box->SetBoxSize(kCityCarBoxes[k].size);
  neT3 at;
  at.SetIdentity();
  at.pos = kCityCarBoxes[k].offset;
  box->SetTransform(at);
  box->SetMaterialIndex(static_cast<s32>(PhysicsMaterial::CarBody));
  b->UpdateBoundingInfo();

  const f32 frontX = g_cityCarWheelBase[k][0] * kWheelBaseScale;
  const f32 rearX = -(g_cityCarWheelBase[k][1] * kWheelBaseScale);
  const neV3 mounts[4] = {neV3::Make(frontX, -0.25f, 1.35f), neV3::Make(frontX, -0.25f, -1.35f),
                          neV3::Make(rearX, -0.25f, 1.35f), neV3::Make(rearX, -0.25f, -1.35f)};
  for (const neV3& m : mounts) b->AddSensor()->SetLineSensor(m, neV3::Make(0, -1, 0));
  b->AddController(&g_cityCarControllerCallback, 0);

  b->SetInertiaTensor(neBoxInertiaTensor(kCityCarBoxes[k].size, kCityCarMass));
  b->SetMass(kCityCarMass);
  b->SetUserData(reinterpret_cast<std::uintptr_t>(this));
  b->SetCollisionID(0);
  b->SetPos(position);
  body = b;
  farAway = 0;
}

void CityCar::Update(f32) {}

void CityCar::PhysicsStep(neRigidBodyController*) {}

// For now the city cars stay where they are.
void ManageTraffic() {}

CityCar* CityCarOf(const neRigidBody* body) {
  if (!body) return nullptr;
  const std::uintptr_t data = body->GetUserData();
  const auto first = reinterpret_cast<std::uintptr_t>(&g_cityCars[0]);
  const auto end = reinterpret_cast<std::uintptr_t>(&g_cityCars[kCityCarCount]);
  if (data < first || data >= end || (data - first) % sizeof(CityCar) != 0) return nullptr;
  return &g_cityCars[(data - first) / sizeof(CityCar)];
}

void CityCarControllerCallback::RigidBodyControllerCallback(neRigidBodyController* controller, f32) {
  if (CityCar* car = CityCarOf(controller->GetRigidBody())) car->PhysicsStep(controller);
}
