// The car reflection map and the sky box. Main thread only; both draw from the frame's copies.
#pragma once

// Side of the square reflection picture in g_reflectionTex, in texels.
inline constexpr int kReflectionSize = 256;

// Renders what the car paint reflects into g_reflectionTex (2D, 256 x 256, over
// g_reflectionDepthRb), once per drawn frame before the scene:
// - inRace: from the player's car (g_carMatrixDraw[0]) toward 2 g_camEyeDraw - g_camTargetDraw,
//   that is back past the race camera; the city cells of g_visibleSecondDraw through the Map
//   program (only at car reflection 2; T0/T1 as the scene last left them), then the sky box at
//   the car and the street-light glows at alpha 1.
// - otherwise (the garage): from the origin toward -g_camDirDraw; the garage room and floor
//   through the Map program, then the sky box at the origin.
// The sky and the glows leave the texture's alpha as cleared (0). Returns with framebuffer 0
// bound, no program, GL_TEXTURE_2D on and the viewport and projection of the chosen resolution
// (an index outside the table leaves the reflection's in place).
void RenderReflectionMap(bool inRace);

// The sky around (x, y, z): five faces of an open box 15000 x 7500 x 15000 whose floor lies at
// y (BMP entries 14 to 18, at a third of their brightness), then an alpha-blended horizon band
// 8000 across and 500 high (TGA slot 1, twice round each wall). Touches neither the texture
// enable nor the depth test nor the depth mask: the caller sets those (the race composite draws
// it with depth test and writes off). Leaves blending off and the colour (1, 1, 1, 1).
void DrawSkyBox(float x, float y, float z);
