#include "render/reflection_map.h"

// For now nothing is reflected.
void RenderReflectionMap(bool) {}
