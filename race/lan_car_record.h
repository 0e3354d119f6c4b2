// One racing car in the state packet: the host fills the record from the car after its step, a
// client puts the record back into its car, field by field (the record's names are the packet's,
// the car's its own).
#pragma once

#include "core/vector_math.h"
#include "net/lan_packets.h"
#include "race/car.h"

void FillCarRecord(NetCarRecord& record, const Car& car, const Matrix4& transform);
// Everything but the car's slot, which stays the car's index on every machine.
void ApplyCarRecord(const NetCarRecord& record, Car& car, Matrix4& transform);
