/*
 * Builds a 16-bit PCM sound file in memory and writes it in one go, and separately checks an
 * existing file's chunk lengths against its real size. The Put helpers append values low byte
 * first, whatever the machine's own order. The check seeks from one chunk header to the next
 * without reading the contents, and stops at the sample data or at the first length that does not
 * fit.
 */
#include "core/wav_file.h"

#include <cstdio>
#include <cstring>

namespace {
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

std::vector<std::uint8_t> EncodeWav(const WavSound& sound) {
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  const auto channels = static_cast<std::uint16_t>(sound.channels);
  const auto rate = static_cast<std::uint32_t>(sound.sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36, plus the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, channels);
  Put32(out, rate);
  // Bytes per second, then bytes per frame: 22050 Hz stereo gives 88200 and 4.
  Put32(out, rate * channels * 2u);
  Put16(out, static_cast<std::uint16_t>(channels * 2u));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool WriteWavFile(const std::string& path, const WavSound& sound) {
  const std::vector<std::uint8_t> bytes = EncodeWav(sound);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may only reach the disk then.
  return std::fclose(f) == 0 && written;
}

namespace {
std::uint32_t Read32(const unsigned char* p) {
  // Only the top byte needs the cast: shifted as an int, a value of 128 or more would run into the
  // sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
}  // namespace

bool WavChunksFitFile(const char* fileName) {
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return false;
  bool fits = false;
  unsigned char header[12];
  long fileSize = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
  if (fileSize >= 12 && std::fseek(file, 0, SEEK_SET) == 0 && std::fread(header, 1, 12, file) == 12 &&
      std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
    const auto end = static_cast<std::uint64_t>(fileSize);
    std::uint64_t position = 12;
    unsigned char chunk[8];
    while (position + 8 <= end && std::fseek(file, static_cast<long>(position), SEEK_SET) == 0 &&
           std::fread(chunk, 1, 8, file) == 8) {
      const std::uint64_t length = Read32(chunk + 4);
      position += 8;
      // The loop condition keeps position within end, so this subtraction cannot wrap below zero.
      if (length > end - position) break;
      if (std::memcmp(chunk, "data", 4) == 0) {
        fits = true;
        break;
      }
      // The length field does not count the pad byte: a length of 5 moves on by 6.
      position += length + (length & 1);  // chunks are padded to an even length
    }
  }
  std::fclose(file);
  return fits;
}
