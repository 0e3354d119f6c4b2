#include "core/textures.h"

void LoadBmpTextures() {}
void LoadTgaTextures() {}
void DeleteTgaTextures() {}
