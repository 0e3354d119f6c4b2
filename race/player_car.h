// The driver of the local player's car: the five driving keys, the automatic gearbox, nitro, the
// engine and the race sounds of that car.
#pragma once

#include <cstdint>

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

class Car;

// The gear for speed v: every up-shift that speed allows, then every down-shift it asks for.
std::int32_t AutomaticGear(std::int32_t gear, f32 v);
// The drive force of a forward gear at power p and nitro factor nf; first gear takes no nitro.
f32 GearDriveForce(std::int32_t gear, f32 p, f32 nf);
// Engine speed from the gear and the road speed, before the launch boost.
f32 GearRpm(std::int32_t gear, f32 v);
// The engine sound of a car at speed v: a loudness falling with speed, one rising with the revs
// shown, the weights 0..1 of the three layers (low, middle, high) and the pitch.
f32 EngineSpeedLoudness(f32 v);
f32 EngineRevLoudness(f32 rpmShown);
void EngineLayerWeights(f32 rpmShown, f32 weights[3]);
f32 EnginePitch(f32 rpmShown);
// A braking force against the direction of motion, softened below speed 1 so the car settles.
f32 BrakeAgainstMotion(f32 force, f32 v, bool forward);
// The end of every driver's step: on the held grid the car stands still whatever its driver asks;
// once the race is over it brakes by itself and steers straight.
void HoldOrStopCar(Car& car, bool held, bool over, f32 v, bool forward);
// The exhaust and wheel-dust emitters of the car's slot (0..7), and their copies for the network.
void SetCarEmitters(Car& car, int slot, bool nitroFiring);
