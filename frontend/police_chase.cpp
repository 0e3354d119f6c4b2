// Index: [SECTION] state · [SECTION] level row · [SECTION] screen

#include "frontend/police_chase.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/carousel_arrows.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "frontend/race_choice_parts.h"
#include "frontend/screens.h"
#include "frontend/single_race.h"
#include "platform/virtual_keys.h"
#include "race/car.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/flat_quads.h"
#include "render/garage_camera.h"
#include "render/route_map.h"

// [SECTION] state

float g_chaseRepeatTimer = 0.0f;
// One value with two users: ServePoliceCarSwap hands its address to the swap, and
// PoliceChaseScreen hands it to the spinner each frame.
float g_chaseLoadAlpha = 0.0f;

namespace {

// The lower bound keeps the first level open even with a record of 0. It also keeps the range
// 0..OpenLevels() - 1 from turning inside out, which std::clamp does not allow.
int OpenLevels() { return std::clamp(g_career.openChaseLevels, 1, kPoliceChaseLevelCount); }

// The edges themselves do not count: y 458 is inside, 457 is not.
bool InRowBox(int left, int right) {
  return g_menuMouseY > 457 && g_menuMouseY < 507 && g_menuMouseX > left && g_menuMouseX < right;
}

// The card's icon, its floor reflection, the lock and the two labels, in the card's frame.
void DrawLevelCard(int card, const LevelCardLayout& layout, float rowAlpha) {
  // These two are globals and are written again for each card, so after the row they hold the
  // values of the last card drawn.
  g_listTextColour = 2;
  g_listTextAlpha = layout.weight * (1.0f - g_fadeFirstHalfRemaining);
  const float c = g_listTextAlpha * rowAlpha;

  glPushMatrix();
  // The origin moves to the card's centre before the scaling, so icon, lock and labels shrink
  // together about that point.
  glTranslatef(400.0f + 3.0f * layout.offset, 127, 0);
  glScalef(layout.scale, layout.scale, 1);
  DrawRaceTypeIcon(static_cast<int>(RaceType::Chase), c);

  // The lock's quad needs blending, which DrawRaceTypeIcon has left on; it must therefore stay
  // after the icon.
  if (LevelLocked(card)) {
    glColor4f(1, 1, 1, layout.weight * rowAlpha);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[55].name);
    DrawTexturedRect(40, 40, 80, 80, 0, 0, 1, 1);
  }

  g_textReflection = 0;  // a mirror of the upper label would run into the lower one
  PrintText(0, -32, 4, c, 2, 0.47f, false, 1, "Chase");
  // Cards count from 0 and episodes from 1. The width of 2 keeps the labels equally long: "Episode
  // 1" and "Episode10".
  PrintText(0, -48, 4, c, 2, 0.47f, false, 1, "Episode%2i", card + 1);
  g_textReflection = 1;
  glDisable(GL_BLEND);
  glPopMatrix();
}

}  // namespace

// [SECTION] level row

LevelCardLayout LevelCardAt(float angle) {
  // The power is taken of the magnitude and the sign put back after, since a negative base with a
  // fractional exponent gives NaN. The neighbour at 90 gets an offset of about 43.9, so 18.9
  // beyond the full-weight zone: weight 0.74, scale 0.82, centre near x 532. A card three away, at
  // 270, has weight 0 and scale 0.3.
  const double magnitude = std::pow(static_cast<double>(std::fabs(angle)), static_cast<double>(0.8f));
  const float x = static_cast<float>((angle >= 0.0f ? 1.2 : -1.2) * magnitude);
  const float beyond = std::fabs(x) - 25.0f;
  const float weight = beyond <= 0.0f ? 1.0f : std::clamp(1.0f - 0.0135f * beyond, 0.0f, 1.0f);
  return {x, weight, 0.3f + 0.7f * weight};
}

int PoliceModelOfLevel(int level) {
  return static_cast<int>(level % 2 == 1 ? CarModel::PoliceA : CarModel::PoliceB);
}

// With 3 open levels cards 0, 1 and 2 are free and card 3 is the first one locked.
bool LevelLocked(int card) { return card > OpenLevels() - 1; }

void KeepLevelInRange() { g_listSelection = std::clamp(g_listSelection, 0, OpenLevels() - 1); }

// Runs each frame before the row is drawn. Keys and the two mouse boxes feed the same two flags,
// so both obey the same gate, latch and repeat.
void PoliceChaseListInput(int /*count*/) {
  const bool inLeft = InRowBox(72, 125);
  const bool inRight = InRowBox(675, 728);
  if (inLeft || inRight) g_orbitMouseFree = 0;

  const bool gate = ScreenSettled(0.95f);
  const bool back = g_keys[kVkLeft] != 0 || (g_mouseLeftDown && inLeft);
  const bool forward = g_keys[kVkRight] != 0 || (g_mouseLeftDown && inRight);
  // StepCarousel is called at the ends too, with false to say that there is no card to go to.
  // Forward ends at the last open level, not at the last card.
  if (gate && back && g_inputLatch == 0) StepCarousel(-1, g_listSelection > 0);
  if (gate && forward && g_inputLatch == 0) StepCarousel(1, g_listSelection < OpenLevels() - 1);

  // A screen that has not settled counts as not held, so a key kept down through a transition does
  // not count toward the repeat.
  RepeatHeldStep(&g_chaseRepeatTimer, gate && (back || forward), 0.35f, 0.26f);

  // Enter only latches and clicks here. PoliceChaseScreen runs the Start! button before this list,
  // so the button has seen the key before the latch closes.
  if (gate && g_keys[kVkReturn] != 0 && g_inputLatch == 0) {
    g_inputLatch = 1;
    ResetWidgetHover();
    PlayClickSound();
  }

  // Written every frame, step or not, so the career follows the selection: card 2 gives level 3
  // and, being odd, PoliceA.
  g_career.policeChaseLevel = g_listSelection + 1;
  g_career.policeCarModel = PoliceModelOfLevel(g_listSelection + 1);
}

void EaseLevelRow() {
  g_carouselSpin = EaseTowardZero(g_carouselSpin, 0.25f, 0.05f, 5.5f);
  g_carouselAngle = EaseTowardZero(g_carouselAngle, 0.25f, 0.002f, 22.5f);
}

void PoliceChaseList(int count, int /*flag*/) {
  PoliceChaseListInput(count);

  const float f = g_screenFade;
  // Rises from 0 to 1 over the first half of the fade and stays at 1 from f = 0.5 on.
  const float b = std::sin(3.14159f * std::min(f, 0.5f));
  glPushMatrix();
  glTranslatef(400, 122, 0);
  if (g_shownScreen.Load() == g_requestedScreen.Load()) {
    // One bump while the screen comes in: scale 1 at f = 0.25, 1.35 at 0.375 and 1 again at 0.5.
    // When another screen is requested, the other branch instead grows the row from 1 at f = 1 to
    // 2 at f = 0, sinking it by 200.
    const float pulse = f >= 0.25f && f <= 0.5f ? 1.0f + 0.35f * std::sin(12.5664f * (f - 0.25f)) : 1.0f;
    glTranslatef(0, -250.0f * (1.0f - b), 0);
    glScalef(pulse, pulse, 1);
  } else {
    const float growth = 2.0f - f;
    glTranslatef(0, 200.0f * std::sin(1.5708f * f) - 200.0f, 0);
    glScalef(growth, growth, 1);
  }
  DrawSingleRacePanel(1, b);  // the same backdrop as the quick-race panel, centred here
  // Returns to layout coordinates while keeping the scaling about (400, 122), so arrows, cards and
  // title grow with the backdrop.
  glTranslatef(-400, -122, 0);

  DrawCarouselArrowPair(count);

  // Eased before the cards are placed, so they use this frame's spin; at spin 0 the selected card
  // stands at angle 0.
  EaseLevelRow();

  for (int i = 0; i < count; ++i) {
    const float angle = 90.0f * static_cast<float>(i - g_listSelection) + g_carouselSpin;
    DrawLevelCard(i, LevelCardAt(angle), b);
  }

  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  g_textReflection = 0;
  PrintText(602, 214, 0, b, 1, 1.1f, false, 1, "Police Chase");
  g_textReflection = 1;
  glDisable(GL_BLEND);  // the text leaves it on
  glPopMatrix();
}

// [SECTION] screen

void ServePoliceCarSwap() {
  const int model = g_career.policeCarModel;
  // Waiting for the spin to die down avoids loading a car for each card that is merely passed. The
  // call comes every frame, so a swap not allowed now is tried again.
  if (std::fabs(g_carouselSpin) < 0.1f && CarSwapAllowed(model, 0.999f)) StartCarSwap(model, false, &g_chaseLoadAlpha);
}

// Matching models are not enough: the career's value must also be one of the two police models.
bool ChosenPoliceCarOnShow() {
  const int model = g_career.policeCarModel;
  const bool police = model == static_cast<int>(CarModel::PoliceA) || model == static_cast<int>(CarModel::PoliceB);
  return police && g_currentCar.model == model;
}

void PoliceChaseScreen() {
  // The selection must be in range before it picks the race path, and the map must be rendered
  // before DrawMenuRouteMap shows it. A step made in the list below reaches the map on the next
  // frame.
  KeepLevelInRange();
  LoadRacePath(g_listSelection + 1);
  RenderRouteMap();
  BeginMenuBlock();

  const float y = 23.0f - ButtonDrop();
  MenuButton(150, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(618, y, 0, "Start!", MenuKey::Enter, 4);
  DrawOrderLine("Chase and hold all violators!", g_fadeFirstHalf);
  PoliceChaseList(kPoliceChaseCards, 1);
  DrawMenuRouteMap(655, 430, 0.45f, g_fadeFirstHalf);

  ServePoliceCarSwap();
  DrawReloadSpinner(&g_chaseLoadAlpha, 400, 350);
}
