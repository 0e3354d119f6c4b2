// LAN play over UDP: the role of this machine and the race-step exchange.
#pragma once

#include <cstdint>

#include "core/shared.h"

enum class NetRole : std::int32_t { Offline = 0, Host = 1, Client = 2 };

inline constexpr unsigned short kLanPort = 2000;

extern Shared<NetRole> g_netRole;

void NetHostReceiveInputs(unsigned short port);
void NetClientReceiveState(unsigned short port);
void NetHostSendState(unsigned short port);
void NetClientSendInput(unsigned short port);
void NetShutdown();
// The host's lobby; returns at once unless this machine hosts a lobby.
void NetHostLobby(unsigned short port);
