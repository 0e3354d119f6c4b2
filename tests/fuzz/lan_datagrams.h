// Datagrams for the LAN fuzz targets, read from the fuzzer's bytes: each picks its size (40, 420,
// 24580 bytes or any other), its sender among a few machines and ports, and overwrites a window of
// a well-formed packet of that size with the fuzzer's bytes, so that the checks past the first
// fields are reached too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "net/lan_packets.h"
#include "support/fake_lan.h"

namespace lan_fuzz {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // Up to n bytes, fewer at the end of the input.
  std::vector<std::uint8_t> Take(std::size_t n) {
    const std::size_t k = std::min(n, size_ - std::min(at_, size_));
    std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + k);
    at_ += k;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The machines of the fuzzed network: 10.77.0.2 is the one under test.
inline std::uint32_t Machine(std::uint8_t pick) {
  static const unsigned last[] = {1, 2, 3, 4, 8, 9};
  return fake_lan::Ip(10, 77, 0, last[pick % 6]);
}

// One datagram from the bytes, starting from `templates` (a well-formed packet of each size).
inline fake_lan::Datagram NextDatagram(Bytes& in, const std::vector<std::vector<std::uint8_t>>& templates) {
  const std::uint8_t kind = in.Byte();
  const std::uint8_t sender = in.Byte();
  fake_lan::Datagram d;
  d.address = Machine(sender);
  d.port = (sender & 0x80) ? 2001 : kLanPort;
  const std::size_t pick = kind % (templates.size() + 1);
  if (pick < templates.size()) {
    d.bytes = templates[pick];
  } else {
    d.bytes.assign(in.Word() % 30000, 0);
  }
  const std::size_t offset = d.bytes.empty() ? 0 : in.Word() % d.bytes.size();
  const std::vector<std::uint8_t> window = in.Take(in.Byte());
  for (std::size_t i = 0; i < window.size() && offset + i < d.bytes.size(); ++i) d.bytes[offset + i] = window[i];
  // Half the time the datagram speaks for its sender, as every real peer does.
  if ((kind & 0x10) && d.bytes.size() >= 4) std::memcpy(d.bytes.data(), &d.address, 4);
  return d;
}

template <class Packet>
std::vector<std::uint8_t> BytesOf(const Packet& p) {
  std::vector<std::uint8_t> out(sizeof p);
  std::memcpy(out.data(), &p, sizeof p);
  return out;
}

}  // namespace lan_fuzz

// The LAN game's progress lines would only fill the fuzzer's log.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)std::freopen("/dev/null", "w", stdout);
  return 0;
}
