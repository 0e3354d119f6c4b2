// The screens between the menus and a race: the race load, the garage load after a race, the
// pause menu over the frozen race, and the restart and exit loads.

#include "frontend/race_handover.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/lan_start.h"
#include "frontend/screens.h"
#include "race/car.h"
#include "race/career.h"
#include "render/loading_spinner.h"
#include "render/renderer_startup.h"
#include "render/route_map.h"

namespace {

void Spinner(float x, float y, float alpha) {
  glEnable(GL_BLEND);
  DrawLoadingSpinner(x, y, alpha);
  glDisable(GL_BLEND);
}

// The frozen race behind the pause menu grows hazy as the menu fades in.
void DrawHaze() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_TEXTURE_2D);
  // Rectangle textures are addressed in texels, not 0 to 1, so the coordinates below pick a 256 x
  // 192 area and stretch it over the 800 x 600 layout.
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, g_postTexA);
  // The haze is invisible while g_fadeFirstHalfRemaining is 1 and reaches 0.55 alpha at 0; a value
  // of 0.4 gives 0.33.
  glColor4f(1, 1, 1, 0.55f * (1.0f - g_fadeFirstHalfRemaining));
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glTexCoord2f(256, 0);
  glVertex2f(800, 0);
  glTexCoord2f(256, 192);
  glVertex2f(800, 600);
  glTexCoord2f(0, 192);
  glVertex2f(0, 600);
  glEnd();
  // Rectangle texturing takes precedence over 2D texturing while both are enabled, so leaving it
  // on would spoil the menu drawn next.
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
}

// The menu screen of the race's own game mode: where leaving a race, or being arrested, leads.
ScreenId GameModeScreen() {
  switch (static_cast<GameMode>(g_career.gameMode)) {
    case GameMode::Career: return ScreenId::CareerHub;
    case GameMode::QuickRace: return ScreenId::SingleRace;
    case GameMode::PoliceChase: return ScreenId::PoliceChase;
  }
  return ScreenId::CareerHub;
}

}  // namespace

bool RaceLoadReady() {
  if (g_loadStage.Load() != LoadStage::RaceLoaded) return false;
  return LanRaceReady();
}

void StartLoadedRace() {
  g_loadStage = LoadStage::Ready;
  g_requestedScreen = ScreenId::Race;
  g_shownScreen = ScreenId::Race;
  // Equal toggles mean a step is still due: RenderFrame waits while they match, so the first race
  // frame follows a worker step.
  g_simToggle = g_renderToggle.Load();
  g_raceTimerMinutes = 5;
  g_raceTimerSeconds = 59.0f;
}

void ServeRaceOver() {
  if (g_screenFade >= 0.999f && g_loadStage.Load() != LoadStage::GarageLoaded) g_loadStage = LoadStage::GarageRequested;
  if (g_loadStage.Load() != LoadStage::GarageLoaded) return;
  g_loadStage = LoadStage::Ready;
  g_menuCursor = 0;
  ScreenId next = ScreenId::Results;
  switch (static_cast<RaceType>(g_career.raceType)) {
    case RaceType::Circle:
    case RaceType::SpeedTrap:
      next = ScreenId::Results;
      break;
    case RaceType::Pursuit:
      // An arrest value of 100 or more on car 0 skips the results table and goes straight to the
      // mode's own menu.
      next = g_cars[0].arrest >= 100.0f ? GameModeScreen() : ScreenId::Results;
      break;
    case RaceType::Chase:
      if (g_career.gameMode == static_cast<int>(GameMode::PoliceChase)) {
        next = ScreenId::PoliceChase;
        // The cursor counts from 0, so with 3 open levels it starts on 2. This has to follow the
        // reset to 0 above.
        g_menuCursor = g_career.openChaseLevels - 1;
      } else {
        next = ScreenId::CareerHub;
      }
      break;
  }
  g_requestedScreen = next;
  g_screenFade = -1.0f;
  g_mouseClicked = 0;
}

// Polled once per frame. RaceLoaded enters the race at once by setting both screen words, while
// GarageLoaded sets only the requested one; at any other stage nothing changes.
void ServeRestartOrExit() {
  if (g_loadStage.Load() == LoadStage::RaceLoaded) {
    g_loadStage = LoadStage::Ready;
    g_requestedScreen = ScreenId::Race;
    g_shownScreen = ScreenId::Race;
    g_screenFade = 0.0f;
    g_simToggle = g_renderToggle.Load();
    return;
  }
  if (g_loadStage.Load() == LoadStage::GarageLoaded) {
    g_loadStage = LoadStage::Ready;
    g_requestedScreen = GameModeScreen();
    g_screenFade = -1.0f;
    g_menuCursor = 0;
    g_mouseClicked = 0;
  }
}

void LoadingRaceScreen() {
  UpdateReloadAlpha(&g_raceLoadAlpha);
  Spinner(400, 350, g_raceLoadAlpha);
  // Readiness is read before the lobby is served and used after it, so a change made by the lobby
  // counts from the next frame.
  const bool ready = RaceLoadReady();
  ServeLanLobby();
  if (ready) {
    AnnounceLanRace();  // before the race steps may write the LAN records
    RenderRouteMap();
    StartLoadedRace();
  }
}

void RaceOverScreen() {
  Spinner(700, 70, g_screenFade);
  ServeRaceOver();
}

void PauseScreen() {
  DrawHaze();
  // DrawHaze leaves its low alpha as the current colour; the carousel must not inherit it.
  glColor4f(1, 1, 1, 1);
  CarouselMenu(3, 1);
}

void RestartOrExitScreen() {
  DrawHaze();
  Spinner(400, 300, g_screenFade);
  ServeRestartOrExit();
}
