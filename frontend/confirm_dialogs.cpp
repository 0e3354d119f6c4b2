// The two yes-or-no dialogs: overwriting the saved career and quitting the game.

#include "frontend/confirm_dialogs.h"

#include <GL/gl.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/screen_words.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"
#include "frontend/shine_sweep.h"
#include "frontend/window_frame.h"

namespace {

constexpr float kPi = 3.1415927f;

// One line of a dialog. The first entry of an array is the title, which DrawDialog prints without
// a reflection.
struct DialogText {
  const char* text;
  float x, y;
  int colour;
  int font;
  float scale;
  bool shadow;
};

// count has to match the array, as nothing marks its end. The buttons are drawn before the panel
// transform is pushed, so it does not move them.
void DrawDialog(const DialogText* texts, int count) {
  const float y = 261.0f - ButtonDrop();
  MenuButton(200, y, 3, "Yes", MenuKey::Enter, 7);
  MenuButton(585, y, 3, "No", MenuKey::Esc, 8);

  // Band and texts reach full opacity at half the fade.
  const float a = std::sin(kPi * std::fmin(static_cast<float>(g_screenFade), 0.5f));
  PushPanelTransform(400, 300);
  glPushMatrix();
  // DrawDialogFrame draws around the origin, so it is moved to the layout's centre and covers y
  // 215..385; the texts keep their layout coordinates and need the matrix restored first.
  glTranslatef(400, 300, 0);
  DrawDialogFrame(a);
  glPopMatrix();
  for (int i = 0; i < count; ++i) {
    g_textReflection = i == 0 ? 0 : 1;
    PrintText(texts[i].x, texts[i].y, texts[i].colour, a, texts[i].font, texts[i].scale, texts[i].shadow, 1, "%s",
              texts[i].text);
  }
  g_textReflection = 1;
  PopPanelTransform();
  glDisable(GL_BLEND);
}

}  // namespace

void DrawDialogFrame(float alpha) {
  const float p = 0.5f + 0.5f * std::sin(1.2f * g_clock);
  glColor4f(1, 1, 1, alpha);
  DrawShineQuad(g_tgaTextures[28].name, -512, -85, 512, 85, 0, 0, 1, 1, p);
  glDisable(GL_BLEND);
  // Blending is set again after the shine, because the textured band depends on its own blend
  // function and alpha.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[27].name);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-512, -85);
  glTexCoord2f(1, 0);
  glVertex2f(512, -85);
  glTexCoord2f(1, 1);
  glVertex2f(512, 85);
  glTexCoord2f(0, 1);
  glVertex2f(-512, 85);
  glEnd();
  glDisable(GL_BLEND);
}

// The question takes two entries, 19 apart, because each one is printed as a single line.
void NewCareerConfirmScreen() {
  static constexpr DialogText kTexts[] = {
      {"New Career", 617, 333, 0, 1, 1.1f, false},
      {"Attention: do you wish to overwrite previously", 400, 310.5f, 1, 2, 0.75f, true},
      {"saved career? Begin new career?", 400, 291.5f, 1, 2, 0.75f, true},
  };
  DrawDialog(kTexts, 3);
}

void QuitConfirmScreen() {
  static constexpr DialogText kTexts[] = {
      {"Quit", 617, 333, 0, 1, 1.1f, false},
      {"Quit the game?", 400, 297, 1, 2, 1.0f, true},
  };
  DrawDialog(kTexts, 2);
}
