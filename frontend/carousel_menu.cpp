// The carousel strip, its action table, and the screens that are a carousel with buttons: the
// main menu (with its emblem and car swap), the career menu and the options hub.
//
// Index: [SECTION] state and tables · [SECTION] input · [SECTION] drawing · [SECTION] screens

#include "frontend/carousel_menu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/sound_bank.h"
#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/carousel_arrows.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "frontend/option_screens.h"
#include "frontend/screens.h"
#include "frontend/shine_sweep.h"
#include "frontend/window_frame.h"
#include "platform/virtual_keys.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/garage_camera.h"
#include "render/loading_spinner.h"

// [SECTION] state and tables

float g_carouselSpin = 0.0f;
float g_carouselAngle = 0.0f;
float g_carouselRepeatTimer = 0.0f;

const char* const kCarModelNames[kCarModelNameCount] = {
    "Storm GT", "Rotor GT", "Spire GT", "Star GT",   "Ayron GT",  "Rotor RS",  "Storm RS",  "Spire RS",
    "Ayron RS", "Star RS",  "Storm GTR", "Spire GTR", "Rotor GTR", "Star GTR", "Ayron GTR",
};

namespace {

constexpr float kPi = 3.1415927f;

bool English() { return g_language == static_cast<std::int32_t>(Language::English); }

// One row per carousel screen. The item labels have no translation, only the title does, and a
// null item marks a slot for which DrawLabels prints nothing.
struct CarouselScreen {
  ScreenId screen;
  const char* englishTitle;
  const char* russianTitle;  // Windows-1251
  const char* items[3];
};

// The item counts are not stored here: each screen passes its own to CarouselMenu, and it has to
// agree with the non-null labels. The car market row has only titles, as its labels come from
// kCarModelNames.
constexpr CarouselScreen kCarouselScreens[] = {
    {ScreenId::MainMenu, "Main Menu", "\xC3\xEB\xE0\xE2\xED\xEE\xE5 \xCC\xE5\xED\xFE",
     {"Career", "Quick Race", "Police Chase"}},
    {ScreenId::CareerMenu, "Career", "Career", {"Continue", "New Career", nullptr}},
    {ScreenId::Options, "Options", "\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8", {"Graphics", "Sound", "Controls"}},
    {ScreenId::Pause, "Pause", "\xCF\xE0\xF3\xE7\xE0", {"Continue", "Restart", "Exit"}},
    {ScreenId::CarMarket, "Garage", "Garage", {nullptr, nullptr, nullptr}},
};

// Null for a screen without a row; CarouselMenu then leaves out the title and, outside the car
// market, the labels.
const CarouselScreen* FindCarouselScreen(ScreenId screen) {
  for (const CarouselScreen& entry : kCarouselScreens)
    if (entry.screen == screen) return &entry;
  return nullptr;
}

// Input counts from a fade of 0.95 on and stops in the moment another screen is requested, because
// ScreenSettled also compares the shown and the requested screen.
bool Gate() { return ScreenSettled(0.95f); }

// Menu mouse y grows downward while the drawing's y grows upward, so 457..510 here is 90..143 in
// the layout, around the strip's centre line at 120. The bounds themselves lie outside the box.
bool InBox(int left, int right) {
  return g_menuMouseY > 457 && g_menuMouseY < 510 && g_menuMouseX > left && g_menuMouseX < right;
}
bool InCentreBox() { return InBox(300, 500); }
bool InLeftBox() { return InBox(65, 125); }
bool InRightBox() { return InBox(675, 735); }

bool KeyHeld(int vk) { return g_keys[vk] != 0; }

bool RaceIdle() { return g_loadStage.Load() == LoadStage::Ready; }

}  // namespace

// [SECTION] input

void StepCarousel(int direction, bool possible) {
  StepCarousel(direction, possible, &g_listSelection, &g_carouselSpin, &g_carouselAngle);
}

// The selection jumps at once and the spin cancels the jump. Stepping from item 0 to item 1 leaves
// label 1 at 90 * (1 - 1) + 90 = 90, just where it was, and easing the spin to 0 then slides it to
// the centre.
void StepCarousel(int direction, bool possible, std::int32_t* selection, float* spin, float* angle) {
  // Taken for a refused step too, so a key held at the end of the strip does not try again until
  // the latch is released.
  g_inputLatch = 1;
  // The limit of 90 matters to ArrowKick: its sine is back at 0 there and would turn negative
  // beyond, moving the arrow the wrong way.
  const auto kick = [angle, direction] { *angle = std::clamp(*angle + 90.0f * direction, -90.0f, 90.0f); };
  if (possible) {
    *selection += direction;
    *spin += 90.0f * direction;
    kick();
    PlayMenuSound(2);
  } else if (std::fabs(*spin) < 1.0f) {
    // Reached only with less than 1 of spin left, so running into the end while the strip still
    // slides stays silent.
    PlayMenuSound(1);
    kick();
  }
}

// This never steps by itself. It only releases the latch, and the caller's own test then accepts
// the input that is still held.
void RepeatHeldStep(float* timer, bool held, float first, float setBack) {
  if (!held) {
    *timer = 0.0f;
    // Letting go clears the time, so the next press waits the full first delay again.
    return;
  }
  *timer += 0.01f * g_timeScale;
  if (*timer > first) {
    *timer = setBack;
    g_inputLatch = 0;
  }
}

// The step is proportional to the distance, within limits: with factor 0.1, least 0.05 and most
// 3.5, a value of 90 loses 3.5, 20 loses 2 and 0.3 loses 0.05 at a frame factor of 1. Without the
// lower limit the value would creep toward 0 ever more slowly.
float EaseTowardZero(float value, float factor, float least, float most) {
  const float d = std::min(std::max(std::fabs(factor * value), least), most) * g_timeScale;
  if (value > 0.0f) {
    value -= d;
    // Stops at 0 when the step is larger than the rest; otherwise the value would swing to the
    // other sign and back.
    if (value < 0.0f) value = 0.0f;
  } else if (value < 0.0f) {
    value += d;
    if (value > 0.0f) value = 0.0f;
  }
  return value;
}

// Nothing is switched here. The request starts the fade-out, and AdvanceScreenFade changes the
// screen once that has run down, taking g_menuCursor over as the new screen's list selection.
void ActivateCarouselItem(ScreenId shown, int item) {
  switch (shown) {
    case ScreenId::MainMenu:
      if (item == 0) {
        // The name is asked for once: the flag is cleared on the way there, and later visits go
        // straight to the career menu.
        if (g_career.firstStart) {
          g_career.firstStart = 0;
          g_requestedScreen = ScreenId::NameEntry;
        } else {
          g_requestedScreen = ScreenId::CareerMenu;
        }
        g_career.gameMode = static_cast<int>(GameMode::Career);
        g_menuCursor = 0;
      } else if (item == 1) {
        g_requestedScreen = ScreenId::SingleRace;
        g_career.gameMode = static_cast<int>(GameMode::QuickRace);
        RollQuickRace();
      } else if (item == 2) {
        g_requestedScreen = ScreenId::PoliceChase;
        g_career.gameMode = static_cast<int>(GameMode::PoliceChase);
        // Starts on the highest open level. The clamp comes before the subtraction, so 3 open
        // levels give index 2, and a count of 0 still gives index 0.
        g_menuCursor = std::clamp(g_career.openChaseLevels, 1, kPoliceChaseLevelCount) - 1;
        // 15 or 16 at random, both just past the 15 models that kCarModelNames lists.
        g_career.policeCarModel = 15 + std::rand() % 2;
      }
      break;
    case ScreenId::CareerMenu:
      if (item == 0) {
        g_requestedScreen = ScreenId::CareerHub;
        g_menuCursor = 0;
      } else if (item == 1) {
        // Only asks the question; the career is left untouched here.
        g_requestedScreen = ScreenId::NewCareerConfirm;
      }
      break;
    case ScreenId::Options:
      if (item == 0) {
        g_requestedScreen = ScreenId::GraphicsOptions;
        g_optionRow = 0;
        g_resolutionChanged = 0;
        // The graphics screen starts from copies of the current resolution and anti-aliasing, so
        // they have to be loaded before it is shown.
        g_shownResolutionIndex = g_settings.resolutionIndex;
        g_settings.pendingAntiAliasing = g_settings.antiAliasing;
      } else if (item == 1) {
        g_requestedScreen = ScreenId::SoundOptions;
        g_optionRow = 0;
      } else if (item == 2) {
        g_requestedScreen = ScreenId::Controls;
        g_optionRow = 0;
        // The bindings are copied for the controls screen to work on. g_menuKeyBindings has five
        // entries, so kKeyActionCount must not exceed that.
        for (int k = 0; k < kKeyActionCount; ++k) g_menuKeyBindings[k] = g_settings.keyBindings[k];
      }
      break;
    case ScreenId::Pause:
      // The pause items do nothing until the load stage is Ready, so none of them can interrupt a
      // load that is still under way.
      if (!RaceIdle()) break;
      if (item == 0) {
        if (g_settings.soundOn) ResumeRaceSounds();
        g_requestedScreen = ScreenId::Race;
        g_mouseClicked = 0;
        if (g_settings.musicOn) g_sndMusic.Play();
        PlayClickSound();
        g_menuCursor = 0;
      } else if (item == 1) {
        g_requestedScreen = ScreenId::RestartRace;
        g_mouseClicked = 0;
        g_menuCursor = 0;
      } else if (item == 2) {
        g_requestedScreen = ScreenId::ExitRace;
        g_mouseClicked = 0;
        g_menuCursor = 0;
      }
      break;
    default:
      break;
  }
}

void CarouselInput(int count) {
  // Pointing at a hot spot is enough to clear the flag, without a click and even while the screen
  // is still fading.
  if (InCentreBox() || InLeftBox() || InRightBox()) g_orbitMouseFree = 0;

  // A held mouse button on an arrow counts exactly like the held key, including the repeat.
  const bool back = KeyHeld(kVkLeft) || (g_mouseLeftDown && InLeftBox());
  const bool forward = KeyHeld(kVkRight) || (g_mouseLeftDown && InRightBox());
  // Going back is tested first and takes the latch, so with both directions held only this step
  // runs in the frame.
  if (Gate() && back && g_inputLatch == 0) StepCarousel(-1, g_listSelection > 0);
  if (Gate() && forward && g_inputLatch == 0) StepCarousel(1, g_listSelection < count - 1);

  // The first repeat comes after 0.35 s. The timer then restarts at 0.26, so the following ones
  // are 0.09 s apart. It runs after the step tests, which means a released latch leads to a step
  // in the next frame.
  RepeatHeldStep(&g_carouselRepeatTimer, Gate() && (back || forward), 0.35f, 0.26f);

  const bool activate = KeyHeld(kVkReturn) || (g_mouseLeftDown && InCentreBox());
  if (Gate() && activate && g_inputLatch == 0) {
    // Taken before the action, so the press that activates an item is already used up when the
    // next screen reads its input.
    g_inputLatch = 1;
    ResetWidgetHover();
    PlayClickSound();
    ActivateCarouselItem(g_shownScreen.Load(), g_listSelection);
  }
}

// At a frame factor of 1 a spin of 90 runs at 3.5 per frame down to 35, then loses a tenth each
// frame. The kick loses a quarter per frame: 90, 67.5, about 50.6.
void EaseCarousel() {
  g_carouselSpin = EaseTowardZero(g_carouselSpin, 0.1f, 0.05f, 3.5f);
  g_carouselAngle = EaseTowardZero(g_carouselAngle, 0.25f, 0.002f, 22.5f);
}

// [SECTION] drawing

namespace {

void DrawBand(float alpha) {
  glColor4f(1, 1, 1, alpha);
  // The shine position swings between 0 and 1, one full swing in about 5.2 units of g_clock.
  DrawShineQuad(g_tgaTextures[28].name, -112, 35, 912, 205, 0, 0, 1, 1, 0.5f + 0.5f * std::sin(1.2f * g_clock));
  // Blending is set up again instead of relying on the state in which DrawShineQuad leaves it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[27].name);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-112, 35);
  glTexCoord2f(1, 0);
  glVertex2f(912, 35);
  glTexCoord2f(1, 1);
  glVertex2f(912, 205);
  glTexCoord2f(0, 1);
  glVertex2f(-112, 205);
  glEnd();
  glDisable(GL_BLEND);
}

void DrawLabels(const CarouselScreen* screen, int count, float alpha) {
  const bool market = g_shownScreen.Load() == ScreenId::CarMarket;
  for (int i = 0; i < count; ++i) {
    // Distance from the centre in spin units, where one item is 90; the factor 2.2 below puts
    // neighbouring labels 198 apart.
    const float d = 90.0f * static_cast<float>(i - g_listSelection) + g_carouselSpin;
    const float x = 2.2f * d;
    // Full strength within 100 of the centre, then 0.005 less per unit. A neighbour at 198 gets
    // 0.51; the second one at 396 would get -0.48 and is clamped to 0.
    float v = std::fabs(x) <= 100.0f ? 1.0f : 1.0f - 0.005f * (std::fabs(x) - 100.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    const float a = v * alpha;
    // The size follows the visibility: 1.1 in the centre, about 0.78 for a resting neighbour.
    const float s = 1.1f * (0.4f + 0.6f * v);
    g_textReflection = 1;
    if (market) {
      // Keeps the index inside the name table even if the market asks for more items than there
      // are names.
      if (i >= kCarModelNameCount) continue;
      PrintText(400 + x, 119, 1, a, 2, s, true, 1, "%s", kCarModelNames[i]);
      PrintText(400 + x, 105, 1, a, 2, 0.45f * s, true, 1, "Cost %2i", g_priceLists[kCarPriceList][i]);
    } else if (screen && i < 3 && screen->items[i]) {
      PrintText(400 + x, 119, 1, a, 2, s, true, 1, "%s", screen->items[i]);
    }
  }
}

}  // namespace

// Input, easing and labels run in this order so that a step is drawn in the frame it is taken,
// with its spin already set; the label would otherwise flash at its new place.
void CarouselMenu(int count, int /*flag*/) {
  CarouselInput(count);
  const float f = g_screenFade;
  // Fully opaque from a fade of 0.5 on, so the strip appears in the first half of the fade-in and
  // goes in the second half of the fade-out.
  const float alpha = std::sin(kPi * std::min(f, 0.5f));
  const CarouselScreen* screen = FindCarouselScreen(g_shownScreen.Load());

  PushPanelTransform(400, 120);
  DrawBand(alpha);

  // Drawn before the easing. A fresh kick of 90 gives ArrowKick 0, so the arrow starts from rest
  // and swings out as the angle passes 45.
  DrawCarouselArrowPair(count);

  EaseCarousel();
  DrawLabels(screen, count, alpha);

  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  if (screen) {
    // The title has no reflection; the flag is global, so it is set back to 1 right after.
    g_textReflection = 0;
    PrintText(620, 152, 0, alpha, 1, 1.1f, false, 1, "%s", English() ? screen->englishTitle : screen->russianTitle);
  }
  g_textReflection = 1;
  PopPanelTransform();
  glDisable(GL_BLEND);
}

// [SECTION] screens

namespace {

void Quad(float cx, float cy, float half) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(cx - half, cy - half);
  glTexCoord2f(1, 0);
  glVertex2f(cx + half, cy - half);
  glTexCoord2f(1, 1);
  glVertex2f(cx + half, cy + half);
  glTexCoord2f(0, 1);
  glVertex2f(cx - half, cy + half);
  glEnd();
}

void DrawEmblem() {
  const float clock = g_clock;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[18].name);
  // Added by their alpha, which the colour clamps at 0: a glow at or below 0 adds nothing.
  const float blue = std::sin(7.0f * clock), red = std::cos(7.0f * clock);
  // The blend adds to the picture, so drawing the glows twice doubles their brightness.
  for (int pass = 0; pass < 2; ++pass) {
    if (blue > 0.0f) {
      glColor4f(0, 0.75f, 1, blue);
      Quad(195, 530, 150);
    }
    if (red > 0.0f) {
      glColor4f(1, 0, 0, red);
      Quad(280, 520, 150);
    }
  }

  glColor4f(1, 1, 1, 1);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[41].name);
  glBegin(GL_QUADS);
  // The upper half of the image (t 0.5..1) is the emblem itself; the lower half goes to
  // DrawShineQuad below as the shape of its shine.
  glTexCoord2f(0, 0.5f);
  glVertex2f(30, 470);
  glTexCoord2f(1, 0.5f);
  glVertex2f(430, 470);
  glTexCoord2f(1, 1);
  glVertex2f(430, 570);
  glTexCoord2f(0, 1);
  glVertex2f(30, 570);
  glEnd();
  glDisable(GL_BLEND);
  DrawShineQuad(g_tgaTextures[41].name, 30, 470, 430, 570, 0, 0, 1, 0.5f,
                0.5f * std::sin(2.0f * clock - 3.0f * kPi / 4.0f));
  glDisable(GL_BLEND);
}

}  // namespace

void MainMenuScreen() {
  g_carRatingAccel = 1.0f;
  g_carRatingSpeed = 1.0f;
  g_carRatingHandling = 1.0f;
  // All buttons of a row share this height, so they move together as ButtonDrop changes.
  const float y = 82.0f - ButtonDrop();
  MenuButton(155, y, 0, "Quit", MenuKey::Esc, 0);
  MenuButton(305, y, 0, "Options", MenuKey::One, 1);
  CarouselMenu(3, 1);
  DrawEmblem();
  const int model = g_career.careerCarModel;
  // Brings the career car back when another model is loaded. It waits for the full fade and a
  // resting strip, and CarSwapAllowed turns false once the swap has begun, so this starts it once.
  if (CarSwapAllowed(model, 0.999f) && std::fabs(g_carouselSpin) < 1.0f) StartCarSwap(model, false, &g_mainMenuLoadAlpha);
  // Called in every frame, since it also advances the spinner's alpha and returns it to 0 when
  // loading is done.
  DrawReloadSpinner(&g_mainMenuLoadAlpha, 400, 350);
}

void CareerMenuScreen() {
  glColor4f(1, 1, 1, 1);
  MenuButton(155, 82.0f - ButtonDrop(), 0, "Back", MenuKey::Esc, 0);
  CarouselMenu(2, 1);
}

void OptionsScreen() {
  glColor4f(1, 1, 1, 1);
  MenuButton(155, 82.0f - ButtonDrop(), 0, English() ? "Back" : "\xCD\xE0\xE7\xE0\xE4", MenuKey::Esc, 0);
  CarouselMenu(3, 1);
}
