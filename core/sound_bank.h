// The sound device, the listener-wide settings and the named sound objects of the game.
#pragma once

#include <string>

#include "core/sound_source.h"

inline constexpr int kSoundBankObjectCount = 57;  // loaded from 47 files
inline constexpr int kRaceSoundCount = 23;        // the race group without nitro

// The bank, in loading order.
extern SoundSource g_sndEngine[3];        // the player car's three engine layers
extern SoundSource g_sndRivalEngine[7];   // engines of car slots 1 to 7
extern SoundSource g_sndCityEngine;       // the nearest city car
extern SoundSource g_sndCr[2];            // the player car's collisions
extern SoundSource g_sndCrashBank[4][4];  // street-object impacts
extern SoundSource g_sndSt[8];            // tyres of each car slot
extern SoundSource g_sndPoint;            // checkpoint
extern SoundSource g_sndGear;
extern SoundSource g_sndNitro;
extern SoundSource g_sndWind;
extern SoundSource g_sndFriction;         // body scraping along a wall
extern SoundSource g_sndSiren;
extern SoundSource g_sndSignal[3];        // city-car horns
extern SoundSource g_sndAmbient;          // city ambience during a race
extern SoundSource g_sndMenu[10];
// The music: not part of the bank; each loader that changes the music loads it again.
extern SoundSource g_sndMusic;

// Opens "Generic Software" when such a device exists, else the default device, and makes a
// context current on it. False when no device opens.
bool OpenSoundDevice();
// Releases the current context and closes its device.
void CloseSoundDevice();
// Loads every sound object of the bank, in order, from base/sound/.
void LoadSoundBank();
// The same from another folder (ending in '/'); for tests.
void LoadSoundBankFrom(const std::string& folder);
// Releases every sound object of the bank (not the music).
void ReleaseSoundBank();
// The whole mix's gain: each race sound peaks at about half scale, and a race plays many at once,
// so the sum keeps this headroom below full scale.
inline constexpr float kMixGain = 0.4f;

// Doppler factor, speed of sound, distance model and the mix's gain.
void SetUpListenerModel();
// The listener: position and velocity (for the Doppler effect), looking along `at` with `up`.
void PlaceListener(const float position[3], const float velocity[3], const float at[3], const float up[3]);
// The EAX reverb when it is wanted and present; otherwise the option is switched off.
void SetUpEaxListener();

// The race group: the eight tyre sounds, the three engine layers, the seven rival engines, the
// city engine, wind, friction, siren and ambience, in that order.
// Stops the race group and the nitro sound.
void StopRaceSounds();
// Pauses the race group (not the nitro sound).
void PauseRaceSounds();
// Plays the race group (not the nitro sound): paused sounds go on, the others start.
void ResumeRaceSounds();
