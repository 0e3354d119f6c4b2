/*
 * Searches the platform's mode list by index until a size matches or it ends.
 */
#include "core/display_modes.h"

#include "platform/platform.h"

bool IsDisplayModeAvailable(int width, int height) {
  int w = 0, h = 0;
  for (int i = 0; PlatformDisplayModeSize(i, &w, &h); ++i)
    if (w == width && h == height) return true;
  return false;
}
