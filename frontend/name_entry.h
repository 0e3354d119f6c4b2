// The name entry of a new career: the player types a name of up to 7 letters, shown on the
// driver's card beside the bank card with the starting money.
#pragma once

#include <cstdint>

#include "race/career.h"

// One typed character: a letter A..Z or a..z, a Windows-1251 letter 0xC0..0xFF, or Backspace (8).
// Returns false for any other character, which is left untaken. The first letter or Backspace
// after a new career clears the default name; an eighth letter is taken but changes nothing.
bool TypeNameCharacter(CareerRecord* career, std::uint16_t code);
