/*
 * Translates SDL key codes to Windows virtual keys and Unicode code points to Windows-1251 bytes.
 * Both are stateless lookups that handle contiguous runs by arithmetic, the remaining codes one by
 * one, and return 0 when there is no equivalent.
 */
#include "platform/virtual_keys.h"

#include <SDL.h>

std::uint8_t VirtualKeyFromSdlKey(std::int32_t key) {
  // SDL letter codes are the lowercase ASCII values, so 'd' is 3 past SDLK_a and gives 0x41 + 3 =
  // 0x44.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint8_t>(kVkA + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint8_t>(kVk0 + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<std::uint8_t>(kVkF1 + (key - SDLK_F1));
  // SDL places keypad 0 after keypad 9, so only 1..9 form a run in virtual-key order; 0 is handled
  // in the switch. Keypad 1 gives 0x61.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<std::uint8_t>(kVkNumpad0 + 1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return kVkReturn;
    // Left and right modifiers fold into one code, so the two sides can't be told apart
    // afterwards.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return kVkControl;
    case SDLK_LALT: case SDLK_RALT: return kVkMenu;
    case SDLK_PAUSE: return kVkPause;
    case SDLK_CAPSLOCK: return kVkCapital;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_KP_0: return kVkNumpad0;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_PERIOD: return kVkDecimal;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    default: return 0;
  }
}

std::uint8_t Cp1251FromCodePoint(std::uint32_t cp) {
  if (cp < 0x80) return static_cast<std::uint8_t>(cp);
  // The 64 letters keep their Unicode order in the code page: 0x0430 gives 0xC0 + 0x20 = 0xE0. The
  // two letters below lie outside this run.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<std::uint8_t>(0xC0 + (cp - 0x0410));  // А..я
  if (cp == 0x0401) return 0xA8;  // Ё
  if (cp == 0x0451) return 0xB8;  // ё
  return 0;
}
