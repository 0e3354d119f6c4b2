/*
 * Checks two conversions for keyboard input: SDL key codes to Windows virtual-key numbers, and
 * Unicode code points to Windows-1251 bytes. Fixed pairs are compared, and an unknown key must
 * give 0.
 */
#include "platform/virtual_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(VirtualKeys, SdlKeysMapToTheWindowsNumbering) {
  struct Case {
    SDL_Keycode sdl;
    int vk;
  };
  const Case cases[] = {
      {SDLK_a, 0x41}, {SDLK_z, 0x5A}, {SDLK_0, 0x30}, {SDLK_9, 0x39}, {SDLK_F1, 0x70}, {SDLK_F12, 0x7B},
      {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
      {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 0x20},
      {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
      {SDLK_SEMICOLON, 0xBA}, {SDLK_COMMA, 0xBC}, {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF},
      {SDLK_LEFTBRACKET, 0xDB}, {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE}, {SDLK_BACKQUOTE, 0xC0},
      {SDLK_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

// 0x0410 to 0x044F map in one run, so subtracting 0x350 gives the byte: 0x0410 becomes 0xC0.
// 0x0401 and 0x0451 lie outside that run and need their own cases.
TEST(VirtualKeys, CharactersInWindows1251) {
  EXPECT_EQ(Cp1251FromCodePoint('k'), 'k');
  EXPECT_EQ(Cp1251FromCodePoint(0x0410), 0xC0);  // А
  EXPECT_EQ(Cp1251FromCodePoint(0x044F), 0xFF);  // я
  EXPECT_EQ(Cp1251FromCodePoint(0x0401), 0xA8);  // Ё
  EXPECT_EQ(Cp1251FromCodePoint(0x0451), 0xB8);  // ё
  EXPECT_EQ(Cp1251FromCodePoint(0x20AC), 0);     // no code: dropped
}

}  // namespace
