// Loading the race world and the garage.
#pragma once

#include <cstdint>

#include "core/shared.h"

class SbmModel;

extern Shared<std::uint8_t> g_raceWorldLoaded;  // 1 while a race world is loaded
extern SbmModel* g_modelPhysic;                 // the collision model, until the physics world takes it

void LoadWorld(int track);
void LoadGarage();
// The six garage models, as the garage load and the first load make them.
void LoadGarageModels();
