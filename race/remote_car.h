// The LAN race's remote cars (Car::UpdateRemote on the host, Car::ApplyReplicatedEffects on a
// client, both in race/car.h) and the state each remote-driven car keeps outside its record.
#pragma once

// Every remote car's shift lock and upside-down timer back to rest, as a LAN race starts.
void ResetRemoteCarState();
