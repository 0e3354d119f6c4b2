#include "race/car.h"

void Car::UpdateRemote(f32, std::int32_t) {}

// For now a client shows no replicated exhaust.
void Car::ApplyReplicatedEffects() {}
