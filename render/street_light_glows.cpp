#include "render/street_light_glows.h"

// For now the lights keep their places and levels.
void SelectNearestStreetLights() {}
