// A fake network behind the LAN transport seam: datagrams waiting for this machine, every
// datagram it sends, its interfaces and a clock that moves only when the LAN code waits or sleeps.
// Scripted peers act from the sleep and wait hooks, as time passes for the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "net/lan.h"
#include "net/lan_transport.h"

namespace fake_lan {

// a.b.c.d as a player id: the first octet is the least significant byte.
inline std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) { return a | b << 8 | c << 16 | d << 24; }

struct Datagram {
  std::uint32_t address = 0;  // the sender's, or the receiver's for a sent one
  unsigned short port = kLanPort;
  std::vector<std::uint8_t> bytes;
};

struct Network {
  std::deque<Datagram> inbox;
  std::vector<Datagram> sent;
  std::uint64_t nowNs = 5'000'000'000ull;
  std::vector<PlatformIpv4Interface> interfaces;
  bool openFails = false;
  bool bindFails = false;
  bool broadcastOn = false;
  bool loopBroadcasts = true;  // our own broadcasts come back to us, as on a real socket
  int sleeps = 0;
  int waits = 0;
  int opens = 0;
  int closes = 0;
  std::function<void(Network&)> onSleep;  // once per discovery cycle
  std::function<void(Network&)> onWait;

  std::uint32_t OwnAddress() const { return interfaces.empty() ? 0 : interfaces[0].address; }

  template <class Packet>
  void Deliver(const Packet& packet, std::uint32_t from, unsigned short port = kLanPort, std::size_t size = sizeof(Packet)) {
    Datagram d;
    d.address = from;
    d.port = port;
    d.bytes.resize(size);
    if (size > 0) std::memcpy(d.bytes.data(), &packet, std::min(size, sizeof(Packet)));
    inbox.push_back(std::move(d));
  }

  // The datagrams of one size sent to one address, as packets.
  template <class Packet>
  std::vector<Packet> SentTo(std::uint32_t to) const {
    std::vector<Packet> out;
    for (const Datagram& d : sent)
      if (d.address == to && d.bytes.size() == sizeof(Packet)) {
        Packet p;
        std::memcpy(&p, d.bytes.data(), sizeof p);
        out.push_back(p);
      }
    return out;
  }
  int SentCount(std::size_t size) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [size](const Datagram& d) { return d.bytes.size() == size; }));
  }
};

inline Network* g_network = nullptr;

inline bool IsBroadcast(std::uint32_t to) {
  if (to == 0xFFFFFFFFu) return true;
  for (const PlatformIpv4Interface& i : g_network->interfaces)
    if (i.broadcast == to) return true;
  return false;
}

inline int Open(int, std::string* error) {
  ++g_network->opens;
  if (g_network->openFails) {
    *error = "no sockets here";
    return -1;
  }
  return 7;
}
inline bool Bind(int, unsigned short port, std::string* error) {
  if (g_network->bindFails) *error = "port " + std::to_string(port) + " taken";
  return !g_network->bindFails;
}
inline void SetBroadcast(int, bool on) { g_network->broadcastOn = on; }
inline void Send(int, std::uint32_t address, unsigned short port, const void* data, std::size_t size) {
  Datagram d;
  d.address = address;
  d.port = port;
  d.bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  if (g_network->loopBroadcasts && IsBroadcast(address)) {
    Datagram back = d;
    back.address = g_network->OwnAddress();
    g_network->inbox.push_back(back);
  }
  g_network->sent.push_back(std::move(d));
}
inline long Receive(int, void* buffer, std::size_t capacity, std::uint32_t* from, unsigned short* port) {
  if (g_network->inbox.empty()) return -1;
  Datagram d = std::move(g_network->inbox.front());
  g_network->inbox.pop_front();
  if (!d.bytes.empty()) std::memcpy(buffer, d.bytes.data(), std::min(capacity, d.bytes.size()));
  *from = d.address;
  *port = d.port;
  return static_cast<long>(d.bytes.size());
}
inline bool Wait(int, int milliseconds) {
  ++g_network->waits;
  g_network->nowNs += static_cast<std::uint64_t>(milliseconds) * 1'000'000ull;
  if (g_network->onWait) g_network->onWait(*g_network);
  return !g_network->inbox.empty();
}
inline void Close(int) { ++g_network->closes; }
inline std::uint64_t Nanoseconds() { return g_network->nowNs; }
inline void Sleep(int milliseconds) {
  ++g_network->sleeps;
  g_network->nowNs += static_cast<std::uint64_t>(milliseconds) * 1'000'000ull;
  if (g_network->onSleep) g_network->onSleep(*g_network);
}
inline int Interfaces(PlatformIpv4Interface* out, int capacity) {
  const int n = std::min<int>(capacity, static_cast<int>(g_network->interfaces.size()));
  for (int i = 0; i < n; ++i) out[i] = g_network->interfaces[i];
  return n;
}

inline const LanTransport kTransport = {Open, Bind, SetBroadcast, Send, Receive, Wait, Close, Nanoseconds, Sleep, Interfaces};

// Puts this network behind the seam with one interface 10.77.0.<own>/24.
inline void Install(Network& network, unsigned own) {
  g_network = &network;
  PlatformIpv4Interface i;
  i.address = Ip(10, 77, 0, own);
  i.netmask = Ip(255, 255, 255, 0);
  i.broadcast = Ip(10, 77, 0, 255);
  network.interfaces = {i};
  SetLanTransportForTest(&kTransport);
}

inline void Uninstall() {
  SetLanTransportForTest(nullptr);
  g_network = nullptr;
}

// A lobby packet as a peer sends it.
inline NetLobbyPacket Lobby(std::uint32_t senderId, NetPhase phase) {
  NetLobbyPacket p;
  p.senderId = senderId;
  p.phase = phase;
  for (NetRosterEntry& e : p.roster) {
    e.senderId = 0xFFFFFFFFu;
    e.phase = NetPhase::None;
  }
  return p;
}

// A host's roster naming `players` peers in slots 0.. in order.
inline NetLobbyPacket HostRoster(std::uint32_t hostId, std::vector<std::uint32_t> players, int targetSlot, std::uint32_t raceWord = 0) {
  NetLobbyPacket p = Lobby(hostId, NetPhase::HostRoster);
  for (std::size_t i = 0; i < players.size(); ++i) {
    p.roster[i].senderId = players[i];
    p.roster[i].phase = NetPhase::Searching;
    p.roster[i].slot = static_cast<std::int32_t>(i);
    p.roster[i].address = MakeNetAddress(players[i], kLanPort);
  }
  p.playerCount = static_cast<std::int32_t>(players.size());
  p.targetSlot = targetSlot;
  p.roster[kRosterSlots - 1].reserved = raceWord;
  return p;
}

}  // namespace fake_lan
