// The Graphics, Sound and Controls screens: a window panel with the title and a column of rows,
// each a label and its value; arrows on the Graphics and Sound rows; the notice that a change
// waits for the next start; the driving keys by name on Controls, "Press" while one is awaited.
//
// Index: [SECTION] texts · [SECTION] drawing · [SECTION] screens

#include "frontend/option_screens.h"

#include <GL/gl.h>

#include <cmath>

#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"
#include "frontend/window_frame.h"
#include "render/flat_quads.h"
#include "render/loading_spinner.h"

// [SECTION] texts

namespace {

// Any stored language number other than Russian's reads as English, so an unknown value still
// gives a readable menu.
bool Russian() { return g_language == static_cast<std::int32_t>(Language::Russian); }

// English and Windows-1251 Russian.
struct Words {
  // Both pointers must be set: Say hands its pick straight on to "%s" without a null check.
  const char* english;
  const char* russian;
};
// Picks the language anew at each call and caches nothing, so a change of g_language shows in the
// next text drawn.
const char* Say(const Words& w) { return Russian() ? w.russian : w.english; }

// The index is the row number, so the order here must match the cases of GraphicsValue and the
// rows StepOption changes.
constexpr Words kGraphicsLabels[7] = {
    {"Display Resolution:", "\xD0\xE0\xE7\xF0\xE5\xF8\xE5\xED\xE8\xE5 \xE4\xE8\xF1\xEF\xEB\xE5\xFF:"},
    {"Anti Aliasing:", "\xD1\xE3\xEB\xE0\xE6\xE8\xE2\xE0\xED\xE8\xE5:"},
    {"Car reflection:", "\xCE\xF2\xF0\xE0\xE6\xE5\xED\xE8\xFF \xED\xE0 \xE0\xE2\xF2\xEE:"},
    {"City traffic:", "\xC3\xEE\xF0\xEE\xE4\xF1\xEA\xEE\xE9 \xF2\xF0\xE0\xF4\xE8\xEA:"},
    {"Motion blur:", "\xD0\xE0\xE7\xEC\xFB\xF2\xE8\xE5 \xE2 \xE4\xE2\xE8\xE6\xE5\xED\xE8\xE8:"},
    {"Compression textures:", "\xCA\xEE\xEC\xEF\xF0\xE5\xF1\xF1\xE8\xFF \xF2\xE5\xEA\xF1\xF2\xF3\xF0:"},
    {"Blur Smoke:", "\xCC\xFF\xE3\xEA\xE8\xE9 \xE4\xFB\xEC:"},
};
// These labels and those of Controls have no Russian form and are returned as they stand, without
// Say.
constexpr const char* kSoundLabels[3] = {"Sound:", "Music:", "EAX-effects:"};
constexpr const char* kControlsLabels[kKeyActionCount] = {"Steer Left:", "Steer Right:", "Accel:", "Brake:",
                                                          "Nitro:"};

// Off and No share their Russian bytes, as do On and Yes; the pairs stay separate because the
// English words differ.
constexpr Words kOff = {"Off", "\xCD\xE5\xF2"};
constexpr Words kOn = {"On", "\xC4\xE0"};
constexpr Words kYes = {"Yes", "\xC4\xE0"};
constexpr Words kNo = {"No", "\xCD\xE5\xF2"};
constexpr Words kMin = {"Min", "\xCC\xE8\xED\xE8\xEC\xF3\xEC"};
constexpr Words kNormal = {"Normal", "\xCD\xEE\xF0\xEC\xE0"};
constexpr Words kMax = {"Max", "\xCC\xE0\xEA\xF1\xE8\xEC\xF3\xEC"};
constexpr Words kRestartNotice = {
    "Changes will be applied after reload the game!",
    "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xFF \xE2\xF1\xF2\xF3\xEF\xFF\xF2 \xE2 \xF1\xE8\xEB\xF3 \xEF\xEE\xF1\xEB\xE5 "
    "\xEF\xE5\xF0\xE5\xE7\xE0\xEF\xF3\xF1\xEA\xE0 \xE8\xE3\xF0\xFB!"};

constexpr const char* kResolutionNames[kResolutionCount] = {
    "1024x768",  "1280x768",  "1280x960",  "1280x1024", "1600x900",
    "1600x1000", "1600x1200", "1680x1050", "1920x1080", "1920x1200"};

// The caller supplies the word for level 0, since car reflection bottoms out at Min but traffic at
// Off. A level outside 0..2 gives nullptr and the row is drawn without a value.
const char* LevelName(std::int32_t level, const Words& none) {
  switch (level) {
    case 0: return Say(none);
    case 1: return Say(kNormal);
    case 2: return Say(kMax);
    default: return nullptr;
  }
}

// Each case reads the setting afresh, so nothing has to be told when an arrow changes it. Numbers
// without a word give nullptr: a pending anti-aliasing of 2, for instance, leaves row 1 blank.
const char* GraphicsValue(int row) {
  const Settings& s = g_settings;
  switch (row) {
    case 0:
      // The index comes from a global set elsewhere, so it is checked before it reaches the name
      // table.
      return g_shownResolutionIndex >= 0 && g_shownResolutionIndex < kResolutionCount
                 ? kResolutionNames[g_shownResolutionIndex]
                 : nullptr;
    case 1:
      if (s.pendingAntiAliasing == 0) return Say(kOff);
      if (s.pendingAntiAliasing == 4) return "4xAA";
      if (s.pendingAntiAliasing == 8) return "8xAA";
      return nullptr;
    case 2: return LevelName(s.carReflection, kMin);
    case 3: return LevelName(s.cityTraffic, kOff);
    // Only 0 and 1 have a word here, while the two rows below take any nonzero value as on.
    case 4: return s.motionBlur == 0 ? Say(kOff) : s.motionBlur == 1 ? Say(kOn) : nullptr;
    case 5: return Say(s.textureCompression == 0 ? kOff : kOn);
    case 6: return Say(s.blurSmoke != 0 ? kYes : kNo);
    default: return nullptr;
  }
}

// The array only copies the three flags; the row is checked before it is used as an index. Any
// nonzero flag reads as Yes.
const char* SoundValue(int row) {
  const std::uint8_t values[3] = {g_settings.soundOn, g_settings.musicOn, g_settings.eaxEffects};
  if (row < 0 || row >= 3) return nullptr;
  return values[row] != 0 ? "Yes" : "No";
}

const char* ControlsValue(int row) {
  if (row < 0 || row >= kKeyActionCount) return nullptr;
  // While a key is awaited only the selected row says "Press"; the other rows go on showing their
  // keys.
  if (g_awaitingKeyBinding && row == g_optionRow) return "Press";
  return BindableKeyName(g_menuKeyBindings[row]);
}

}  // namespace

// OptionRowCount is 0 for any screen without option rows, so those leave at this check, and the
// tables below are only indexed with rows they have.
const char* OptionRowLabel(ScreenId screen, int row) {
  if (row < 0 || row >= OptionRowCount(screen)) return nullptr;
  switch (screen) {
    case ScreenId::GraphicsOptions: return Say(kGraphicsLabels[row]);
    case ScreenId::SoundOptions: return kSoundLabels[row];
    case ScreenId::Controls: return kControlsLabels[row];
    default: return nullptr;
  }
}

// There is no row check here because each of the three helpers turns away rows outside its own
// range.
const char* OptionRowValue(ScreenId screen, int row) {
  switch (screen) {
    case ScreenId::GraphicsOptions: return GraphicsValue(row);
    case ScreenId::SoundOptions: return SoundValue(row);
    case ScreenId::Controls: return ControlsValue(row);
    default: return nullptr;
  }
}

// [SECTION] drawing

namespace {

void DrawRestartNotice(float a) {
  // The sine swings this between 0 and 2a. GL clamps colour to 1, so with a = 1 the sign stays
  // fully opaque for half of each cycle and fades out and back in the other half.
  const float pulse = (1.0f + std::sin(6.5f * g_clock)) * a;
  // The text slides in from the right with the fade: x is 770 at a = 0, 595 at a = 0.5 and 420 at
  // a = 1.
  PrintText(420.0f + 350.0f * (1.0f - a), 50, 1, pulse, 2, 0.75f, true, 1, "%s", Say(kRestartNotice));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, pulse);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[30].name);
  DrawTexturedRect(72, 32, 108, 68, 0, 0, 1, 1);
  // The reflection switch is global: it is off for the "!" alone and must go back to 1, or later
  // texts would lose their mirror image.
  g_textReflection = 0;
  PrintText(90, 49, 0, pulse, 1, 1.6f, false, 1, "!");
  g_textReflection = 1;
  glDisable(GL_BLEND);
}

// The label is printed without a null check, which holds because this loop and OptionRowLabel use
// the same row count. The value may be nullptr and is then skipped.
void DrawRows(ScreenId screen, float a) {
  for (int r = 0; r < OptionRowCount(screen); ++r) {
    const float y = OptionRowY(r);
    PrintText(191, y + 1, 1, a, 1, 1.0f, true, 0, "%s", OptionRowLabel(screen, r));
    if (const char* value = OptionRowValue(screen, r)) PrintText(524, y, 1, a, 2, 0.65f, true, 1, "%s", value);
  }
  glDisable(GL_BLEND);
}

// The window of an option screen with everything in it; the buttons were drawn before it and show
// through the window's tray.
void OptionPanel(ScreenId screen, const char* title) {
  // Between the push and the pop everything is placed in the panel's own frame, so the two calls
  // must stay paired. Drawing order is stacking order: the window first, then the selector's bar,
  // then the rows over it.
  const float a = g_fadeFirstHalf;
  PushPanelTransform(400, 300);
  DrawWindowFrame(400, 300, a);
  OptionsRowSelector();
  // Controls has neither arrows nor the restart notice, so one flag decides both.
  const bool arrows = screen != ScreenId::Controls;
  if (arrows && g_restartNeeded) DrawRestartNotice(a);
  g_textReflection = 0;
  PrintText(552, 453, 0, a, 1, 1.1f, false, 1, "%s", title);
  g_textReflection = 1;
  if (arrows) {
    for (int r = 0; r < OptionRowCount(screen); ++r) {
      // Row 0 gets the ids 5 and 6, row 6 gets 17 and 18. They start at 5 to stay clear of the ids
      // 0 and 1 of the buttons below the panel.
      OptionArrow(455, OptionRowY(r), 5 + 2 * r, false);
      OptionArrow(595, OptionRowY(r), 6 + 2 * r, true);
    }
  }
  // The rows come after the arrows, so a value an arrow has just stepped is already shown in the
  // same frame.
  DrawRows(screen, a);
  PopPanelTransform();
}

}  // namespace

// [SECTION] screens

void GraphicsOptionsScreen() {
  // The current colour is GL state that outlasts the frame, so each screen starts from opaque
  // white instead of the tint last used.
  glColor4f(1, 1, 1, 1);
  // Both buttons share one height, 140 less the current drop, so they move together.
  const float y = 140.0f - PanelButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Accept", MenuKey::Enter, 1);
  OptionPanel(ScreenId::GraphicsOptions, "Graphics");
}

// Has no Enter button, only Back: the rows are changed through their arrows alone.
void SoundOptionsScreen() {
  glColor4f(1, 1, 1, 1);
  MenuButton(185, 140.0f - PanelButtonDrop(), 0, "Back", MenuKey::Esc, 0);
  OptionPanel(ScreenId::SoundOptions, "Sound");
}

void ControlsScreen() {
  glColor4f(1, 1, 1, 1);
  const float y = 140.0f - PanelButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Change", MenuKey::Enter, 1);
  OptionPanel(ScreenId::Controls, "Controls");
}
