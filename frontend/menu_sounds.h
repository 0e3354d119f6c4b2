// The menus' sounds: each plays only while sound is on.
#pragma once

// Menu sound n (g_sndMenu[n], menu<n+1>.wav).
void PlayMenuSound(int index);
// The click: menu sounds 0 and 5 together.
void PlayClickSound();
// Tests observe the sounds the menus ask for (played or not); nullptr ends it.
void SetMenuSoundObserverForTest(void (*observer)(int index));
