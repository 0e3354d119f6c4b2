// The checkpoint gate: two fountains of fire and smoke at the player's next checkpoint.
#pragma once

#include <cstdint>

extern std::int32_t g_gateCheckpoint;  // race-path index of the checkpoint the gate stands at
extern float g_gateFade;               // the life a respawned gate particle starts with

// Updates and draws the gate at the player's next checkpoint (overlay pass of the race scene).
void DrawCheckpointGate();
