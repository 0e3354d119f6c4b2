#include "render/car_paint.h"

std::int32_t g_paintRequest = 0;
float g_paintRequestColour[3] = {};

void PaintCar(int, float, float, float) {}
