// The moving glint of the menu widgets: the shine texture (TGA slot 42) added on texture unit 1
// over an image on unit 0, one eighth of the shine's height stretched over the quad.
#pragma once

#include <cstdint>

// Sets up both units for a shine quad over `image` and turns alpha blending on; the caller then
// draws with glBegin/ShineVertex/glEnd.
void BeginShine(std::uint32_t image);
// One vertex: (s, t) on the image, (s1, t1) on the shine.
void ShineVertex(float x, float y, float s, float t, float s1, float t1);
// Unit 1 off, both units back to modulate, unit 0 active with 2D texturing on.
void EndShine();
// The quad (x0, y0)..(x1, y1) with image coordinates (s0, t0)..(s1, t1) and the shine at phase
// w: shine t from -w at the bottom edge to 0.125 - w at the top.
void DrawShineQuad(std::uint32_t image, float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                   float t1, float w);
