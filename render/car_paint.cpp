#include "render/car_paint.h"

std::int32_t g_paintRequest = 0;
float g_paintRequestColour[3] = {};

void PaintCar(int, float, float, float) {}

void ServePaintRequest() {
  for (int slot = 0; slot < 8; ++slot) {
    if (g_paintRequest == 100 + slot) {
      PaintCar(slot, g_paintRequestColour[0], g_paintRequestColour[1], g_paintRequestColour[2]);
      g_paintRequest = 0;
    }
  }
}
