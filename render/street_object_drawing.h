// The breakable street objects in the race scene's main pass.
#pragma once

// Called by the main pass with the Map program current and its fade set to 400 / 420.
void DrawPhysicsProps();
