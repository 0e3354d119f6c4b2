#include "core/sound_source.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <atomic>

#include "core/wav_file.h"

#if defined(__SANITIZE_THREAD__)
#define MG_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MG_THREAD_SANITIZER 1
#endif
#endif

#ifdef MG_THREAD_SANITIZER
// OpenAL Soft hands its mix buffers between the caller and its mixer thread through atomics in
// code the sanitizer does not see, so the copies it makes on both sides look like races. Drop the
// reports that run through that library; every other access stays checked.
extern "C" const char* __tsan_default_suppressions() { return "race:libopenal.so\n"; }
#endif

namespace {
std::atomic<int> g_liveSoundNames{0};
}  // namespace

int LiveSoundNameCount() { return g_liveSoundNames.load(std::memory_order_relaxed); }

void SoundSource::Load(const char* fileName, bool looping) {
  Release();  // a second load replaces what the object held instead of leaking a playing source
  // The loader leaves its outputs untouched when it fails: start from an empty 16-bit mono sound.
  data = nullptr;
  format = AL_FORMAT_MONO16;
  size = 0;
  frequency = 22050;
  if (fileName && WavChunksFitFile(fileName)) {
    ALenum loadedFormat = AL_FORMAT_MONO16;
    ALsizei loadedSize = 0;
    ALsizei loadedFrequency = 22050;
    ALboolean fileLoops = AL_FALSE;  // the file's own loop flag is not used
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(const_cast<char*>(fileName)), &loadedFormat, &data, &loadedSize,
                    &loadedFrequency, &fileLoops);
#pragma GCC diagnostic pop
    if (data) {
      format = loadedFormat;
      size = loadedSize;
      frequency = loadedFrequency;
    }
  }

  ALuint newSource = 0;
  ALuint newBuffer = 0;
  alGenSources(1, &newSource);
  alGenBuffers(1, &newBuffer);
  source = newSource;
  buffer = newBuffer;
  g_liveSoundNames.fetch_add((newSource != 0 ? 1 : 0) + (newBuffer != 0 ? 1 : 0), std::memory_order_relaxed);
  alBufferData(buffer, format, data, size, frequency);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  if (data) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    alutUnloadWAV(format, data, size, frequency);
#pragma GCC diagnostic pop
    data = nullptr;
  }

  alSourcef(source, AL_PITCH, 1.0f);
  alSourcef(source, AL_GAIN, 1.0f);
  alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_REFERENCE_DISTANCE, 12.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
  id = source;
}

void SoundSource::SetPositionVelocity(float px, float py, float pz, float vx, float vy, float vz) {
  alSource3f(source, AL_POSITION, px, py, pz);
  alSource3f(source, AL_VELOCITY, vx, vy, vz);
}

void SoundSource::Play() { alSourcePlay(source); }
void SoundSource::Stop() { alSourceStop(source); }
void SoundSource::Pause() { alSourcePause(source); }
void SoundSource::SetGain(float gain) { alSourcef(source, AL_GAIN, gain); }
void SoundSource::SetPitch(float pitch) { alSourcef(source, AL_PITCH, pitch); }

bool SoundSource::IsPlaying() const {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void SoundSource::Release() {
  // Source first: a buffer still attached to a source cannot be deleted.
  if (source) {
    ALuint name = source;
    alDeleteSources(1, &name);
    g_liveSoundNames.fetch_sub(1, std::memory_order_relaxed);
  }
  if (buffer) {
    ALuint name = buffer;
    alDeleteBuffers(1, &name);
    g_liveSoundNames.fetch_sub(1, std::memory_order_relaxed);
  }
  id = 0;
  source = 0;
  buffer = 0;
}
