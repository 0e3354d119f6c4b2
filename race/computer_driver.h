// The computer drivers of the opponent cars, and the police car of a Pursuit race.
#pragma once

#include "physics/ne_math.h"

// One weave phase for every computer driver; each driver's step advances it.
extern f32 g_aiWeavePhase;

// True when the opponent in this slot (1..3) is driven by this machine's computer: every
// opponent offline, those after the remote players on a LAN host.
bool IsComputerDriven(int slot);
