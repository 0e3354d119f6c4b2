// The menus' frame: fade machine and screen switch, fade curves, arrival sound, the garage behind
// the menus with the car-swap cross-fade, one screen block, the mouse mapping and the cursor.
//
// Index: [SECTION] globals · [SECTION] fade machine · [SECTION] car swap and spinners ·
//        [SECTION] frame

#include "frontend/front_end.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "core/world_models.h"
#include "frontend/carousel_menu.h"
#include "frontend/lan_start.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "frontend/screens.h"
#include "race/game_tables.h"
#include "render/car_paint.h"
#include "render/flat_quads.h"
#include "render/garage_scene.h"
#include "render/loading_spinner.h"
#include "render/renderer_startup.h"

// [SECTION] globals

std::uint8_t g_quitRequested = 0;
std::uint8_t g_awaitingKeyBinding = 0;
std::int32_t g_optionRow = 0;
std::int32_t g_menuKeyBindings[5] = {};

std::int32_t g_listSelection = 0;
float g_fadeFirstHalf = 0.0f;
float g_fadeSecondHalfRemaining = 1.0f;
// Set by the screen switch, cleared when the sound plays or when the next fade-out begins.
std::uint8_t g_arrivalSoundPending = 0;
std::uint8_t g_firstMenuFrame = 1;
// Stays set until the curtain is gone, which is longer than the loading itself, and blocks further
// swaps meanwhile.
std::uint8_t g_carSwapPending = 0;
std::uint8_t g_carSwapPictureDue = 0;
std::uint8_t g_netStartRequested = 0;
float g_mainMenuLoadAlpha = 0.0f;
float g_singleRaceLoadAlpha = 0.0f;
float g_raceLoadAlpha = 0.0f;

// Factors from window pixels to the 800 x 600 layout, indexed like kResolutions: with {0.5, 0.5}
// the pixel (1600, 1200) becomes (800, 600).
const MenuMouseScale kMenuMouseScale[10] = {
    {0.782, 0.782}, {0.625, 0.781}, {0.625, 0.625}, {0.625, 0.586}, {0.5, 0.667},
    {0.5, 0.6},     {0.5, 0.5},     {0.476, 0.571}, {0.416, 0.555}, {0.416, 0.5},
};

namespace {
// A stored index out of range falls back to the nearest valid one, which protects both tables it
// is used for.
int ResolutionIndex() { return std::clamp(g_settings.resolutionIndex, 0, kResolutionCount - 1); }
}  // namespace

// [SECTION] fade machine

void AdvanceScreenFade() {
  const float t = g_timeScale;
  // A request that returns to the shown screen during a fade-out simply lets the fade rise again.
  // A full fade takes about 67 frames at a factor of 1.
  if (g_shownScreen.Load() == g_requestedScreen.Load()) {
    g_screenFade += 0.015f * t;
    if (g_screenFade >= 1.0f) g_screenFade = 1.0f;
    return;
  }
  g_screenFade -= 0.015f * t;
  g_arrivalSoundPending = 0;
  if (g_screenFade > 0.0f) return;

  g_screenFade = 0.0f;
  // Read once, so all decisions of this switch concern the same screen even if another request
  // arrives meanwhile.
  const ScreenId next = g_requestedScreen.Load();
  g_shownScreen = next;
  g_listSelection = g_menuCursor;
  // A rest of the old strip's spin would make the new one slide in from the side.
  g_carouselSpin = 0.0f;
  g_optionRow = 0;
  ResetWidgetHover();
  if (next != ScreenId::Race) g_arrivalSoundPending = 1;
  g_raceTimerSeconds = 21.0f;
  // The load is requested only now, with the old screen completely faded out.
  if (next == ScreenId::RestartRace) g_loadStage = LoadStage::RaceRequested;
  if (next == ScreenId::ExitRace) g_loadStage = LoadStage::GarageRequested;
  if (next == ScreenId::LoadingRace) PlayMenuSound(7);
  if (g_netStartRequested) {
    // Cleared before the call, so one request starts one game.
    g_netStartRequested = 0;
    StartLanGame();
  }
}

void UpdateFadeCurves() {
  const double f = g_screenFade;
  // The first-half curve is 0 at fade 0, about 0.71 at 0.25 and 1 from 0.5 on. The second-half
  // remainder stays near 1 up to 0.5 and falls to about 0 at 1.
  g_fadeFirstHalf = static_cast<float>(std::sin(3.1415 * std::min(f, 0.5)));
  g_fadeFirstHalfRemaining = static_cast<float>(1.0 - std::sin(3.1415 * std::min(f, 0.5)));
  g_fadeSecondHalfRemaining = static_cast<float>(1.0 - std::sin(3.1415 * std::max(f, 0.5) - 1.5707));
}

void ServeArrivalSound() {
  // With a race world loaded the sound stays pending instead of being dropped.
  if (g_arrivalSoundPending && g_shownScreen.Load() == g_requestedScreen.Load() && g_raceWorldLoaded == 0) {
    g_arrivalSoundPending = 0;
    PlayMenuSound(6);
  }
}

bool ScreenSettled(float fade) {
  return g_screenFade >= fade && g_shownScreen.Load() == g_requestedScreen.Load();
}

// [SECTION] car swap and spinners

bool CarSwapAllowed(int model, float threshold) {
  return ScreenSettled(threshold) && g_carSwapPending == 0 && g_loadStage.Load() == LoadStage::Ready &&
         g_currentCar.model != model;
}

void StartCarSwap(int model, bool careerCar, float* loadAlpha) {
  // The car is chosen before the reload is requested, so the request never stands for the previous
  // choice.
  if (careerCar)
    RestorePlayerCar();
  else
    SelectCatalogueCar(model);
  g_loadStage = LoadStage::CarReloadRequested;
  g_carSwapCurtain = 1.0f;
  g_carSwapPending = 1;
  // Screens call this after the frame's picture step, so the picture is taken at the start of the
  // next frame.
  g_carSwapPictureDue = 1;
  if (loadAlpha) *loadAlpha = 0.0f;
}

void FallCarSwapCurtain() {
  if (g_carSwapCurtain <= 0.0f) return;
  // The curtain holds at full strength until loading is done, then falls in about 100 frames at a
  // factor of 1.
  if (g_loadStage.Load() == LoadStage::Ready) g_carSwapCurtain -= 0.01f * g_timeScale;
  if (g_carSwapCurtain <= 0.0f) {
    g_carSwapCurtain = 0.0f;
    g_carSwapPending = 0;
  }
}

void UpdateReloadAlpha(float* alpha) {
  // Rises over about 50 frames, so a short load shows only a faint spinner.
  if (g_loadStage.Load() == LoadStage::Ready)
    *alpha = 0.0f;
  else
    *alpha += 0.02f * g_timeScale;
  *alpha = std::clamp(*alpha, 0.0f, 1.0f);
}

void DrawReloadSpinner(float* alpha, float x, float y) {
  UpdateReloadAlpha(alpha);
  glEnable(GL_BLEND);
  DrawLoadingSpinner(x, y, *alpha);
  glDisable(GL_BLEND);
}

void MapMenuMouse() {
  const MenuMouseScale& scale = kMenuMouseScale[ResolutionIndex()];
  g_menuMouseX = static_cast<std::int32_t>(g_cursorPos.x * scale.x);
  g_menuMouseY = static_cast<std::int32_t>(g_cursorPos.y * scale.y);
}

// [SECTION] frame

namespace {

// Whether the last background showed the showroom (the first menu frame leaves it black).
bool g_backgroundShown = false;

void DrawBackground(int w, int h) {
  // Recorded before the first-frame flag is cleared below, so it tells what this frame really
  // showed.
  g_backgroundShown = !g_firstMenuFrame;
  if (g_firstMenuFrame) {
    g_firstMenuFrame = 0;
  } else {
    DrawGaragePicture(w, h);
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
}

// The picture the car-swap curtain holds: the background of the frame the swap started in, drawn
// again from the scene's targets before the new car draws over them.
void TakeCarSwapPicture(int w, int h) {
  PushLayoutProjection();
  glDisable(GL_DEPTH_TEST);
  if (g_backgroundShown) DrawGaragePicture(w, h);
  else glClear(GL_COLOR_BUFFER_BIT);
  glBindTexture(GL_TEXTURE_2D, g_screenCopyTex);
  // Copies the window's pixels at its own size; DrawCurtain stretches them over the 800 x 600
  // layout.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, w, h, 0);
  glEnable(GL_DEPTH_TEST);
  PopLayoutProjection();
}

void DrawCurtain() {
  if (g_carSwapCurtain > 0.0f) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, g_carSwapCurtain);
    glBindTexture(GL_TEXTURE_2D, g_screenCopyTex);
    DrawTexturedRect(0, 0, 800, 600, 0, 0, 1, 1);
    glDisable(GL_BLEND);
  }
}

void DrawCursor() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 1);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[29].name);
  const float x = static_cast<float>(g_menuMouseX);
  // The mouse's y is flipped for drawing: 100 gives a top edge of 500, and the image hangs 20 down
  // from the pointed spot.
  const float top = 600.0f - static_cast<float>(g_menuMouseY);
  DrawTexturedRect(x, top - 20, x + 20, top, 0, 0, 1, 1);
}

struct ScreenBlock {
  ScreenId screen;
  void (*draw)();
};

// The blocks in the order the frame tests them; a block that starts the race sets the shown
// screen to Race, for which there is none, so one block runs per frame.
constexpr ScreenBlock kScreenBlocks[] = {
    {ScreenId::MainMenu, MainMenuScreen},
    {ScreenId::PoliceChase, PoliceChaseScreen},
    {ScreenId::SingleRace, SingleRaceScreen},
    {ScreenId::CareerMenu, CareerMenuScreen},
    {ScreenId::NewCareerConfirm, NewCareerConfirmScreen},
    {ScreenId::NameEntry, NameEntryScreen},
    {ScreenId::CareerHub, CareerHubScreen},
    {ScreenId::Briefing, BriefingScreen},
    {ScreenId::LoadingRace, LoadingRaceScreen},
    {ScreenId::RaceOver, RaceOverScreen},
    {ScreenId::Results, ResultsScreen},
    {ScreenId::Pause, PauseScreen},
    {ScreenId::RestartRace, RestartOrExitScreen},
    {ScreenId::ExitRace, RestartOrExitScreen},
    {ScreenId::CarMarket, CarMarketScreen},
    {ScreenId::QuitConfirm, QuitConfirmScreen},
    {ScreenId::Options, OptionsScreen},
    {ScreenId::GraphicsOptions, GraphicsOptionsScreen},
    {ScreenId::SoundOptions, SoundOptionsScreen},
    {ScreenId::Controls, ControlsScreen},
};

// Each block starts from this state, so whatever the previous drawing left enabled does not leak
// into it.
void PrepareBlock() {
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace

void BeginMenuBlock() { PrepareBlock(); }

void FrontEndFrame() {
  ServePaintRequest();
  AdvanceScreenFade();
  UpdateFadeCurves();
  g_listTextAlpha = g_fadeFirstHalf;
  glColor4f(1, 1, 1, 1);
  ServeArrivalSound();

  const Resolution& size = kResolutions[ResolutionIndex()];
  // Has to precede RenderGarageScene, which would replace the old car's picture in the targets.
  if (g_carSwapPictureDue) {
    g_carSwapPictureDue = 0;
    TakeCarSwapPicture(size.width, size.height);
  }
  const ScreenId shown = g_shownScreen.Load();
  // While a reload runs nothing new is rendered, and the background keeps showing the last scene.
  if (shown != ScreenId::Pause && shown != ScreenId::RaceOver && g_loadStage.Load() == LoadStage::Ready)
    RenderGarageScene();

  PushLayoutProjection();
  glColor4f(1, 1, 1, 1);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);

  glDisable(GL_DEPTH_TEST);  // the menus draw in layers, never by depth
  DrawBackground(size.width, size.height);
  // Over the background but under the screen block, so the menu stays readable during the
  // cross-fade.
  DrawCurtain();

  for (const ScreenBlock& block : kScreenBlocks) {
    // The shown screen is read afresh for each entry, because a block may change it.
    if (g_shownScreen.Load() != block.screen) continue;
    PrepareBlock();
    block.draw();
  }

  FallCarSwapCurtain();
  g_listTextAlpha = 1.0f;
  // Runs after the blocks, so their hot spots use the position mapped in the previous frame, the
  // one at which the cursor was last drawn.
  MapMenuMouse();
  PrepareBlock();
  DrawCursor();

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  PopLayoutProjection();
}
