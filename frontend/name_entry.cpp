// The name entry screen: typing, the prompt, the bank card and the driver's card with Continue.

#include "frontend/name_entry.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/input_state.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "frontend/career_cards.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "frontend/race_choice_parts.h"
#include "frontend/screens.h"
#include "frontend/window_frame.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr std::uint16_t kBackspace = 8;

bool IsNameLetter(std::uint16_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= 0xC0 && code <= 0xFF);
}

// Tilted bank card: drops in and swells during the first half of the fade-in, sinks and fades
// during the second half of the fade-out.
void DrawBankCard(float f, bool arriving) {
  const float h = std::min(f, 0.5f);
  const float alpha = std::sin(kPi * h);
  glPushMatrix();
  glTranslatef(340, 270, 0);
  glRotatef(-13, 0, 0, 1);
  glScalef(1.2f, 1.2f, 1);
  if (arriving) {
    const float p = ArrivalPulse(f, 0.25f);
    glTranslatef(0, 250.0f * (1.0f - std::sin(kPi * h)), 0);
    glScalef(p, p, 1);
  } else {
    const float g = 1.5f - h;
    glTranslatef(0, -200.0f * std::sin(kPi * (0.5f - h)), 0);
    glScalef(g, g, 1);
  }
  DrawBankCardFace(alpha);
  glPopMatrix();
}

// The driver's card with the Continue button riding its motion, in the second half of each fade.
void DrawDriverCard(float f, bool arriving) {
  const float h = std::max(f, 0.5f);
  const float alpha = std::sin(kPi * (h - 0.5f));
  glPushMatrix();
  glTranslatef(440, 310, 0);
  glScalef(1.2f, 1.2f, 1);
  if (arriving) {
    const float p = ArrivalPulse(f, 0.75f);
    glTranslatef(0, 250.0f * (1.0f - std::sin(kPi * (h - 0.5f))), 0);
    glScalef(p, p, 1);
  } else {
    const float g = 2.0f - h;
    glTranslatef(0, -200.0f * std::sin(kPi * (1.0f - h)), 0);
    glScalef(g, g, 1);
  }
  // The button keeps its place and size at rest: only the card's motion carries it.
  glScalef(1 / 1.2f, 1 / 1.2f, 1);
  glTranslatef(-440, -310, 0);
  MenuButton(460, 233, 0, "Continue", MenuKey::Enter, 4);
  glTranslatef(440, 310, 0);
  glScalef(1.2f, 1.2f, 1);
  DrawDriverCardFace(alpha);
  glPopMatrix();
  glDisable(GL_BLEND);
}

}  // namespace

bool TypeNameCharacter(CareerRecord* career, std::uint16_t code) {
  if (code != kBackspace && !IsNameLetter(code)) return false;
  // A length from outside this screen is kept within the field before it is used as a position.
  std::int32_t& length = career->nameLength;
  length = std::clamp<std::int32_t>(length, 0, kMaxNameLength);
  if (code == kBackspace) {
    if (length == 0)
      std::memset(career->name, 0, sizeof career->name);
    else
      length -= 1;
    career->name[length] = '\0';
    return true;
  }
  if (length < kMaxNameLength) {
    if (length == 0) std::memset(career->name, 0, sizeof career->name);
    career->name[length] = static_cast<char>(code);
    length += 1;
  }
  return true;
}

void NameEntryScreen() {
  if (g_charArrived && TypeNameCharacter(&g_career, g_charCode)) {
    g_charArrived = 0;
    PlayMenuSound(1);
  }

  const float shown = g_fadeFirstHalf;
  PrintText(308, 75, 1, shown, 2, 0.75f, true, 0, "Enter your name");
  DrawWarningSign(283, 75, shown);

  const float f = g_screenFade;
  const bool arriving = g_shownScreen.Load() == g_requestedScreen.Load();
  DrawBankCard(f, arriving);
  DrawDriverCard(f, arriving);
}
