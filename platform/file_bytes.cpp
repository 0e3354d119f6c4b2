#include "platform/file_bytes.h"

#include <cstdio>
#include <cstring>

bool ReadFileBytes(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  if (path == nullptr) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  // Read in chunks rather than trusting a size from seeking: a pipe or a file that changes while
  // it is read still ends where the reads end, and the limit holds either way.
  std::uint8_t chunk[16384];
  bool ok = true;
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
    if (got > maxBytes - bytes->size()) {
      ok = false;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

float ByteReader::F32() {
  const std::uint32_t bits = U32();
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ByteWriter::F32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  U32(bits);
}

bool ByteWriter::FixedText(const std::string& text, std::size_t field) {
  if (text.size() >= field || text.find('\0') != std::string::npos) return false;
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  Zeros(field - text.size());
  return true;
}
