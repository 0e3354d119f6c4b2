#include "render/car_shadows.h"

// The shadows are not drawn yet.
void DrawCarShadows() {}
