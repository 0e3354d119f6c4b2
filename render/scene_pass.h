// The pass of the race scene a car drawer is called in.
#pragma once

#include <cstdint>

enum class ScenePass : std::int32_t { Main = 0, Near = 1, Overlay = 2 };
