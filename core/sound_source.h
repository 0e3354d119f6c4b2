// One sound: an OpenAL buffer with a WAV file's samples and the source that plays it.
// A file that is missing or unreadable gives a silent object on which every operation is harmless.
#pragma once

#include <cstdint>

struct SoundSource {
  std::uint32_t id = 0;       // a copy of the source name
  void* data = nullptr;       // the decoded samples, only while Load runs
  std::int32_t format = 0;    // OpenAL sample format
  std::int32_t frequency = 0; // sample rate in hertz
  std::int32_t size = 0;      // sample bytes
  std::uint32_t source = 0;   // OpenAL source name
  std::uint32_t buffer = 0;   // OpenAL buffer name

  // Loads the file into a new buffer and a new source: pitch 1, gain 1, reference distance 12,
  // rolloff 1, looping as asked.
  void Load(const char* fileName, bool looping);
  // Position, then velocity (units per second; it feeds the Doppler effect).
  void SetPositionVelocity(float px, float py, float pz, float vx, float vy, float vz);
  // Starts from the beginning, also when already playing; resumes a paused source.
  void Play();
  void Stop();
  void Pause();
  void SetGain(float gain);
  void SetPitch(float pitch);
  // True while the source's state is AL_PLAYING.
  bool IsPlaying() const;
  // Deletes the source and the buffer; the object may be loaded again afterwards.
  void Release();
};

// The OpenAL sources and buffers that sound objects hold at this moment, both counted.
int LiveSoundNameCount();
