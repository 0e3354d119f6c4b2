#include "core/model_loaders.h"

void LoadCar(int) {}
void LoadCityCars() {}
void LoadObjects() {}
void LoadWheelSupportModel() {}
