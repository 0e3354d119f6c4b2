// What the racing cars write into their particle emitters every step: the life a respawned
// particle gets, the particles' colour, and whether dead particles come back. The renderer's
// emitters (render/particles.h) read them while they update and draw.
#pragma once

#include <cstdint>

#include "core/shared.h"

struct EmitterLevels {
  // Written by the car logic on the worker thread while the main thread updates and draws.
  Shared<float> initialLife;
  Shared<float> colour[3];
  Shared<std::uint8_t> respawn{1};
};

inline constexpr int kEmitterCarSlots = 8;
extern EmitterLevels g_exhaustFireLevels[kEmitterCarSlots];   // per car slot
extern EmitterLevels g_exhaustSmokeLevels[kEmitterCarSlots];  // per car slot
extern EmitterLevels g_wheelDustLevels[2 * kEmitterCarSlots]; // two per car slot: slot and slot + 8
