// Loaders of the car, city-car and street-object models.
#pragma once

#include <cstdint>

#include "core/shared.h"

// Per car slot, the car model whose models the slot holds; -1 for none.
extern Shared<std::int32_t> g_slotLoadedModel[8];

void LoadCar(int slot);
void LoadCityCars();
void LoadObjects();
// The wheel-support model of the first load, from base/cars/wheels/.
void LoadWheelSupportModel();
