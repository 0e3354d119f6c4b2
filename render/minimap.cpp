#include "render/minimap.h"

// For now the HUD shows no radar.
void DrawMinimap(float) {}
