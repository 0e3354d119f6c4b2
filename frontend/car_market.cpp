/*
 * Runs one frame of the car market: CarMarketScreen clamps the shared list selection, draws the
 * bank card, buttons and rating bars, then hands over to the carousel. The car swap is served
 * after the carousel, so it judges the selection and spin as that call leaves them. The screen
 * fade alone drives the bank card's pose, through a function without state that the career hub
 * calls too.
 */
#include "frontend/car_market.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/rating_bar.h"
#include "frontend/screens.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/flat_quads.h"

float g_marketCardSway = 0.0f;
float g_marketLoadAlpha = 0.0f;

namespace {

constexpr float kPi = 3.1415927f;

void DrawBankCard() {
  const BankCardPose pose = BankCardPoseAt(g_screenFade, g_shownScreen.Load() == g_requestedScreen.Load());
  const float a = pose.alpha;
  glPushMatrix();
  glTranslatef(110 + g_marketCardSway, 480, 0);
  glRotatef(g_marketCardSway, 0, 0, 1);
  glTranslatef(0, pose.rise, 0);
  glScalef(pose.scale, pose.scale, 1);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, a);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[21].name);
  DrawTexturedRect(-90, -90, 90, 90, 0.5f, 0, 1, 1);  // the right half of the two cards

  g_textReflection = 0;
  PrintText(-83, 42, 4, a, 2, 0.6f, false, 0, "Bank card");
  PrintText(-70, -17, 4, a, 1, 0.75f, false, 0, "Money");
  PrintText(-70, -40, 4, a, 2, 1.0f, false, 0, "%2i", MoneyShown(g_career.money));
  g_textReflection = 1;
  glDisable(GL_BLEND);
  glPopMatrix();
}

// The bars stand still whatever the fade does; they are drawn opaque and untinted, after their
// labels, so that they cover the labels' mirror images.
void DrawRatingBars() {
  // Ratings and labels share the row index: a label stands at 504 - 30i and its bar 14 units
  // lower, so the last row has 444 and 430.
  const float ratings[3] = {g_carRatingAccel, g_carRatingSpeed, g_carRatingHandling};
  const char* const labels[3] = {"Acceleration", "Speed", "Handling"};
  for (int i = 0; i < 3; ++i)
    PrintText(590, 504.0f - 30.0f * static_cast<float>(i), 1, g_fadeFirstHalf, 2, 0.55f, true, 0, "%s", labels[i]);
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  for (int i = 0; i < 3; ++i) {
    glPushMatrix();
    glTranslatef(590, 490.0f - 30.0f * static_cast<float>(i), 0);
    DrawStatBar(ratings[i], i);
    glPopMatrix();
  }
}

}  // namespace

// Only the lower half of the fade moves the card; from 0.5 up it rests at full opacity. Arriving
// at 0.375 it swells to 1.35, and the swell is zero at both 0.25 and 0.5, so the scale does not
// jump. Leaving at 0.25 it is 141 units up at scale 1.25.
BankCardPose BankCardPoseAt(float fade, bool arriving) {
  const float h = std::min(fade, 0.5f);
  BankCardPose pose{};
  pose.alpha = std::sin(kPi * h);
  if (arriving) {
    pose.rise = 150.0f * (1.0f - std::sin(kPi * h));
    pose.scale = fade >= 0.25f && fade <= 0.5f ? 1.0f + 0.35f * std::sin(4.0f * kPi * (fade - 0.25f)) : 1.0f;
  } else {
    pose.rise = 200.0f * std::sin(kPi * (0.5f - h));
    pose.scale = 1.5f - h;
  }
  return pose;
}

int MoneyShown(float money) {
  // A career file may hold any finite money; a float beyond the int range does not convert.
  const double held = std::clamp(static_cast<double>(money), -2147483647.0, 2147483647.0);
  // The clamp works in double because a float rounds 2147483647 up to 2147483648, one past the
  // largest int.
  return static_cast<int>(held);
}

void KeepMarketCardInRange() { g_listSelection = std::clamp(g_listSelection, 0, kStreetCarModelCount - 1); }

void ServeMarketCarSwap() {
  // A spin of 1 or more means the cards are still turning, and no load is started for a card on
  // its way past.
  if (std::fabs(g_carouselSpin) < 1.0f && CarSwapAllowed(g_listSelection, 0.999f))
    StartCarSwap(g_listSelection, false, &g_marketLoadAlpha);
}

void CarMarketScreen() {
  KeepMarketCardInRange();
  g_marketCardSway = 2.0f * std::sin(0.5f * g_clock);
  DrawBankCard();

  const float y = 82.0f - ButtonDrop();
  MenuButton(155, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(305, y, 0, "Buy", MenuKey::Enter, 4);

  RateCarOnShow();
  DrawRatingBars();
  CarouselMenu(kStreetCarModelCount, 1);
  ServeMarketCarSwap();
  DrawReloadSpinner(&g_marketLoadAlpha, 400, 350);
}
