#include "core/model_loaders.h"

Shared<std::int32_t> g_slotLoadedModel[8];

void LoadCar(int) {}
void LoadCityCars() {}
void LoadObjects() {}
void LoadWheelSupportModel() {}
