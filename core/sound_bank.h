// The sound device, the listener-wide settings and the named sound objects of the game.
#pragma once

#include "core/sound_source.h"

extern SoundSource g_sndMusic;
extern SoundSource g_sndAmbient;
extern SoundSource g_sndMenu[10];

// Opens "Generic Software" when such a device exists, else the default device, and makes a
// context current on it. False when no device opens.
bool OpenSoundDevice();
// Releases the current context and closes its device.
void CloseSoundDevice();
// Loads every sound object of the bank, in order.
void LoadSoundBank();
// Releases every sound object of the bank (not the music).
void ReleaseSoundBank();
// Doppler factor, speed of sound and distance model.
void SetUpListenerModel();
// The EAX reverb when it is wanted and present; otherwise the option is switched off.
void SetUpEaxListener();

void StopRaceSounds();
void PauseRaceSounds();
void ResumeRaceSounds();
