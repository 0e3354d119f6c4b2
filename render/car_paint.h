// The car paint compositor: bakes a paint colour into a car slot's two body sheets.
#pragma once

#include <cstdint>

extern std::int32_t g_paintRequest;      // 0, or 100 + slot for a request for slot 0..7
extern float g_paintRequestColour[3];

void PaintCar(int slot, float r, float g, float b);

// Repaints the car a paint request names (the intro and the menus' frame serve it).
void ServePaintRequest();
