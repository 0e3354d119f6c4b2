#include "race/car.h"

void Car::UpdatePlayer(f32) {}
