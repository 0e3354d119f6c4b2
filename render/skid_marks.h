// The skid marks on the road and the tyre smoke of the four racing cars, from the rings and pools
// the wheel step fills (race/wheel_step.h).
#pragma once

// Every segment of every ring as a quad on the road, faded by its age; the rings are only read.
// Main pass. With skipUnseen a segment whose both ends are fully transparent is left out: it
// would leave every pixel under it as it was.
void DrawSkidMarks(bool skipUnseen = false);
class ScreenTiles;

// The live tyre-smoke puffs as camera-facing sprites; ages them by the frame and clears each one
// that reaches age 1. Smoke layer only, so with Blur Smoke off the puffs neither show nor age.
// With reach, the tiles every drawn puff can cover after the layer's blur are marked there.
void DrawTyreSmoke(ScreenTiles* reach = nullptr);
// Takes the puffs the wheel step wrote since the last look; true when any puff is live, that is
// when DrawTyreSmoke has something to draw or to age.
bool AnyTyreSmoke();

// The ring slot of the segment of age j (0 the newest) for a ring head (the slot written next);
// any head, a corrupt one included, gives a slot of the ring.
int SkidSlotOfAge(int head, int age);
// The age fade of segment j: 1 for the newest, 0.0025 for the oldest of a full ring.
float SkidAgeFade(int age);

// A tyre-smoke puff's colour: a soft grey, laid on by its strength (how hard the tyre slid or
// spun) and faded by its age.
struct SmokeShade {
  float grey;
  float alpha;
};
SmokeShade TyreSmokeShade(float strength, float age);
