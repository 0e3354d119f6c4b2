// Layout of the street-object atlas (TGA slot 47): a 4 x 4 grid of 128-pixel regions; some kinds
// share a region in halves or quarters. The object models map their faces into these rectangles.
#pragma once

struct AtlasRect {
  float s0, t0, s1, t1;  // GL texture coordinates (t = 0 at the bottom of the picture)
};

// The rectangle of a street-object kind 0..21; the whole atlas for another kind.
AtlasRect PropAtlasRect(int kind);
// The same in pixels of the 512 x 512 picture, rows from the top: x0, y0, x1, y1.
void PropAtlasPixels(int kind, int& x0, int& y0, int& x1, int& y1);
