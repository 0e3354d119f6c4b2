// The car reflection map and the sky box.
#pragma once

// Renders the view the cars reflect into g_reflectionTex: in a race from the player's car,
// otherwise in the garage.
void RenderReflectionMap(bool inRace);
