// Text rasterising with FreeType over Debian's DejaVu faces, for the glyph atlases and for the
// lettering of the menu and HUD art. Safe to call from several worker threads at once.
#pragma once

#include <string>
#include <vector>

#include "tools/raster.h"

enum class Typeface { Sans, SansBold, CondensedBold, Condensed, MonoBold };

// Full path of the face's file.
std::string TypefacePath(Typeface face);
// True when every face file can be opened.
bool TypefacesAvailable(std::string* missing);

struct GlyphImage {
  bool present = false;  // the face has a glyph for the code point
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap offset from the pen position (top is up from the baseline)
  float advance = 0;      // pixels
  std::vector<float> coverage;
};

// Renders one glyph at a pixel size (em height).
GlyphImage RenderGlyph(Typeface face, float pixelSize, char32_t codePoint);

// Width in pixels of an ASCII/Latin-1 text, with `tracking` extra pixels between glyphs.
float TextWidth(Typeface face, float pixelSize, const std::string& text, float tracking = 0);
// Paints the text's coverage into a mask: baseline at y (pixels, down), x is the left edge,
// the centre or the right edge for align 0, 1, 2.
void DrawText(Mask& mask, Typeface face, float pixelSize, float x, float baselineY, const std::string& text,
              int align = 0, float tracking = 0);
// Cap height in pixels at a size (for centring lettering vertically).
float CapHeight(Typeface face, float pixelSize);
