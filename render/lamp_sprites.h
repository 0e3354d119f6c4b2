// The glow sprites of the vehicles' lamps and the police light bar.
#pragma once

#include "core/vector_math.h"
#include "physics/ne_math.h"

// The draw matrix of the vehicle whose lamps are drawn next; written before each flare call.
extern Matrix4 g_lampCarMatrix;

// All lamp glows of one vehicle at g_lampCarMatrix: direction is that matrix's forward axis
// (unit length), index the car slot (isRacer) or the city car.
void DrawCarLightFlares(neV3 direction, int index, bool isRacer);
