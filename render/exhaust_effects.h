// The exhaust flames and smoke of the racing cars and the player car's damage smoke.
#pragma once

// Updates and draws the exhaust emitters of car slots 0 to 3 and the damage smoke. Leaves
// blending off, face culling on and depth writes on.
void DrawExhaustEffects();
