// The street lights near the camera: the lights they lend the lighting, and their glows.
#pragma once

// Chooses the street lights nearest the camera for lights 1 to 4 of the lighting.
void SelectNearestStreetLights();
