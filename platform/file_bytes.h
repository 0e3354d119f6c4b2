// Whole files in and out of memory, for the readers and writers of the game's data formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reads the whole file into bytes. False when it cannot be opened or read, or when it holds more
// than maxBytes (the caller's own limit for its format); bytes is then empty.
bool ReadFileBytes(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>* bytes);
// Writes the bytes as the whole file, replacing what was there. False when it cannot be written.
bool WriteFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// A little-endian cursor over bytes read from a file. Every read checks that the bytes are there;
// once one fails the reader stays failed and later reads give zeros, so a parser can read a whole
// record and test Ok() once.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return ok_ ? bytes_.size() - offset_ : 0; }
  // True when n more bytes are there (without reading them).
  bool Has(std::size_t n) const { return ok_ && n <= bytes_.size() - offset_; }

  std::uint8_t U8() { return Take(1) ? bytes_[offset_ - 1] : 0; }
  std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
  std::uint16_t U16() {
    if (!Take(2)) return 0;
    return static_cast<std::uint16_t>(bytes_[offset_ - 2] | (bytes_[offset_ - 1] << 8));
  }
  std::uint32_t U32() {
    if (!Take(4)) return 0;
    const std::uint8_t* p = &bytes_[offset_ - 4];
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32();
  // The next n bytes, or an empty span after a failure.
  std::span<const std::uint8_t> Bytes(std::size_t n) {
    if (!Take(n)) return {};
    return bytes_.subspan(offset_ - n, n);
  }
  void Skip(std::size_t n) { Take(n); }

 private:
  bool Take(std::size_t n) {
    if (!Has(n)) {
      ok_ = false;
      return false;
    }
    offset_ += n;
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

// Appends little-endian values to a byte vector, the writers' side of ByteReader.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float v);
  void Bytes(std::span<const std::uint8_t> b) {
    for (std::uint8_t v : b) bytes_.push_back(v);  // (a range insert trips a false overflow warning of GCC 12)
  }
  void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // A zero-terminated text in a field of exactly `field` bytes; false when it does not fit.
  bool FixedText(const std::string& text, std::size_t field);

  std::vector<std::uint8_t>& Result() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};
