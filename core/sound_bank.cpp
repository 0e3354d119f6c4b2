/*
 * Holds the game's sound objects and manages the OpenAL device and listener they play through.
 * BankEntries pairs each object with its file and looping flag, and both loading and releasing
 * walk it, so an object added there is covered by both. A separate table, kRaceGroup, names those
 * that are stopped, paused and resumed together. OpenSoundDevice makes the context current and so
 * comes before the listener set-up and the loading; the bank is released before CloseSoundDevice
 * destroys that context.
 */
#include "core/sound_bank.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstring>
#include <string>
#include <vector>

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

namespace {

// object points at one of the globals above, so the list can be built afresh for each walk and
// thrown away.
struct BankEntry {
  SoundSource* object;
  std::string file;
  bool looping;
};

// The bank in loading order: 57 objects from 47 files. Objects that share a file each get their
// own buffer, so they play independently.
std::vector<BankEntry> BankEntries() {
  std::vector<BankEntry> entries;
  entries.reserve(kSoundBankObjectCount);
  for (int k = 0; k < 3; ++k) entries.push_back({&g_sndEngine[k], "en" + std::to_string(k) + ".wav", true});
  // Seven rivals share three files in the order 0, 1, 2, 0, 1, 2, 0, so en_ot0.wav is loaded three
  // times and the others twice.
  for (int k = 0; k < 7; ++k)
    entries.push_back({&g_sndRivalEngine[k], "en_ot" + std::to_string(k % 3) + ".wav", true});
  entries.push_back({&g_sndCityEngine, "en_city.wav", true});
  for (int k = 0; k < 2; ++k) entries.push_back({&g_sndCr[k], "cr" + std::to_string(k) + ".wav", false});
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      entries.push_back(
          {&g_sndCrashBank[i][j], "crash" + std::to_string(i) + "_" + std::to_string(j) + ".wav", false});
  for (int k = 0; k < 8; ++k) entries.push_back({&g_sndSt[k], k == 0 ? "st1.wav" : "st2.wav", true});
  entries.push_back({&g_sndPoint, "point.wav", false});
  entries.push_back({&g_sndGear, "gear.wav", false});
  entries.push_back({&g_sndNitro, "nitro.wav", false});
  entries.push_back({&g_sndWind, "wind.wav", true});
  entries.push_back({&g_sndFriction, "friction.wav", true});
  entries.push_back({&g_sndSiren, "siren.wav", true});
  for (int k = 0; k < 3; ++k) entries.push_back({&g_sndSignal[k], "signal" + std::to_string(k) + ".wav", false});
  entries.push_back({&g_sndAmbient, "ambient.wav", true});
  // The files count from 1: g_sndMenu[0] is menu1.wav and g_sndMenu[9] is menu10.wav.
  for (int k = 0; k < 10; ++k) entries.push_back({&g_sndMenu[k], "menu" + std::to_string(k + 1) + ".wav", false});
  return entries;
}

// The race group in the order the group operations visit it; nitro comes last and only stopping
// includes it.
SoundSource* const kRaceGroup[kRaceSoundCount + 1] = {
    &g_sndSt[0], &g_sndSt[1], &g_sndSt[2], &g_sndSt[3], &g_sndSt[4], &g_sndSt[5], &g_sndSt[6], &g_sndSt[7],
    &g_sndEngine[0], &g_sndEngine[1], &g_sndEngine[2],
    &g_sndRivalEngine[0], &g_sndRivalEngine[1], &g_sndRivalEngine[2], &g_sndRivalEngine[3],
    &g_sndRivalEngine[4], &g_sndRivalEngine[5], &g_sndRivalEngine[6],
    &g_sndCityEngine, &g_sndWind, &g_sndFriction, &g_sndSiren, &g_sndAmbient,
    &g_sndNitro};

// EAX 2.0 listener properties, written through the extension's EAXSet.
struct EaxGuid {
  // Laid out as a Windows GUID, 4 + 2 + 2 + 8 = 16 bytes without padding, because EAXSet gets a
  // pointer to it.
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};
constexpr EaxGuid kEax20ListenerProperties = {0x0306a6a8, 0xb224, 0x11d2,
                                              {0x99, 0xe5, 0x00, 0x00, 0xe8, 0xd8, 0xc7, 0x22}};
using EaxSetFunction = ALenum (*)(const EaxGuid*, ALuint, ALuint, ALvoid*, ALuint);
// Property numbers passed as the second argument of EAXSet. They belong to the extension's
// interface and cannot be renumbered.
enum EaxListenerProperty : ALuint {
  kEaxDecayTime = 5,
  kEaxDecayHfRatio = 6,
  kEaxReflections = 7,
  kEaxEnvironment = 11,
  kEaxAirAbsorptionHf = 14,
};

}  // namespace

bool OpenSoundDevice() {
  ALCdevice* device = nullptr;
  // The software mixer by name when the system has one of that name, else the default device.
  if (const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER)) {
    // The names lie end to end, each closed by a zero, and an empty name ends the list. Stepping
    // by the length plus one lands on the next name.
    for (const ALCchar* name = names; *name; name += std::strlen(name) + 1) {
      if (std::strcmp(name, "Generic Software") == 0) {
        device = alcOpenDevice(name);
        break;
      }
    }
  }
  // Also reached when the named device was found but would not open.
  if (!device) device = alcOpenDevice(nullptr);
  if (!device) return false;
  // The limiter, where the library has one, rounds off the rare peak the mix's headroom (the
  // listener gain) leaves, instead of clipping it.
  const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
  // The attribute is passed only where the extension exists; otherwise the context gets no
  // attribute list.
  const bool limiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
  ALCcontext* context = alcCreateContext(device, limiter ? limited : nullptr);
  alcMakeContextCurrent(context);
  // Drops any error left pending, so that a later check does not report it as its own.
  alGetError();
  return true;
}

// The order matters: the device is found through the context, so it is fetched first; the context
// is made non-current before it is destroyed; and the device closes last, since it cannot close
// while it still has a context. With no current context nothing is destroyed or closed.
void CloseSoundDevice() {
  ALCcontext* context = alcGetCurrentContext();
  ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
  alcMakeContextCurrent(nullptr);
  if (context) alcDestroyContext(context);
  if (device) alcCloseDevice(device);
}

void LoadSoundBank() { LoadSoundBankFrom("base/sound/"); }

void LoadSoundBankFrom(const std::string& folder) {
  // The folder and file name are joined as they stand, so folder must end with a slash. The joined
  // string lives until Load returns, which keeps the pointer valid during the call.
  for (const BankEntry& entry : BankEntries()) entry.object->Load((folder + entry.file).c_str(), entry.looping);
}

void ReleaseSoundBank() {
  for (const BankEntry& entry : BankEntries()) entry.object->Release();
}

// Under this distance model the gain is (distance / reference) to the power of minus the rolloff,
// with the distance held between the reference and maximum: at twice the reference and rolloff 1
// it is 0.5. The speed of 343 means velocities are in metres per second.
void SetUpListenerModel() {
  alDopplerFactor(1.0f);
  alSpeedOfSound(343.0f);
  alDistanceModel(AL_EXPONENT_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, kMixGain);
}

void PlaceListener(const float position[3], const float velocity[3], const float at[3], const float up[3]) {
  alListener3f(AL_POSITION, position[0], position[1], position[2]);
  alListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
  // OpenAL takes both as directions in one array, at before up; at is the way the listener faces,
  // not a point to look at.
  const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
  alListenerfv(AL_ORIENTATION, orientation);
}

void SetUpEaxListener() {
  // OpenAL Soft has no EAX 2.0, so this takes the "extension missing" branch here; the option is
  // then switched off also in the saved settings.
  EaxSetFunction eaxSet = nullptr;
  if (g_settings.eaxEffects && alIsExtensionPresent("EAX2.0"))
    eaxSet = reinterpret_cast<EaxSetFunction>(alGetProcAddress("EAXSet"));
  // Covers the option being off, the extension missing and its function not being found.
  if (!eaxSet) {
    g_settings.eaxEffects = 0;
    g_settings.eaxActive = 0;
    return;
  }
  std::int32_t environment = 22;
  std::int32_t reflections = 450;
  float decayTime = 2.5f;       // seconds
  float decayHfRatio = 1.0f;
  float airAbsorptionHf = -2.0f;  // millibels per metre
  // The environment goes first because setting it resets the other listener properties to its
  // preset; the four calls after it then override single values. Written last, it would undo them.
  // The 0 stands where a source would go, and 4 is the size of each value in bytes.
  eaxSet(&kEax20ListenerProperties, kEaxEnvironment, 0, &environment, 4);
  eaxSet(&kEax20ListenerProperties, kEaxReflections, 0, &reflections, 4);
  eaxSet(&kEax20ListenerProperties, kEaxDecayTime, 0, &decayTime, 4);
  eaxSet(&kEax20ListenerProperties, kEaxDecayHfRatio, 0, &decayHfRatio, 4);
  eaxSet(&kEax20ListenerProperties, kEaxAirAbsorptionHf, 0, &airAbsorptionHf, 4);
  g_settings.eaxActive = 1;
}

void StopRaceSounds() {
  for (SoundSource* sound : kRaceGroup) sound->Stop();
}

void PauseRaceSounds() {
  // Stops one short of the table's end, so nitro must stay the last entry.
  for (int k = 0; k < kRaceSoundCount; ++k) kRaceGroup[k]->Pause();
}

void ResumeRaceSounds() {
  // Calls Play on each one whatever it was doing before the pause, as no earlier state is kept
  // here. Including nitro would set off a one-shot sound on every resume.
  for (int k = 0; k < kRaceSoundCount; ++k) kRaceGroup[k]->Play();
}
