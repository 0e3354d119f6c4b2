// Small helpers for the sound tests: a throw-away folder, tone files and OpenAL read-backs.
#pragma once

#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/wav_file.h"

namespace sound_test {

// A folder under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mg-sound-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// A 441 Hz tone at half scale, `frames` frames long, 22050 Hz: exactly 50 frames a period, so
// it also loops without a click.
inline WavSound Tone(int frames, int channels = 1) {
  std::int16_t period[50];
  for (int i = 0; i < 50; ++i) period[i] = static_cast<std::int16_t>(16000.0 * std::sin(2.0 * 3.14159265358979 * i / 50));
  WavSound sound;
  sound.channels = channels;
  sound.samples.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < sound.samples.size(); ++i)
    sound.samples[i] = period[(i / static_cast<std::size_t>(channels)) % 50];
  return sound;
}

inline ALint SourceInt(ALuint source, ALenum what) {
  ALint value = -12345;
  alGetSourcei(source, what, &value);
  return value;
}
inline float SourceFloat(ALuint source, ALenum what) {
  ALfloat value = -12345.0f;
  alGetSourcef(source, what, &value);
  return value;
}
inline ALint BufferInt(ALuint buffer, ALenum what) {
  ALint value = -12345;
  alGetBufferi(buffer, what, &value);
  return value;
}

}  // namespace sound_test
