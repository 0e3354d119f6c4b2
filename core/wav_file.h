// The sound files the game plays: RIFF/WAVE with one plain PCM format chunk and the data. The game
// writes them with the generator and reads them through the WAV loader of the sound objects.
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

// The WAV loader allocates whatever a chunk header claims before it reads, and it allocates the
// chunks it skips as well: true only when the file is RIFF/WAVE and every chunk from the header
// up to and including the sample data ("data") lies inside it, so that the loader never asks for
// more than the file holds. False for a missing or unreadable file.
bool WavChunksFitFile(const char* fileName);
