// The car paint compositor: bakes a paint colour into a car slot's two paint sheets
// (g_carPaintTex), composed in 256 x 256 tiles in the window's back buffer and copied tile by tile.
// Main thread only, between frames; nothing draws with the sheets yet.
#pragma once

#include <GL/gl.h>

#include <cstdint>

extern std::int32_t g_paintRequest;      // 0, or 100 + slot for a request for slot 0..7
extern float g_paintRequestColour[3];

// The layers every slot is painted with, from base/cars/paint/. PaintCar loads them on its first
// call unless they are set.
struct PaintLayers {
  GLuint stripes = 0;      // decal on the body sheet from y 636 to 1020: where its alpha is low its colour
  GLuint side = 0;         // replaces the paint; the same from y 384 to 640
  GLuint bodyGloss = 0;    // its alpha becomes the body sheet's
  GLuint secondGloss = 0;  // and the second sheet's
  bool loaded = false;
};
extern PaintLayers g_paintLayers;

// Repaints slot 0..3: the body sheet (1024 x 1024) is the paint colour under the two decals and the
// texture of the first material of the slot's car model, with the body gloss as alpha; the second
// sheet (1024 x 512) is the paint under the first texture of the slot's second car model, with the
// second gloss as alpha. No slot has a second model, so its second sheet is the plain paint. Slots
// 4..7 have no sheets and are ignored. Leaves framebuffer 0 bound and its colour cleared, the
// viewport and projection of the chosen resolution, the modelview the identity, the depth test on
// and blending off.
void PaintCar(int slot, float r, float g, float b);

// Repaints the car a paint request names (the intro and the menus' frame serve it).
void ServePaintRequest();
