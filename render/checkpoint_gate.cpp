#include "render/checkpoint_gate.h"

std::int32_t g_gateCheckpoint = 0;
float g_gateFade = 1.0f;

// The gate's fountains are not drawn yet.
void DrawCheckpointGate() {}
