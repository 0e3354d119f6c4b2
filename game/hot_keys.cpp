/*
 * Turns held keys into single actions: pausing the race, switching the camera and binding a key.
 * ProcessHotKeys polls g_keys, and an action sets g_inputLatch, which blocks pause and camera
 * until no watched input is down, so a long press acts once.
 */
#include "game/hot_keys.h"

#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "frontend/front_end.h"
#include "platform/virtual_keys.h"
#include "race/race_camera.h"
#include "race/race_flow.h"

namespace {

bool Held(int vk) { return g_keys[vk] != 0; }

void PauseRace() {
  g_inputLatch = 1;
  PauseRaceSounds();
  if (g_settings.musicOn) g_sndMusic.Pause();
  if (g_settings.soundOn) {
    g_sndMenu[0].Play();
    g_sndMenu[6].Play();
  }
  // Setting both words at once makes RenderFrame draw menu frames from here on, with the pause
  // menu's fade starting at 0.
  g_requestedScreen = ScreenId::Pause;
  g_shownScreen = ScreenId::Pause;
  g_screenFade = 0.0f;
}

void CaptureKeyBinding() {
  // With several bindable keys held, the lowest code wins. An option row out of range stores
  // nothing but still ends the wait.
  for (int vk = 0; vk < 256; ++vk) {
    if (!Held(vk) || !IsBindableKey(vk)) continue;
    if (g_optionRow >= 0 && g_optionRow < kKeyActionCount) {
      g_menuKeyBindings[g_optionRow] = vk;
      g_settings.keyBindings[g_optionRow] = vk;
    }
    g_awaitingKeyBinding = 0;
    g_inputLatch = 1;
    if (g_settings.soundOn) g_sndMenu[3].Play();
    return;
  }
}

// A key missing from this list cannot hold the latch, so a new latched hot key has to be added
// here or it repeats while held.
bool AnyWatchedInputHeld() {
  if (g_mouseLeftDown) return true;
  static constexpr int kWatched[] = {
      kVkReturn, kVkEscape, VkDigit(1), VkDigit(2), VkDigit(3), VkFunction(1), VkFunction(2), VkFunction(3),
      VkFunction(5), kVkLeft, kVkUp, kVkRight, kVkDown, kVkSpace,
      VkLetter('Y'), VkLetter('Q'), VkLetter('R'), VkLetter('F'), VkLetter('L'), VkLetter('K'), VkLetter('C'),
      VkLetter('X'), VkLetter('Z'), VkLetter('O'), VkLetter('P'), VkLetter('I'), VkLetter('U')};
  for (int vk : kWatched)
    if (Held(vk)) return true;
  return false;
}

}  // namespace

void ProcessHotKeys() {
  if (Held(kVkEscape) && g_inputLatch == 0 && g_shownScreen.Load() == ScreenId::Race &&
      g_requestedScreen.Load() == g_shownScreen.Load() && g_raceOver == 0)
    PauseRace();

  if (Held(VkLetter('C')) && g_inputLatch == 0 && g_requestedScreen.Load() == ScreenId::Race) {
    g_inputLatch = 1;
    g_cameraMode = g_cameraMode + 1 > 1 ? 0 : g_cameraMode + 1;
  }

  // The capture does not test the latch: the Enter that started the wait is not a bindable key.
  if (g_requestedScreen.Load() == ScreenId::Controls && g_awaitingKeyBinding) CaptureKeyBinding();

  if (Held(VkFunction(1)) && g_inputLatch == 0) g_inputLatch = 1;

  if (!AnyWatchedInputHeld()) g_inputLatch = 0;
}
