// Windows virtual-key numbers: the game's key state and the settings file use them.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kVkBack = 0x08;
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkMenu = 0x12;  // Alt
inline constexpr std::uint8_t kVkPause = 0x13;
inline constexpr std::uint8_t kVkCapital = 0x14;
inline constexpr std::uint8_t kVkEscape = 0x1B;
inline constexpr std::uint8_t kVkSpace = 0x20;
inline constexpr std::uint8_t kVkPrior = 0x21;
inline constexpr std::uint8_t kVkNext = 0x22;
inline constexpr std::uint8_t kVkEnd = 0x23;
inline constexpr std::uint8_t kVkHome = 0x24;
inline constexpr std::uint8_t kVkLeft = 0x25;
inline constexpr std::uint8_t kVkUp = 0x26;
inline constexpr std::uint8_t kVkRight = 0x27;
inline constexpr std::uint8_t kVkDown = 0x28;
inline constexpr std::uint8_t kVkInsert = 0x2D;
inline constexpr std::uint8_t kVkDelete = 0x2E;
inline constexpr std::uint8_t kVk0 = 0x30;  // '0'..'9' are 0x30..0x39
inline constexpr std::uint8_t kVkA = 0x41;  // 'A'..'Z' are 0x41..0x5A
inline constexpr std::uint8_t kVkNumpad0 = 0x60;  // numpad 0..9 are 0x60..0x69
inline constexpr std::uint8_t kVkMultiply = 0x6A;
inline constexpr std::uint8_t kVkAdd = 0x6B;
inline constexpr std::uint8_t kVkSubtract = 0x6D;
inline constexpr std::uint8_t kVkDecimal = 0x6E;
inline constexpr std::uint8_t kVkDivide = 0x6F;
inline constexpr std::uint8_t kVkF1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr std::uint8_t kVkOem1 = 0xBA;       // ;
inline constexpr std::uint8_t kVkOemPlus = 0xBB;    // =
inline constexpr std::uint8_t kVkOemComma = 0xBC;   // ,
inline constexpr std::uint8_t kVkOemMinus = 0xBD;   // -
inline constexpr std::uint8_t kVkOemPeriod = 0xBE;  // .
inline constexpr std::uint8_t kVkOem2 = 0xBF;       // /
inline constexpr std::uint8_t kVkOem3 = 0xC0;       // `
inline constexpr std::uint8_t kVkOem4 = 0xDB;       // [
inline constexpr std::uint8_t kVkOem5 = 0xDC;       // backslash
inline constexpr std::uint8_t kVkOem6 = 0xDD;       // ]
inline constexpr std::uint8_t kVkOem7 = 0xDE;       // '

constexpr std::uint8_t VkLetter(char upper) { return static_cast<std::uint8_t>(kVkA + (upper - 'A')); }
constexpr std::uint8_t VkDigit(int digit) { return static_cast<std::uint8_t>(kVk0 + digit); }
constexpr std::uint8_t VkFunction(int n) { return static_cast<std::uint8_t>(kVkF1 + (n - 1)); }

// The virtual-key code of an SDL key code, 0 when the key has none.
std::uint8_t VirtualKeyFromSdlKey(std::int32_t sdlKeycode);
// The Windows-1251 code of a Unicode code point, 0 when it has none.
std::uint8_t Cp1251FromCodePoint(std::uint32_t codePoint);
