// A canvas as an 8-bit RGB PNG file (alpha dropped), for the generator's review pictures.
#pragma once

#include <string>

#include "tools/raster.h"

bool WritePng(const std::string& path, const Canvas& picture);
