#include "core/race_frame.h"

#include "core/worker_thread.h"

neV3 g_camUpDraw = neV3::Make(0, 1, 0);

void RenderRaceFrame() {
  // Release the worker for the next step.
  g_renderToggle = g_renderToggle.Load() ? 0 : 1;
}
