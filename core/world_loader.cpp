/*
 * Records the current stage by setting or clearing one flag; no model is loaded.
 */
#include "core/world_loader.h"

#include "core/sbm_model.h"

Shared<std::uint8_t> g_raceWorldLoaded{0};
SbmModel* g_modelPhysic = nullptr;

void LoadWorld(int) { g_raceWorldLoaded = 1; }
void LoadGarage() { g_raceWorldLoaded = 0; }
void LoadGarageModels() {}
