// The built-in car catalogue and the game's tables.
#pragma once

void InitGameTables();
void RestorePlayerCar();
