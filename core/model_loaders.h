// Loaders of the car, city-car and street-object models.
#pragma once

void LoadCar(int slot);
void LoadCityCars();
void LoadObjects();
// The wheel-support model of the first load, from base/cars/wheels/.
void LoadWheelSupportModel();
