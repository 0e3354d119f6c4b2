/*
 * Puts one shared UDP socket behind a replaceable table of functions, and adds the address and
 * logging helpers that go with it. Socket and clock calls reach the table through T(), so a test
 * can swap the network and the clock together. A mutex serialises open, close, broadcast, send and
 * receive between the threads, while waiting takes only the atomic handle. The handle is -1 when
 * nothing is open, and sending, receiving or waiting then does nothing.
 */
#include "net/lan_transport.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Filled by position, so the order must follow the members of LanTransport.
const LanTransport kMachine = {
    PlatformUdpOpen,        PlatformUdpBind,           PlatformUdpSetBroadcast, PlatformUdpSend,
    PlatformUdpReceive,     PlatformUdpWait,           PlatformUdpClose,        PlatformNanoseconds,
    PlatformSleepMilliseconds, PlatformIpv4Interfaces,
};

std::atomic<const LanTransport*> g_transport{&kMachine};
std::mutex g_socketLock;

const LanTransport& T() { return *g_transport.load(std::memory_order_acquire); }

}  // namespace

std::atomic<int> g_netSocket{-1};
std::atomic<std::uint64_t> g_lanBytesSent{0};
std::atomic<std::uint64_t> g_lanBytesReceived{0};

// The table is kept by pointer, so it must outlive its use. Swap it while no socket is open, since
// a handle means something only to the table that opened it.
void SetLanTransportForTest(const LanTransport* transport) {
  g_transport.store(transport ? transport : &kMachine, std::memory_order_release);
}

bool LanOpenSocket(unsigned short port) {
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_netSocket >= 0) T().close(g_netSocket.exchange(-1));
  std::string error;
  const int s = T().open(kLanSocketBuffer, &error);
  if (s < 0) {
    std::fprintf(stderr, "LAN: %s; the race is played offline.\n", error.c_str());
    return false;
  }
  if (!T().bind(s, port, &error)) {
    T().close(s);
    std::fprintf(stderr, "LAN: %s; the race is played offline.\n", error.c_str());
    return false;
  }
  // Published only after a successful bind, so LanWait, which takes no lock, does not see a
  // half-opened socket.
  g_netSocket = s;
  return true;
}

void LanCloseSocket() {
  std::lock_guard<std::mutex> lock(g_socketLock);
  const int s = g_netSocket.exchange(-1);
  if (s >= 0) T().close(s);
}

void LanSetBroadcast(bool on) {
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_netSocket >= 0) T().setBroadcast(g_netSocket, on);
}

void LanSend(const NetAddress& to, const void* data, std::size_t size) {
  if (!NetAddressSet(to)) return;
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_netSocket < 0) return;
  T().send(g_netSocket, to.address, NetAddressPort(to), data, size);
  g_lanBytesSent += size;
}

long LanReceive(void* buffer, std::size_t capacity, NetAddress* from) {
  std::lock_guard<std::mutex> lock(g_socketLock);
  if (g_netSocket < 0) return -1;
  std::uint32_t address = 0;
  unsigned short port = 0;
  const long length = T().receive(g_netSocket, buffer, capacity, &address, &port);
  if (length < 0) return -1;
  // Counts the real length, which may exceed capacity. An empty datagram gives 0, which is still a
  // packet, unlike the -1 for nothing pending.
  g_lanBytesReceived += static_cast<std::uint64_t>(length);
  if (from) *from = MakeNetAddress(address, port);
  return length;
}

bool LanWait(int milliseconds) {
  const int s = g_netSocket;
  if (s < 0) return false;
  return T().wait(s, milliseconds);  // not under the lock: the other thread may send meanwhile
}

double LanSeconds() { return static_cast<double>(T().nanoseconds()) / 1e9; }

void LanSleep(int milliseconds) { T().sleepMilliseconds(milliseconds); }

int LanInterfaces(PlatformIpv4Interface* out, int capacity) { return T().interfaces(out, capacity); }

NetAddress MakeNetAddress(std::uint32_t address, unsigned short port) {
  NetAddress a;
  a.family = kNetAddressFamily;
  // Swaps the two bytes into network order: 2000 is 0x07D0 and is stored as 0xD007.
  a.port = static_cast<std::uint16_t>((port >> 8) | ((port & 0xFF) << 8));
  a.address = address;
  return a;
}

unsigned short NetAddressPort(const NetAddress& a) {
  return static_cast<unsigned short>((a.port >> 8) | ((a.port & 0xFF) << 8));
}

bool SameNetAddress(const NetAddress& a, const NetAddress& b) {
  return a.family == b.family && a.port == b.port && a.address == b.address;
}

bool NetAddressSet(const NetAddress& a) { return a.family == kNetAddressFamily; }

const char* NetAddressText(std::uint32_t address) {
  // Fits the longest address, 15 characters and the terminator. Each call on a thread overwrites
  // the previous text, so one log line can use only one result.
  thread_local char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", address & 0xFF, (address >> 8) & 0xFF, (address >> 16) & 0xFF,
                address >> 24);
  return text;
}

void LanLog(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
