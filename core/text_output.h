// Text output with the two bitmap fonts: 16 x 16 glyph atlases in TGA slots 0 (font 1) and 3
// (font 2), advances from the glyph-width tables of core/data_files.h. Main thread only.
#pragma once

#include <cstdint>

extern std::uint8_t g_textReflection;  // PrintText draws a fading mirror image under the text while set
extern std::uint32_t g_fontListBase1;  // first of the 256 display lists of each font; 0 while none
extern std::uint32_t g_fontListBase2;
extern std::int32_t g_listTextColour;  // colour index of the list-font printers
extern float g_listTextAlpha;

// Prints formatted text (at most 255 characters) at the anchor (x, y) of the current projection:
// colour 0 black, 1 near-white, 2 green, 3 red, 4 grey (another index sets no colour), font 1 or 2,
// scale, an optional drop shadow, align 0 left, 1 centred, 2 right of x. Leaves depth test off,
// blending on and the colour white. A null format draws nothing and changes no state.
// Outside text (a player's name) goes in as an argument, never as the format.
void PrintText(float x, float y, int colour, float alpha, int font, float scale, bool shadow, int align,
               const char* format, ...) __attribute__((format(printf, 9, 10)));

// The menus' and overlays' 800 x 600 layout over the current projection, with the identity
// modelview; PopLayoutProjection puts the projection back.
void PushLayoutProjection();
void PopLayoutProjection();
// Builds the 256 display lists of font 1 or 2 (after the widths are read).
void MakeListFont1();
void MakeListFont2();
// Deletes the lists of the font, when it has them.
void FreeListFont1();
void FreeListFont2();
// Prints formatted text (at most 255 characters) through the display lists, in the menus' 800 x 600
// space, with g_listTextColour and g_listTextAlpha. The integer arguments have no effect.
void PrintListFont1(float x, float y, int, int, const char* format, ...) __attribute__((format(printf, 5, 6)));
void PrintListFont2(float x, float y, int, const char* format, ...) __attribute__((format(printf, 4, 5)));
