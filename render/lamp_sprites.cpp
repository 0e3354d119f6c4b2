#include "render/lamp_sprites.h"

Matrix4 g_lampCarMatrix;

// The lamp table and its sprites are not drawn yet.
void DrawCarLightFlares(neV3 /*direction*/, int /*index*/, bool /*isRacer*/) {}
