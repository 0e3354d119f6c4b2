// The one LAN socket and what the LAN code takes from the machine, behind a seam: the machine's
// UDP sockets and clock by default, a test's fake network and clock when one is set.
//
// Both threads use the socket (the lobby on the main thread, the race exchange on the worker):
// open, close, send and receive are serialised here, and the socket handle is atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/lan_packets.h"
#include "platform/platform.h"

struct LanTransport {
  int (*open)(int bufferBytes, std::string* error);
  bool (*bind)(int socket, unsigned short port, std::string* error);
  void (*setBroadcast)(int socket, bool on);
  void (*send)(int socket, std::uint32_t address, unsigned short port, const void* data, std::size_t size);
  // The real length of the next pending datagram (its first `capacity` bytes copied), or -1.
  long (*receive)(int socket, void* buffer, std::size_t capacity, std::uint32_t* fromAddress,
                  unsigned short* fromPort);
  bool (*wait)(int socket, int milliseconds);
  void (*close)(int socket);
  std::uint64_t (*nanoseconds)();  // monotonic
  void (*sleepMilliseconds)(int milliseconds);
  int (*interfaces)(PlatformIpv4Interface* out, int capacity);
};
// nullptr puts the machine's own back.
void SetLanTransportForTest(const LanTransport* transport);

inline constexpr int kLanSocketBuffer = 65536;
inline constexpr int kLanPollLimit = 100000;      // most datagrams one call reads
inline constexpr int kLanDrainMilliseconds = 4;   // longest one call waits for datagrams
inline constexpr int kLanInterfaceCapacity = 8;

extern std::atomic<int> g_netSocket;  // -1 while closed
// Payload bytes through the socket since the program started, for the traffic figures.
extern std::atomic<std::uint64_t> g_lanBytesSent;
extern std::atomic<std::uint64_t> g_lanBytesReceived;

// Opens and binds g_netSocket at the port. False, with one line on standard error, on failure.
bool LanOpenSocket(unsigned short port);
void LanCloseSocket();
void LanSetBroadcast(bool on);
void LanSend(const NetAddress& to, const void* data, std::size_t size);
// The real length of the next pending datagram, its first `capacity` bytes in buffer; -1 when
// none is pending or no socket is open.
long LanReceive(void* buffer, std::size_t capacity, NetAddress* from);
bool LanWait(int milliseconds);
double LanSeconds();
void LanSleep(int milliseconds);
int LanInterfaces(PlatformIpv4Interface* out, int capacity);

NetAddress MakeNetAddress(std::uint32_t address, unsigned short port);
unsigned short NetAddressPort(const NetAddress& a);
bool SameNetAddress(const NetAddress& a, const NetAddress& b);  // family, address and port
bool NetAddressSet(const NetAddress& a);
// "10.77.0.3" (a static buffer of this thread).
const char* NetAddressText(std::uint32_t address);

// Reads datagrams of up to `capacity` bytes into `scratch` and hands each to take(length, from),
// with its real length (a longer or shorter one is handed over too, for the caller to drop); take
// returns false to stop reading. When none is pending it stops if done() says so, else waits. Bounded by the poll limit and
// by kLanDrainMilliseconds of wall-clock time, a flood of datagrams included.
template <class Take, class Done>
void DrainDatagrams(void* scratch, std::size_t capacity, Take take, Done done) {
  const double deadline = LanSeconds() + kLanDrainMilliseconds / 1000.0;
  for (int reads = 0; reads < kLanPollLimit;) {
    NetAddress from;
    const long length = LanReceive(scratch, capacity, &from);
    if (length >= 0) {
      ++reads;
      if (!take(length, from)) return;
    } else {
      if (done()) return;
      const double left = deadline - LanSeconds();
      if (left > 0) LanWait(static_cast<int>(left * 1000.0) + 1);
    }
    if (LanSeconds() >= deadline) return;
  }
}

// One line on standard output, flushed at once: the LAN game's progress for the player.
void LanLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
