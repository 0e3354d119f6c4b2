// The menus' push button and the key transitions of every screen.

#include "frontend/menu_button.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/carousel_menu.h"
#include "frontend/lan_start.h"
#include "frontend/menu_sounds.h"
#include "frontend/option_screens.h"
#include "frontend/police_chase.h"
#include "platform/virtual_keys.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/flat_quads.h"
#include "render/garage_camera.h"

// Buttons and option arrows share both arrays by id, and the arrows take 5 to 18. Two widgets
// drawn with one id in the same frame would overwrite each other's hover flag and lift.
std::uint8_t g_widgetHover[kWidgetCount] = {};
float g_widgetLift[kWidgetCount] = {};
std::int32_t g_careerPoliceModel = 15;

namespace {

constexpr float kPi = 3.1415927f;

bool ValidWidget(int id) { return id >= 0 && id < kWidgetCount; }

// Leaves g_menuCursor as it is; a caller that needs a certain item selected uses the overload
// below or sets the cursor itself.
void GoTo(ScreenId screen) { g_requestedScreen = screen; }

void GoTo(ScreenId screen, int cursor) {
  g_requestedScreen = screen;
  g_menuCursor = cursor;
}

// The Start! buttons of the single race and the police chase.
bool StartGateA() {
  // Needs the fade complete, no car swap pending and the load stage at Ready, so a race load is
  // not requested while the car on show is still being exchanged.
  return g_screenFade >= 1.0f && g_carSwapPending == 0 && g_loadStage.Load() == LoadStage::Ready;
}
// The briefing's Start!.
bool StartGateB() { return g_loadStage.Load() == LoadStage::Ready && g_screenFade >= 1.0f; }

void StartRaceLoad() {
  GoTo(ScreenId::LoadingRace, 0);
  g_loadStage = LoadStage::RaceRequested;
  PlayClickSound();
}

// Tracks count from 1 and the table from 0: track 11 reads raceTypeBySlot[10]. A track outside the
// table counts as Circle.
int RaceTypeAtTrack(int track) {
  if (track < 1 || track > kRaceSlotCount) return static_cast<int>(RaceType::Circle);
  return g_career.raceTypeBySlot[track - 1];
}

// The car on show takes its catalogue record's ratings, parts and paint back, untuned.
void RefreshCurrentCarFromCatalogue() {
  const int m = g_currentCar.model;
  if (m < 0 || m >= kCatalogueSize) return;
  const CarConfig& source = g_carCatalogue[m];
  g_currentCar.acceleration = source.acceleration;
  g_currentCar.speed = source.speed;
  g_currentCar.handling = source.handling;
  for (int i = 0; i < 6; ++i) g_currentCar.partChoices[i] = source.partChoices[i];
  for (int i = 0; i < 3; ++i) g_currentCar.paint[i] = source.paint[i];
  g_currentCar.styleChoices[0] = 0;
  g_currentCar.styleChoices[1] = 0;
  g_currentCar.extraChoice = 0;
  g_currentCar.tuningLevel = 0;
}

// Buys the card in front. The car stored is the car on show, so a press before the car on show
// has become the card in front (its swap not yet started or still running) is refused.
void BuyCarInFront() {
  const int card = g_listSelection;
  if (card < 0 || card >= kStreetCarModelCount || g_currentCar.model != card || g_carSwapPending) {
    PlayMenuSound(4);
    return;
  }
  // A price equal to the money is accepted and leaves 0.
  const int price = g_priceLists[kCarPriceList][card];
  if (static_cast<float>(price) > g_career.money) {
    PlayMenuSound(4);
    return;
  }
  GoTo(ScreenId::CareerHub, 0);
  g_career.money -= static_cast<float>(price);
  g_career.rating += 100.0f;
  StorePlayerCar();
  PlayMenuSound(3);
  PlayMenuSound(5);
}

}  // namespace

// A value outside the enum falls through to Enter's code, so the result can still index g_keys.
int MenuKeyCode(MenuKey key) {
  switch (key) {
    case MenuKey::Esc: return kVkEscape;
    case MenuKey::One: return VkDigit(1);
    case MenuKey::Two: return VkDigit(2);
    case MenuKey::Three: return VkDigit(3);
    case MenuKey::Enter: return kVkReturn;
  }
  return kVkReturn;
}

void ResetWidgetHover() {
  for (std::uint8_t& hover : g_widgetHover) hover = 0;
  g_mouseClicked = 0;
}

void RollQuickRace() {
  bool anyOpen = false;
  for (int track = 1; track <= kQuickRaceTrackCount; ++track)
    if (RaceTypeAtTrack(track) != static_cast<int>(RaceType::Chase)) anyOpen = true;
  // A table with Chase on every quick-race track would never end the roll: one draw is kept.
  do {
    g_career.quickRaceTrack = std::rand() % kQuickRaceTrackCount + 1;
    g_career.quickRaceCar = std::rand() % kStreetCarModelCount;
    g_career.raceType = RaceTypeAtTrack(g_career.quickRaceTrack);
  } while (anyOpen && g_career.raceType == static_cast<int>(RaceType::Chase));
}

// Leaving, the fade runs from 1 to 0 and the drop grows from 0 through about 59 at 0.5 to 200.
// Arriving, it stays at -20 up to 0.5, rises in a line (-12 at 0.6) to 0 at 0.75, then follows
// half a sine wave: 10 at 0.875 and back to 0 at 1.
float ButtonDrop() {
  const float f = g_screenFade;
  if (g_shownScreen.Load() != g_requestedScreen.Load()) return 200.0f - 200.0f * std::sin(kPi / 2.0f * f);
  const float g = std::max(f, 0.5f);
  if (g <= 0.5f) return -20.0f;
  if (g < 0.75f) return 80.0f * (g - 0.5f) - 20.0f;
  return 10.0f * std::sin(4.0f * kPi * (g - 0.75f));
}

// Changes only the requested screen and related state; the shown screen stays until
// AdvanceScreenFade has run the fade-out down. The start conditions are tested here and not in the
// button, so a press on a Start! that is not ready still counts as fired but has no effect.
void ApplyMenuTransition(ScreenId shown, MenuKey key) {
  switch (shown) {
    case ScreenId::MainMenu:
      if (key == MenuKey::Esc) { GoTo(ScreenId::QuitConfirm); PlayClickSound(); }
      if (key == MenuKey::One) { GoTo(ScreenId::Options); PlayClickSound(); }
      break;
    case ScreenId::SingleRace:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 1); PlayClickSound(); }
      if (key == MenuKey::One) RollQuickRace();
      if (key == MenuKey::Enter && StartGateA()) StartRaceLoad();
      if (key == MenuKey::Two && StartGateA()) RequestLanRace();
      break;
    case ScreenId::PoliceChase:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 2); PlayClickSound(); }
      // Within the row's settle time the other level's police car is still on show: the race
      // would load it, so Start! waits for the chosen one.
      if (key == MenuKey::Enter && StartGateA() && ChosenPoliceCarOnShow()) {
        g_career.raceType = static_cast<int>(RaceType::Chase);
        StartRaceLoad();
      }
      break;
    case ScreenId::CareerMenu:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 0); PlayClickSound(); }
      break;
    case ScreenId::NewCareerConfirm:
      if (key == MenuKey::Esc) { GoTo(ScreenId::CareerMenu, 0); PlayClickSound(); }
      if (key == MenuKey::Enter) {
        GoTo(ScreenId::NameEntry, 0);
        ResetCareer();
        PlayClickSound();
      }
      break;
    case ScreenId::NameEntry:
      if (key == MenuKey::Enter) { GoTo(ScreenId::CareerHub, 0); PlayClickSound(); }
      break;
    case ScreenId::CareerHub:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 0); PlayClickSound(); }
      if (key == MenuKey::One) {
        // The cursor is the model of the car on show, so it names that car's card. The refresh
        // keeps the model and replaces only its ratings, parts, paint and tuning.
        GoTo(ScreenId::CarMarket, g_currentCar.model);
        RefreshCurrentCarFromCatalogue();
        PlayClickSound();
      }
      if (key == MenuKey::Enter && g_loadStage.Load() == LoadStage::Ready) {
        // Races count from 1 within an episode, episodes from 0, four races each: race 3 of
        // episode 2 is track 11.
        g_career.raceType = RaceTypeAtTrack(g_career.selectedRace + 4 * g_career.selectedEpisode);
        // Model 15 or 16 is drawn once on the way to the briefing and kept, so the car selected at
        // Start! is the one drawn here.
        if (g_career.raceType == static_cast<int>(RaceType::Chase)) g_careerPoliceModel = 15 + std::rand() % 2;
        GoTo(ScreenId::Briefing, 0);
        PlayClickSound();
      }
      break;
    case ScreenId::Briefing:
      // Puts the cursor back on the race just left: selectedRace counts from 1, the cursor from 0.
      if (key == MenuKey::Esc) { GoTo(ScreenId::CareerHub, g_career.selectedRace - 1); PlayClickSound(); }
      if (key == MenuKey::Enter && StartGateB()) {
        g_carRatingAccel = 0.75f;
        g_carRatingSpeed = 0.75f;
        g_carRatingHandling = 0.75f;
        // The race loads the car on show: a Chase race is driven in the police car chosen for it.
        if (g_career.raceType == static_cast<int>(RaceType::Chase) && g_currentCar.model != g_careerPoliceModel)
          SelectCatalogueCar(g_careerPoliceModel);
        StartRaceLoad();
      }
      break;
    case ScreenId::Results:
      if (key == MenuKey::Enter) {
        switch (static_cast<GameMode>(g_career.gameMode)) {
          case GameMode::Career: GoTo(ScreenId::CareerHub); break;
          case GameMode::QuickRace: GoTo(ScreenId::SingleRace); break;
          case GameMode::PoliceChase: GoTo(ScreenId::PoliceChase); break;
        }
        g_menuCursor = 0;
        PlayClickSound();
      }
      break;
    case ScreenId::CarMarket:
      if (key == MenuKey::Esc) { GoTo(ScreenId::CareerHub, 0); PlayClickSound(); }
      if (key == MenuKey::Enter) BuyCarInFront();
      break;
    case ScreenId::Options:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 0); PlayClickSound(); }
      break;
    case ScreenId::GraphicsOptions:
      if (key == MenuKey::Esc) { GoTo(ScreenId::Options, 0); PlayClickSound(); }
      if (key == MenuKey::Enter) {
        // Enter asks for a restart only after the resolution row was stepped; the anti-aliasing
        // and texture compression rows raise the flag themselves.
        if (g_resolutionChanged) g_restartNeeded = 1;
        PlayMenuSound(0);
      }
      break;
    case ScreenId::SoundOptions:
      if (key == MenuKey::Esc) { GoTo(ScreenId::Options, 1); PlayClickSound(); }
      break;
    case ScreenId::Controls:
      if (key == MenuKey::Esc) {
        GoTo(ScreenId::Options, 2);
        // Leaving ends the wait for a key. If the flag stayed set, the up and down keys would do
        // nothing on the option screens, as RowKeyActs needs it at 0.
        g_awaitingKeyBinding = 0;
        PlayClickSound();
      }
      if (key == MenuKey::Enter) {
        g_awaitingKeyBinding = 1;
        PlayMenuSound(0);
      }
      break;
    case ScreenId::QuitConfirm:
      if (key == MenuKey::Esc) { GoTo(ScreenId::MainMenu, 0); PlayClickSound(); }
      if (key == MenuKey::Enter) g_quitRequested = 1;
      break;
    default:
      break;
  }
}

bool MenuButtonInput(float x, float y, MenuKey key, int id) {
  if (!ValidWidget(id)) return false;
  // While a screen fades, the button neither fires nor counts as hovered, so a press cannot
  // request a second change midway.
  const bool gate = ScreenSettled(0.95f);
  const float mx = static_cast<float>(g_menuMouseX);
  // The mouse counts y downward and the layout upward: mouse y 367 lies on a button at y 233.
  const float my = 600.0f - static_cast<float>(g_menuMouseY);
  bool hovered = false;
  // The hit box stays at the resting place and ignores the lift, so a button rising under the
  // mouse cannot slip away from it and flicker.
  if (gate && mx > x - 79 && mx < x + 77 && my > y - 15 && my < y + 15) {
    // The sound plays only on the frame the mouse enters, while the flag still holds the last
    // frame's 0.
    if (g_widgetHover[id] == 0) PlayMenuSound(1);
    g_widgetHover[id] = 1;
    hovered = true;
    g_orbitMouseFree = 0;
  } else {
    g_widgetHover[id] = 0;
  }

  const bool keyDown = g_keys[MenuKeyCode(key)] != 0;
  bool fired = false;
  // The key works without hovering, the mouse only on the button. The latch is set before the
  // transition, so one press cannot also fire a button handled later in this frame.
  if (gate && (keyDown || (g_mouseLeftDown && hovered)) && g_inputLatch == 0) {
    g_inputLatch = 1;
    fired = true;
    ApplyMenuTransition(g_shownScreen.Load(), key);
  }

  // Scaled by g_timeScale to keep the speed independent of the frame rate. At a scale of 1 the
  // button takes about 8 frames to rise the full 3 units and 15 to sink back.
  const float t = g_timeScale;
  float& lift = g_widgetLift[id];
  if (g_widgetHover[id]) {
    lift += 0.4f * t;
    if (lift > 3.0f) lift = 3.0f;
  } else {
    lift -= 0.2f * t;
    if (lift < 0.0f) lift = 0.0f;
  }
  return fired;
}

void MenuButton(float x, float y, float textOffsetX, const char* label, MenuKey key, int id) {
  if (!ValidWidget(id)) return;
  // Input comes first, so the picture below uses this frame's lift.
  MenuButtonInput(x, y, key, id);
  // Stays 0 until the fade passes 0.5, then climbs to 1: the button appears in the second half of
  // a fade-in.
  const float a = 1.0f - g_fadeSecondHalfRemaining;
  const float l = g_widgetLift[id];
  const int column = static_cast<int>(key);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[22].name);
  // The button is built in layers, so the order matters: the upper half of texture 22 lies beneath
  // the glyph and label, and its lower half is blended over them at the end.
  DrawTexturedRect(x - 70, y - l - 35, x + 70, y - l + 35, 0, 0.5f, 1, 1);

  glColor4f(0.9f, 0.9f, 0.9f, 0.65f * a);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[24].name);
  const float gx = x - 74, gy = y - l - 22;
  // Five glyphs share the texture's width, a fifth each: Enter, column 4, spans 0.8 to 1.
  DrawTexturedRect(gx, gy, gx + 39, gy + 39, 0.2f * column, 0, 0.2f * column + 0.2f, 1);

  // Turned off for the label alone and set back to 1 afterwards, whatever it was before.
  g_textReflection = 0;
  PrintText(x - 32 + textOffsetX, y - 2.5f - l, 4, 0.65f * a, 1, 0.85f, false, 0, "%s", label);
  g_textReflection = 1;

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  // Bound again because the glyph replaced it with texture 24.
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[22].name);
  DrawTexturedRect(x - 70, y - l - 35, x + 70, y - l + 35, 0, 0, 1, 0.5f);
  glDisable(GL_BLEND);
}
