#include "race/game_tables.h"

void InitGameTables() {}
void RestorePlayerCar() {}
