// Writing the sound files the game plays: RIFF/WAVE with one plain PCM format chunk and the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavSound {
  int channels = 1;          // 1 mono (positioned sounds), 2 stereo
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;  // interleaved when stereo
};

// The file's bytes: a 44-byte header (16-byte PCM format chunk, 16 bits) and the samples.
std::vector<std::uint8_t> EncodeWav(const WavSound& sound);
// Writes the file; false when it cannot be written.
bool WriteWavFile(const std::string& path, const WavSound& sound);
