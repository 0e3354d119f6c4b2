// POSIX UDP sockets and the interface list.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/platform.h"

namespace {

// Wraps non-blocking IPv4 UDP sockets and lists the interfaces that can broadcast. Addresses pass
// through as 32-bit values in network byte order, copied byte for byte, while ports are in host
// order and converted here. A receiver opens a socket, binds it, waits, reads until -1 and closes
// it. Open and bind describe a failure in the error string, which may be null.
sockaddr_in SocketAddress(std::uint32_t address, unsigned short port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  std::memcpy(&to.sin_addr.s_addr, &address, sizeof address);
  return to;
}

std::uint32_t AddressOf(const sockaddr* a) {
  std::uint32_t address = 0;
  std::memcpy(&address, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr, sizeof address);
  return address;
}

}  // namespace

int PlatformUdpOpen(int bufferBytes, std::string* error) {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    if (error) *error = std::string("cannot create a UDP socket: ") + std::strerror(errno);
    return -1;
  }
  // The options are best effort: the socket is returned even when the system refuses one or limits
  // a buffer size.
  const int on = 1;
  ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
  ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
  return s;
}

bool PlatformUdpBind(int socket, unsigned short port, std::string* error) {
  const sockaddr_in any = SocketAddress(0, port);  // INADDR_ANY is all zero bytes
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0) return true;
  if (error) *error = "cannot bind UDP port " + std::to_string(port) + ": " + std::strerror(errno);
  return false;
}

void PlatformUdpSetBroadcast(int socket, bool on) {
  const int value = on ? 1 : 0;
  ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof value);
}

void PlatformUdpSend(int socket, std::uint32_t address, unsigned short port, const void* data, std::size_t size) {
  const sockaddr_in to = SocketAddress(address, port);
  (void)::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Returns -1 both for an empty queue and for an error, while 0 is a valid empty datagram. A
// 1500-byte datagram read into 1024 bytes returns 1500 with only the first 1024 stored, so compare
// the result with capacity before using the data.
long PlatformUdpReceive(int socket, void* buffer, std::size_t capacity, std::uint32_t* fromAddress,
                        unsigned short* fromPort) {
  sockaddr_in from{};
  socklen_t length = sizeof from;
  // MSG_TRUNC: the result is the datagram's real length even when it did not fit.
  const ssize_t n =
      ::recvfrom(socket, buffer, capacity, MSG_TRUNC | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
  if (n < 0) return -1;
  if (fromAddress) *fromAddress = from.sin_family == AF_INET ? AddressOf(reinterpret_cast<sockaddr*>(&from)) : 0;
  if (fromPort) *fromPort = from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
  return static_cast<long>(n);
}

bool PlatformUdpWait(int socket, int milliseconds) {
  pollfd entry{socket, POLLIN, 0};
  // A negative timeout would make poll block forever, so it becomes an immediate check.
  const int n = ::poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
  return n > 0 && (entry.revents & POLLIN) != 0;
}

void PlatformUdpClose(int socket) {
  if (socket >= 0) ::close(socket);
}

int PlatformIpv4Interfaces(PlatformIpv4Interface* out, int capacity) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return 0;
  int count = 0;
  // Stops once the output is full; further interfaces are dropped without notice.
  for (const ifaddrs* a = list; a && count < capacity; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    const unsigned flags = a->ifa_flags;
    if (!(flags & IFF_UP) || (flags & IFF_LOOPBACK) || !(flags & IFF_BROADCAST)) continue;
    PlatformIpv4Interface& entry = out[count++];
    entry.address = AddressOf(a->ifa_addr);
    // Without a netmask every bit counts as network, so the computed broadcast below would be the
    // interface's own address.
    entry.netmask = a->ifa_netmask ? AddressOf(a->ifa_netmask) : 0xFFFFFFFFu;
    // Setting all host bits gives the broadcast address: a mask covering the first three bytes
    // turns the last byte into 255. Both values share one byte order, so no conversion is needed.
    entry.broadcast = a->ifa_broadaddr ? AddressOf(a->ifa_broadaddr) : (entry.address | ~entry.netmask);
  }
  ::freeifaddrs(list);
  return count;
}

void PlatformHostName(char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  // A name that is too long may be cut without a terminator, hence the forced zero in the last
  // byte.
  if (::gethostname(out, size) != 0) out[0] = '\0';
  out[size - 1] = '\0';
}

void PlatformSleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
