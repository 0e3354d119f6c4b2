// The pictures of the city, written to base/world/textures/ under the names the world models'
// materials give.
#pragma once

#include "tools/generator.h"

inline constexpr const char* kWorldTextureFolder = "world/textures/";
