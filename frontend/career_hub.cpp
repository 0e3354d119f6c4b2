// The career hub screen.

#include "frontend/career_hub.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/screen_words.h"
#include "frontend/car_market.h"
#include "frontend/career_cards.h"
#include "frontend/career_carousels.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"
#include "frontend/window_frame.h"
#include "race/career.h"
#include "race/game_tables.h"

float g_hubBankCardSway = 0.0f;
float g_hubPlayerCardSway = 0.0f;
float g_hubLoadAlpha = 0.0f;

namespace {

constexpr float kPi = 3.14159f;

// Top left, where the car market has it too: drops in and swells during the first half of the
// fade-in; flies up, grows and fades during the second half of the fade-out.
void DrawBankCard(float f, bool settled) {
  const BankCardPose pose = BankCardPoseAt(f, settled);
  glPushMatrix();
  glTranslatef(110 + g_hubBankCardSway, 480, 0);
  glRotatef(g_hubBankCardSway, 0, 0, 1);
  glTranslatef(0, pose.rise, 0);
  glScalef(pose.scale, pose.scale, 1);
  DrawBankCardFace(pose.alpha);
  glPopMatrix();
}

// Over the bank card's upper right, turned 13 degrees clockwise: slides in from the left during
// the second half of the fade-in, out to the left during the first half of the fade-out.
void DrawDriverCard(float f, bool settled) {
  const float m = std::max(f, 0.5f);
  const float c = std::sin(kPi * (m - 0.5f));
  glPushMatrix();
  glTranslatef(170, 510, 0);
  glRotatef(g_hubPlayerCardSway, 0, 0, 1);
  glRotatef(-13, 0, 0, 1);
  if (settled) {
    const float p = ArrivalPulse(f, 0.75f);
    glTranslatef(-250.0f * (1.0f - c), 0, 0);
    glScalef(p, p, 1);
  } else {
    glTranslatef(-200.0f * std::sin(kPi * (1.0f - m)), 0, 0);
    glScalef(2 - m, 2 - m, 1);
  }
  DrawDriverCardFace(c);
  glPopMatrix();
  glDisable(GL_BLEND);
}

}  // namespace

float HubSwing(float spin) {
  if (spin >= 45.0f) return 18.0f * (90.0f - spin);
  if (spin <= -45.0f) return 18.0f * (-90.0f - spin);
  return -18.0f * spin;
}

void ServeCareerCarSwap() {
  // Not the model alone: after a quick race, a police chase or the Garage button the car on show
  // can be the career car's model in its catalogue paint and tuning.
  if (!CareerCarOnShow() && ScreenSettled(0.999f) && g_carSwapPending == 0 &&
      g_loadStage.Load() == LoadStage::Ready)
    StartCarSwap(g_career.careerCarModel, true, &g_hubLoadAlpha);
}

void CareerHubScreen() {
  glColor4f(1, 1, 1, 1);
  EpisodeCarousel(7, 0);

  const float x = HubSwing(g_episodeCarouselSpin);
  const float scale = 0.5f + 0.5f * (810.0f - std::fabs(x)) / 810.0f;
  glPushMatrix();
  glTranslatef(x, 0, 0);
  glScalef(scale, scale, 1);
  const float y = 23.0f - ButtonDrop();
  MenuButton(150, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(468, y, 0, "Garage", MenuKey::One, 1);
  MenuButton(618, y, 0, "Race", MenuKey::Enter, 4);
  RaceCarousel(4, 1);
  glPopMatrix();

  const float f = g_screenFade;
  const bool settled = g_requestedScreen.Load() == g_shownScreen.Load();
  g_hubBankCardSway = 2.0f * std::sin(0.5f * g_clock);
  g_hubPlayerCardSway = 3.0f * std::sin(0.35f * g_clock);
  DrawBankCard(f, settled);
  DrawDriverCard(f, settled);

  ServeCareerCarSwap();
  DrawReloadSpinner(&g_hubLoadAlpha, 400, 350);
}
