#include "core/sound_bank.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstring>

#include "core/save_files.h"

SoundSource g_sndEngine[3];
SoundSource g_sndRivalEngine[7];
SoundSource g_sndCityEngine;
SoundSource g_sndCr[2];
SoundSource g_sndCrashBank[4][4];
SoundSource g_sndSt[8];
SoundSource g_sndPoint;
SoundSource g_sndGear;
SoundSource g_sndNitro;
SoundSource g_sndWind;
SoundSource g_sndFriction;
SoundSource g_sndSiren;
SoundSource g_sndSignal[3];
SoundSource g_sndAmbient;
SoundSource g_sndMenu[10];
SoundSource g_sndMusic;

bool OpenSoundDevice() {
  ALCdevice* device = nullptr;
  // The software mixer by name when the system has one of that name, else the default device.
  if (const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER)) {
    for (const ALCchar* name = names; *name; name += std::strlen(name) + 1)
      if (std::strcmp(name, "Generic Software") == 0) device = alcOpenDevice(name);
  }
  if (!device) device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  alcMakeContextCurrent(context);
  alGetError();
  return true;
}

void CloseSoundDevice() {
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
  alcMakeContextCurrent(nullptr);
  if (context) alcDestroyContext(context);
  if (device) alcCloseDevice(device);
}

void LoadSoundBank() {}
void ReleaseSoundBank() {}

void SetUpListenerModel() {
  alDopplerFactor(1.0f);
  alSpeedOfSound(343.0f);
  alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
}

void SetUpEaxListener() {
  // There is no EAX 2.0 on this platform's OpenAL: the option switches itself off.
  g_settings.eaxEffects = 0;
  g_settings.eaxActive = 0;
}

void StopRaceSounds() {}
void PauseRaceSounds() {}
void ResumeRaceSounds() {}
