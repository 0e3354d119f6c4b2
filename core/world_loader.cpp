#include "core/world_loader.h"

Shared<std::uint8_t> g_raceWorldLoaded{0};

void LoadWorld(int) { g_raceWorldLoaded = 1; }
void LoadGarage() { g_raceWorldLoaded = 0; }
void LoadGarageModels() {}
