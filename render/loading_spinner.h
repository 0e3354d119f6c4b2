// The loading spinner every waiting screen draws, and the language of the menu texts.
#pragma once

#include <cstdint>

enum class Language : std::int32_t { Russian = 0, English = 1 };
extern std::int32_t g_language;  // always English

extern float g_spinnerAngle;     // 0..18: the ring turns a tick each time it passes a whole number

// Draws the ring of ticks centred at (x, y) in menu space, faded by alpha, with "Loading..."
// below, and advances its turn. The caller turns blending on before and off after.
void DrawLoadingSpinner(float x, float y, float alpha);
