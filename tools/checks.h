// The generator's checks of its own output: every expected file of base/ is there and reads
// back through the game's readers, and the rules the game relies on hold.
#pragma once

#include <string>
#include <vector>

// Paths (relative to base/) of every generated file the game reads.
std::vector<std::string> ExpectedFiles();
// Problems found in the folder; empty when all is well.
std::vector<std::string> CheckDataFolder(const std::string& baseDir);
