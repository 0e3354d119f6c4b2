#include "core/input_state.h"

#include "platform/virtual_keys.h"

Shared<std::uint8_t> g_keys[256];
std::uint8_t g_charArrived = 0;
std::uint16_t g_charCode = 0;
std::uint8_t g_mouseMoved = 0;
CursorPoint g_cursorPos;
std::uint8_t g_mouseLeftDown = 0;
std::uint8_t g_mouseRightDown = 0;
std::uint8_t g_mouseClicked = 0;
std::uint8_t g_inputLatch = 0;

bool IsBindableKey(int vk) {
  if (vk >= VkLetter('A') && vk <= VkLetter('Z')) return true;
  if (vk >= kVkLeft && vk <= kVkDown) return true;
  switch (vk) {
    case kVkShift: case kVkControl: case kVkSpace:
    case kVkOemComma: case kVkOemPeriod: case kVkOem2: case kVkOem1: case kVkOem7: case kVkOem4: case kVkOem6:
      return true;
    default:
      return false;
  }
}
