#include "render/exhaust_effects.h"

// The exhaust particles are not drawn yet.
void DrawExhaustEffects() {}
