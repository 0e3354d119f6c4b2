#include "race/car.h"

void Car::UpdateRemote(f32, std::int32_t) {}
