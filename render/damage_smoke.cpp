#include "render/damage_smoke.h"

DamageSmoke g_damageSmoke;

void DamageSmoke::Init(const char*) {}
