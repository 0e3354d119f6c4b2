// The LAN race-step exchange: the host gathers its clients' inputs first in each step and sends
// its whole race state last; a client takes the host's state first (cars, street objects, sounds,
// the clocks, the end of the race) and sends its own keys last. A client in the last roster slot
// takes over as host when its host has been silent for more than a second of wall-clock time.
// All four run on the worker thread inside the race step, and take the port without using it.
#pragma once

#include "net/lan.h"

void NetHostReceiveInputs(unsigned short port);
void NetHostSendState(unsigned short port);
void NetClientReceiveState(unsigned short port);
void NetClientSendInput(unsigned short port);

// A new LAN race: the client's driving input starts from rest.
void ResetLanRaceExchange();

// True when every index of the packet names something of this race and every real is finite:
// what a client checks before it takes a state packet in.
bool StatePacketValid(const NetStatePacket& packet);
// The roster slot this client holds (0..2).
int OwnRosterSlot();

// The client's five driving keys.
struct DrivingKeys {
  bool left = false, right = false, accel = false, brake = false, nitro = false;
};
DrivingKeys HeldDrivingKeys();
// The client's input packet fields from its keys, with the player's own steering ramp and the
// reverse that a brake press arms at a standstill. `speed` is the client's own car's.
void UpdateClientInput(NetInputPacket& input, const DrivingKeys& keys, f32 speed, f32 frameFactor);

// The input fields of a packet or roster entry as the remote-car driver may use them: steering
// within -1..1, throttle and brake within 0..1, a non-finite value as 0.
f32 SafeSteering(f32 s);
f32 SafeAmount(f32 a);
