// One sound: an OpenAL buffer with a WAV file's samples and the source that plays it.
#pragma once

#include <cstdint>

struct SoundSource {
  std::uint32_t id = 0;
  std::uint32_t source = 0;
  std::uint32_t buffer = 0;

  void Load(const char* fileName, bool looping);
  void SetPositionVelocity(float px, float py, float pz, float vx, float vy, float vz);
  void Play();
  void Stop();
  void Pause();
  void SetGain(float gain);
  void Release();
};
