#include "core/save_files.h"

Settings g_settings;
std::uint8_t g_restartNeeded = 0;

void LoadMenuSettings() { SaveMenuSettings(); }
void SaveMenuSettings() {}
void LoadCareer() { SaveCareer(); }
void SaveCareer() {}
