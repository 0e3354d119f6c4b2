// The computer drivers of the opponent cars, and the police car of a Pursuit race.
#pragma once

#include <cstdint>

#include "physics/ne_math.h"

// One weave phase for every computer driver; each driver's step advances it.
extern f32 g_aiWeavePhase;
// Test-only (the long race soak): the computer driver drives the player's car in slot 0 too.
// That car keeps the player's part of the race rules (its arrest meters and its last lap end the
// race) and, as a player does, keeps no distance to the cars ahead.
extern std::uint8_t g_computerDrivesPlayerCar;

// A computer car that has reached no point of the race path for this long, whatever backing up
// and putting upright did, is put back on the track behind the point it drives to.
inline constexpr f32 kComputerLostSeconds = 15.0f;

// True when the opponent in this slot (1..3) is driven by this machine's computer: every
// opponent offline, those after the remote players on a LAN host.
bool IsComputerDriven(int slot);
