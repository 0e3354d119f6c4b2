// The additive glows of the vehicles' lamps and the police light bar, drawn in the overlay pass
// against the scene's depth (render/facing_quads.h builds the sprites).
#pragma once

#include "core/vector_math.h"
#include "physics/ne_math.h"

// The draw matrix of the vehicle whose lamps are drawn next; written before each flare call.
extern Matrix4 g_lampCarMatrix;
// The world position of the lamp DrawLampSprite draws; DrawCarLightFlares writes it per lamp.
extern Vector3 g_lampPoint;
// The police light bar's phase: +0.01 x the frame factor per flare call of a police car.
extern float g_lightBarPhase;

// All lamp glows of one vehicle at g_lampCarMatrix: direction is that matrix's forward axis
// (unit length), index the car slot (isRacer) or the city car. A model, kind or index outside
// the tables draws nothing.
void DrawCarLightFlares(neV3 direction, int index, bool isRacer);
// One lamp glow at g_lampPoint facing the horizontal direction. Kinds of a racing car: 0 head,
// 1 tail, 2 brake, 3 reverse light; of a city car: 0 head, 1 tail, 2 front and 3 rear indicator
// on the table's side, 4..7 the same on the mirrored side.
void DrawLampSprite(neV3 direction, int index, int kind, bool isRacer);

// The glow's strength for the angle (radians) between the way a lamp faces and the way to the
// eye: 1 up to about 38 degrees, falling as a squared ramp to 0 at about 83 degrees.
float LampAngleFade(float angle);
// The lamp-table row of a racing car's model, -1 for a number outside 0..16.
int LampRowOfModel(int model);
// The two police models, which carry the blinking light bar.
bool IsPoliceModel(int model);
