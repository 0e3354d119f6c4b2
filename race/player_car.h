// The driver of the local player's car: the five driving keys, the automatic gearbox, nitro, the
// engine and the race sounds of that car.
#pragma once

#include "core/save_files.h"
#include "physics/ne_math.h"

// Held outside the car record, from race to race.
extern f32 g_playerShiftLock;    // time left in which the gearbox does not drive; 0.25 after a change
extern f32 g_playerEngineLoad;   // 0.65..1; scales the engine sound
extern f32 g_playerUpsideTimer;  // seconds the car has lain on its side or roof

// The three values above as a new race starts.
void ResetPlayerCarState();
// True while the key bound to this action is down.
bool DrivingKeyHeld(KeyAction action);
