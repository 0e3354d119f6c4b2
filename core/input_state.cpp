/*
 * Keeps the state of each key so that a quick tap outlasts its release. PressKey restarts a key's
 * poll count, ReleaseKey clears the key or leaves the release waiting, and EndKeyPoll counts polls
 * and carries out the waiting releases. The table of key names alone decides which keys can be
 * bound.
 */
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
std::int32_t g_menuMouseX = 0;
std::int32_t g_menuMouseY = 0;
std::uint8_t g_inputLatch = 0;

namespace {

constexpr std::uint8_t kPollsATapLasts = 2;

// Per key, main thread only: polls ended since the key went down (stops counting at the limit),
// and whether a release waits for them.
std::uint8_t g_pollsSincePress[256] = {};
std::uint8_t g_releaseWaiting[256] = {};

}  // namespace

void PressKey(int vk) {
  const int k = vk & 0xFF;
  // An auto-repeat of a key that is down is no new press: it must not hold back its release.
  if (g_keys[k] == 0 || g_releaseWaiting[k]) g_pollsSincePress[k] = 0;
  // A new press cancels a release still waiting, so the key stays down until it is released again.
  g_releaseWaiting[k] = 0;
  g_keys[k] = 1;
}

void ReleaseKey(int vk) {
  const int k = vk & 0xFF;
  // Pressed and released before any poll, the count is 0 and the key stays at 1; the first
  // EndKeyPoll makes the count 1, the second makes it 2 and clears the key.
  if (g_keys[k] != 0 && g_pollsSincePress[k] < kPollsATapLasts) {
    g_releaseWaiting[k] = 1;
    return;
  }
  g_releaseWaiting[k] = 0;
  g_keys[k] = 0;
}

void EndKeyPoll() {
  for (int k = 0; k < 256; ++k) {
    if (g_keys[k] == 0) continue;
    // Counting before the test lets the second poll itself end the tap; stopping at the limit
    // keeps the byte from wrapping during a long hold.
    if (g_pollsSincePress[k] < kPollsATapLasts) ++g_pollsSincePress[k];
    if (g_releaseWaiting[k] && g_pollsSincePress[k] >= kPollsATapLasts) {
      g_releaseWaiting[k] = 0;
      g_keys[k] = 0;
    }
  }
}

void ReleaseAllKeys() {
  for (int k = 0; k < 256; ++k) {
    g_keys[k] = 0;
    g_releaseWaiting[k] = 0;
    g_pollsSincePress[k] = kPollsATapLasts;
  }
}

const char* BindableKeyName(int vk) {
  // Three characters each: the letter, a space that is part of the name, and the terminator.
  static constexpr char kLetterNames[26][3] = {
      "A ", "B ", "C ", "D ", "E ", "F ", "G ", "H ", "I ", "J ", "K ", "L ", "M ",
      "N ", "O ", "P ", "Q ", "R ", "S ", "T ", "U ", "V ", "W ", "X ", "Y ", "Z "};
  if (vk >= VkLetter('A') && vk <= VkLetter('Z')) return kLetterNames[vk - VkLetter('A')];
  switch (vk) {
    case kVkShift: return "shift";
    case kVkControl: return "ctrl";
    case kVkSpace: return "space";
    case kVkOemComma: return ",";
    case kVkOemPeriod: return ".";
    case kVkOem2: return "/";
    case kVkOem1: return ";";
    case kVkOem7: return "'";
    case kVkOem4: return "[";
    case kVkOem6: return "]";
    case kVkUp: return "up";
    case kVkDown: return "down";
    case kVkLeft: return "left";
    case kVkRight: return "right";
    default: return nullptr;
  }
}

bool IsBindableKey(int vk) { return BindableKeyName(vk) != nullptr; }
