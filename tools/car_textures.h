// The pictures of the vehicles: the body sheets (painted from the body surface behind each
// texel, with panel lines, vents, grilles, stripes and liveries, and a normal map of the same
// relief), the trim, lamp, glass and wheel atlases.
#pragma once

#include <functional>
#include <vector>

#include "tools/car_designs.h"
#include "tools/car_models.h"
#include "tools/raster.h"
#include "tools/vehicle_body.h"

// Tangent-space normal map of a height field (rows top first, heights in world units) whose
// texels are `texelS` by `texelT` world units (per texel), `strength` scaling the slopes.
Canvas NormalMapFromHeights(const std::vector<float>& heights, int width, int height, const std::vector<float>& texelS,
                            const std::vector<float>& texelT, float strength);
Canvas FlatNormalMap(int size);

// What a painter sees at one texel of a body sheet.
struct BodyTexel {
  SurfaceSample s;
  float u = 0, v = 0;
  float texel = 0.01f;  // world size of one texel (the larger side)
};
// Paints a body sheet: `paint` returns the colour (alpha: glass opacity, 1 when not glass) and
// the relief height of a texel. Rows top first; the sheet covers the whole (u, v) square.
void PaintBodySheet(const BodySurface& body, int width, int height,
                    const std::function<void(const BodyTexel&, Rgba&, float&)>& paint, Canvas* picture,
                    Canvas* normals);

// The body sheet of a racing car.
void PaintCarBody(const CarDesign& d, const BodySurface& body, const std::vector<ParamRect>& glass,
                  const std::vector<ParamRect>& lenses, Canvas* picture, Canvas* normals);
void PaintCarTrim(const CarDesign& d, Canvas* picture, Canvas* normals);
void PaintCarLamps(const CarDesign& d, Canvas* picture, Canvas* normals);
// Car glass: 32-bit, alpha the opacity (0.35 .. 0.6).
Canvas PaintCarGlass(Rgba tint);
void PaintWheelAtlas(Rgba rim, bool city, Canvas* picture, Canvas* normals);
void PaintWheelSupport(Canvas* picture, Canvas* normals);
