// The skid marks on the road and the tyre smoke.
#pragma once

// Every skid-mark segment as a quad on the road, faded by its age (main pass).
void DrawSkidMarks();
// The live tyre-smoke puffs as camera-facing sprites, aged by the frame (smoke layer only).
void DrawTyreSmoke();
