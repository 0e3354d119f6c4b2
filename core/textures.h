// Textures and the numbered texture tables.
#pragma once

void LoadBmpTextures();
void LoadTgaTextures();
void DeleteTgaTextures();
