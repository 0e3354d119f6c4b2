#include "race/car.h"

void Car::UpdateAI(f32) {}
