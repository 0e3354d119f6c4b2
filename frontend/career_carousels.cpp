// The episode carousel and the race row of the career hub.
//
// Index: [SECTION] state · [SECTION] shared input · [SECTION] episode carousel · [SECTION] race row

#include "frontend/career_carousels.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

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
#include "frontend/single_race.h"
#include "frontend/window_frame.h"
#include "platform/virtual_keys.h"
#include "race/career.h"
#include "render/flat_quads.h"
#include "render/garage_camera.h"

// [SECTION] state

std::int32_t g_browsedEpisode = 0;
float g_episodeCarouselSpin = 0.0f;
float g_episodeCarouselAngle = 0.0f;
float g_episodeRepeatTimer = 0.0f;
float g_raceRepeatTimer = 0.0f;

namespace {

constexpr float kPi = 3.14159f;

// The highest open episode as the carousel may use it.
int HighestOpenEpisode() { return std::clamp(g_career.highestOpenEpisode, 0, kEpisodeCount - 1); }

// The mouse in a hot spot given in the menus' downward y, bounds strict.
bool MouseIn(int left, int right, int top, int bottom) {
  return g_menuMouseX > left && g_menuMouseX < right && g_menuMouseY > top && g_menuMouseY < bottom;
}

// [SECTION] shared input

// The two step inputs of a card widget with its hold-to-repeat: the previous input wins, each
// step sets the latch, and a held input steps again after `first` seconds, then every
// first - back seconds.
struct StepInputs {
  bool previous;
  bool next;
  // Kept apart from the inputs: a press at the end of the row still reaches StepCarousel, which is
  // told that no step is possible.
  bool previousPossible;
  bool nextPossible;
};

// The latch is tested again before the second step, so with both inputs held the first step blocks
// the other. The episodes pass 0.5 and 0.25 and so repeat every 0.25 seconds; the race row passes
// 0.35 and 0.26 and repeats every 0.09.
void RunSteps(const StepInputs& in, std::int32_t* selection, float* spin, float* angle, float* repeatTimer,
              float first, float back) {
  const bool active = ScreenSettled(0.95f);
  if (active && in.previous && g_inputLatch == 0) StepCarousel(-1, in.previousPossible, selection, spin, angle);
  if (active && in.next && g_inputLatch == 0) StepCarousel(1, in.nextPossible, selection, spin, angle);
  // Called on frames without input too, so that a release or an unsettled screen reaches the timer
  // as not held.
  RepeatHeldStep(repeatTimer, active && (in.previous || in.next), first, back);
}

bool Held(int vk) { return g_keys[vk] != 0; }

}  // namespace

// [SECTION] episode carousel

CardPose EpisodeCardPose(int card, int browsed, float spin) {
  // At rest the next card stands 45 units up with weight 0.45 and scale 0.64; two places away the
  // weight is already 0. A spin of 90 puts the front card at 45, its neighbour's resting place, so
  // a changed selection and its spin cancel out and the cards glide instead of jumping.
  const float dy = (90.0f * static_cast<float>(card - browsed) + spin) / 2.0f;
  float w = std::fabs(dy) <= 20.0f ? 1.0f : 1.0f - 0.022f * (std::fabs(dy) - 20.0f);
  w = std::clamp(w, 0.0f, 1.0f);
  return {dy, w, 0.35f + 0.65f * w};
}

void EpisodeCarouselInput(int count) {
  // A new career closes the episodes again: the carousel never shows a locked one in front.
  const int last = std::max(0, std::min(HighestOpenEpisode(), count - 1));
  // The upper bound is at least 0 even for a count of 0, as std::clamp needs ordered bounds. With
  // episode 3 the highest open, a browsed 5 falls back to 3.
  g_browsedEpisode = std::clamp(g_browsedEpisode, 0, last);

  // These bounds must follow the arrows drawn in EpisodeCarousel, whose y runs upward: the
  // previous arrow at 390 is 210 here, the next one at 550 is 50.
  const bool inPrevious = MouseIn(725, 772, 185, 235);
  const bool inNext = MouseIn(725, 772, 25, 70);
  if (inPrevious || inNext) g_orbitMouseFree = 0;
  const StepInputs in{Held(kVkDown) || (g_mouseLeftDown && inPrevious), Held(kVkUp) || (g_mouseLeftDown && inNext),
                      g_browsedEpisode > 0, g_browsedEpisode < last};
  RunSteps(in, &g_browsedEpisode, &g_episodeCarouselSpin, &g_episodeCarouselAngle, &g_episodeRepeatTimer, 0.5f,
           0.25f);
  // Written after the steps and on every frame, so the race row, which the hub draws later in the
  // same frame, already shows the new episode's races.
  g_career.selectedEpisode = g_browsedEpisode;
}

void EaseEpisodeCarousel() {
  g_episodeCarouselSpin = EaseTowardZero(g_episodeCarouselSpin, 0.125f, 0.05f, 1.5f);
  g_episodeCarouselAngle = EaseTowardZero(g_episodeCarouselAngle, 0.25f, 0.002f, 22.5f);
}

void EpisodeCarousel(int count, int /*flag*/) {
  EpisodeCarouselInput(count);

  const float f = g_screenFade;
  // Stays 0 up to half the fade and reaches 1 at its end, the opposite half to the race row's. The
  // carousel is thus the last to arrive and the first to go.
  const float a = std::sin(kPi * (std::max(f, 0.5f) - 0.5f));
  const bool settled = g_requestedScreen.Load() == g_shownScreen.Load();
  // Eased after the input and before the poses, so a new step is already moving in the frame that
  // made it.
  EaseEpisodeCarousel();

  glPushMatrix();
  // The origin moves to the widget's middle so that the scaling below works about that point; the
  // opposite translation afterwards lets the drawing use menu coordinates again.
  glTranslatef(650, 470, 0);
  if (settled) {
    const float p = ArrivalPulse(f, 0.75f);
    glTranslatef(250.0f * (1.0f - a), 0, 0);
    glScalef(p, p, 1);
  } else {
    const float g = 2.0f - f;
    // The full rise would be 200, but the cards are invisible below a fade of 0.5, where the rise
    // is about 59 and the scale 1.5.
    glTranslatef(0, 200.0f - 200.0f * std::sin(1.5708f * f), 0);
    glScalef(g, g, 1);
  }
  glTranslatef(-650, -470, 0);

  PrintText(570, 550, 1, a, 2, 0.65f, true, 0, "Select Episode");

  const int open = HighestOpenEpisode();
  for (int i = 0; i < count && i < kEpisodeCount; ++i) {
    const CardPose pose = EpisodeCardPose(i, g_browsedEpisode, g_episodeCarouselSpin);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, pose.weight * a);
    glPushMatrix();
    glTranslatef(670, 470 + pose.offset, 0);
    glScalef(pose.scale, pose.scale, 1);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[15].name);
    // The texture holds eight strips counted down from t = 1: episode 0 uses 0.875 to 1, episode 6
    // uses 0.125 to 0.25.
    const float band = static_cast<float>(i) / 8.0f;
    DrawTexturedRect(-120, -30, 120, 30, 0, 0.875f - band, 1, 1 - band);
    if (i > open) {
      // The arrows' kick also shifts the lock sideways, by 1.25 units per degree. It is drawn with
      // the card's colour still set, so it fades along with its card.
      const float x = 123.0f - 1.25f * g_episodeCarouselAngle;
      glBindTexture(GL_TEXTURE_2D, g_tgaTextures[55].name);
      DrawTexturedRect(x - 22, -22, x + 22, 22, 0, 0, 1, 1);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
  }

  glPushMatrix();
  glTranslatef(750, 390, 0);
  glRotatef(90, 0, 0, 1);
  DrawEpisodeArrow(g_widgetHover[5] != 0, 5, 0, count);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(750, 550, 0);
  glRotatef(90, 0, 0, 1);
  DrawEpisodeArrow(g_widgetHover[6] != 0, 6, 1, count);
  glPopMatrix();

  glPopMatrix();
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
}

// [SECTION] race row

int CareerRaceType(int episode, int race) {
  // Episodes count from 0 and races from 1: episode 2, race 3 reads slot 10. The range test must
  // come before the read, as it keeps the index inside the table.
  if (episode < 0 || episode >= kEpisodeCount || race < 1 || race > kRacesPerEpisode) return -1;
  const int type = g_career.raceTypeBySlot[race - 1 + kRacesPerEpisode * episode];
  return type >= 0 && type <= static_cast<int>(RaceType::Chase) ? type : -1;
}

const char* RaceCardLabel(int raceType) {
  // Indexed by the race type's number, so the order must stay that of RaceType.
  static const char* const kLabels[] = {"Circle", "Speed", "Pursuit", "Chase"};
  return raceType >= 0 && raceType < 4 ? kLabels[raceType] : nullptr;
}

CardPose RaceCardPose(int card, int selection, float spin) {
  // The power is taken of the absolute angle and the sign put back, since a negative base with a
  // fractional exponent gives not a number. A neighbour at 90 degrees gets an offset of about 131,
  // weight 0.81 and scale 0.89; even three places away the weight is 0.45, so four cards stay
  // visible.
  const float angle = 90.0f * static_cast<float>(card - selection) + spin;
  const float sign = angle >= 0.0f ? 1.0f : -1.0f;
  const float x = 3.0f * sign * static_cast<float>(std::pow(std::fabs(static_cast<double>(angle)),
                                                             static_cast<double>(0.84f)));
  float w = std::fabs(x) <= 25.0f ? 1.0f : 1.0f - 0.0018f * (std::fabs(x) - 25.0f);
  w = std::clamp(w, 0.0f, 1.0f);
  return {x, w, 0.4f + 0.6f * w};
}

void RaceCarouselInput(int count) {
  const bool inPrevious = MouseIn(72, 125, 457, 507);
  const bool inNext = MouseIn(675, 728, 457, 507);
  if (inPrevious || inNext) g_orbitMouseFree = 0;
  // Works on the list selection and carousel spin that the car market uses too, not on variables
  // of its own as the episodes do.
  const StepInputs in{Held(kVkLeft) || (g_mouseLeftDown && inPrevious), Held(kVkRight) || (g_mouseLeftDown && inNext),
                      g_listSelection > 0, g_listSelection < count - 1};
  RunSteps(in, &g_listSelection, &g_carouselSpin, &g_carouselAngle, &g_raceRepeatTimer, 0.35f, 0.26f);
  // Tested after the steps: a step taken in this frame has set the latch, and Enter then has to
  // wait. Setting the latch here keeps a held Enter from clicking on every frame.
  if (ScreenSettled(0.95f) && Held(kVkReturn) && g_inputLatch == 0) {
    g_inputLatch = 1;
    ResetWidgetHover();
    PlayClickSound();
  }
  // The front card counts from 0, the career's race from 1, as CareerRaceType expects it.
  g_career.selectedRace = g_listSelection + 1;
}

void EaseRaceCarousel() {
  g_carouselSpin = EaseTowardZero(g_carouselSpin, 0.25f, 0.05f, 5.5f);
  g_carouselAngle = EaseTowardZero(g_carouselAngle, 0.25f, 0.002f, 22.5f);
}

void RaceCarousel(int count, int /*flag*/) {
  RaceCarouselInput(count);

  const float f = g_screenFade;
  // Reaches 1 at half the fade and stays there, so the row is in place before the episode cards
  // begin to appear.
  const float b = std::sin(kPi * std::min(f, 0.5f));
  glPushMatrix();
  glTranslatef(400, 122, 0);
  if (g_requestedScreen.Load() == g_shownScreen.Load()) {
    const float q = ArrivalPulse(f, 0.25f);
    glTranslatef(0, -250.0f * (1.0f - b), 0);
    glScalef(q, q, 1);
  } else {
    const float g = 2.0f - f;
    glTranslatef(0, 200.0f * std::sin(1.5708f * f) - 200.0f, 0);
    glScalef(g, g, 1);
  }
  DrawSingleRacePanel(1, b);  // the row's backdrop, centred on (400, 122)
  glTranslatef(-400, -122, 0);

  DrawCarouselArrowPair(count);

  EaseRaceCarousel();

  for (int i = 0; i < count; ++i) {
    const CardPose pose = RaceCardPose(i, g_listSelection, g_carouselSpin);
    g_listTextColour = 2;
    g_listTextAlpha = pose.weight * (1.0f - g_fadeFirstHalfRemaining);
    const float c = g_listTextAlpha * b;
    const int type = CareerRaceType(g_career.selectedEpisode, i + 1);
    if (type < 0) continue;  // an entry of the career file that is no race type shows no card
    glPushMatrix();
    // Cards rest 130 units apart and only 0.15 of the offset is added: with card 1 in front, card
    // 2 stands at 465 + 20 = 485.
    glTranslatef(205.0f + 130.0f * static_cast<float>(i) + 0.15f * pose.offset, 127, 0);
    glScalef(pose.scale, pose.scale, 1);
    DrawRaceTypeIcon(type, c);
    const bool chase = type == static_cast<int>(RaceType::Chase);
    PrintText(0, -38, 4, c, 2, chase ? 0.47f : 0.6f, false, 1, "%s", RaceCardLabel(type));
    g_textReflection = 1;
    glDisable(GL_BLEND);
    glPopMatrix();
  }

  // Repeated after the loop because a skipped card does not reach the switch-off inside it.
  glDisable(GL_BLEND);
  if (g_shownScreen.Load() == ScreenId::CareerHub) {
    g_textReflection = 0;
    PrintText(602, 214, 0, b, 1, 1.1f, false, 1, "Select Race");
    g_textReflection = 1;
  }
  glPopMatrix();
  glColor4f(1, 1, 1, 1);
}
