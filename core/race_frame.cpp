#include "core/race_frame.h"

#include "core/worker_thread.h"

void RenderRaceFrame() {
  // Release the worker for the next step.
  g_renderToggle = g_renderToggle.Load() ? 0 : 1;
}
