#include "race/race_flow.h"

#include "core/race_frame.h"
#include "frontend/front_end.h"
#include "net/lan.h"

Shared<std::uint8_t> g_raceHeld{0};
Shared<std::uint8_t> g_raceOver{0};
Shared<float> g_raceFlowClock{0.0f};
Shared<std::int32_t> g_lapCount{4};
Shared<std::int32_t> g_countdownBeeps{0};
Shared<std::uint8_t> g_resultBooked{0};
Shared<float> g_overlayFlash{0.0f};

// For now the two overlays only run the clock: the countdown releases the grid, the results hand
// over to the menus. Nothing is drawn, played or booked yet.
void ShowCountdown() {
  if (g_netRole != NetRole::Client && g_timeScaleDraw < 9.5f) g_raceFlowClock += 0.01f * g_timeScaleDraw;
  if (g_raceFlowClock > 11.0f) g_raceHeld = 0;
  if (g_raceFlowClock > 13.0f) g_raceFlowClock = 0.0f;
}

void ShowRaceResults() {
  if (g_raceFlowClock > 5.0f) {
    g_requestedScreen = ScreenId::RaceOver;
    g_shownScreen = ScreenId::RaceOver;
    g_screenFade = 0.0f;
  }
  g_raceFlowClock += 0.01f * g_timeScaleDraw;
}
