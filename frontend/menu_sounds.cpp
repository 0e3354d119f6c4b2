/*
 * Plays menu sounds by index, ignoring any outside 0 to 9; the observer is told before the sound
 * setting is checked.
 */
#include "frontend/menu_sounds.h"

#include "core/save_files.h"
#include "core/sound_bank.h"

namespace {
void (*g_observer)(int) = nullptr;
}

void PlayMenuSound(int index) {
  if (index < 0 || index >= 10) return;
  if (g_observer) g_observer(index);
  if (g_settings.soundOn) g_sndMenu[index].Play();
}

void PlayClickSound() {
  PlayMenuSound(0);
  PlayMenuSound(5);
}

void SetMenuSoundObserverForTest(void (*observer)(int)) { g_observer = observer; }
