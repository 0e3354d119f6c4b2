#include "net/lan.h"

Shared<NetRole> g_netRole{NetRole::Offline};
NetStatePacket g_netState;

void NetHostReceiveInputs(unsigned short) {}
void NetClientReceiveState(unsigned short) {}
void NetHostSendState(unsigned short) {}
void NetClientSendInput(unsigned short) {}
void NetShutdown() {}
void NetHostLobby(unsigned short) {}
