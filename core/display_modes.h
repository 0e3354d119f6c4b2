// The display's modes, as the options screen offers resolutions.
#pragma once

// True when the display lists a mode of exactly this size.
bool IsDisplayModeAvailable(int width, int height);
