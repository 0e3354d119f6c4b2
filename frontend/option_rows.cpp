// The option rows: selector, arrows and the option rules.
//
// Index: [SECTION] state · [SECTION] option rules · [SECTION] row selector · [SECTION] arrows

#include "frontend/option_rows.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/display_modes.h"
#include "core/frame_timing.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/sound_bank.h"
#include "core/textures.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "frontend/shine_sweep.h"
#include "platform/virtual_keys.h"
#include "race/city_traffic.h"
#include "render/flat_quads.h"
#include "render/garage_camera.h"

// [SECTION] state

std::uint8_t g_resolutionChanged = 0;
std::int32_t g_shownResolutionIndex = 0;

namespace {

bool (*g_displayModeTest)(int, int) = nullptr;

bool DisplayOffers(const Resolution& r) {
  return g_displayModeTest ? g_displayModeTest(r.width, r.height) : IsDisplayModeAvailable(r.width, r.height);
}

constexpr int kFirstArrowId = 5;
constexpr int kLastArrowId = 18;

template <class T>
void Flip(T* value) {
  *value = *value == 0 ? 1 : 0;
}

// Plus or minus one over 0..2, wrapping at both ends.
std::int32_t StepLevel(std::int32_t level, int direction) {
  const std::int32_t next = level + (direction > 0 ? 1 : -1);
  if (next > 2) return 0;
  if (next < 0) return 2;
  return next;
}

// Off, 4 and 8 samples in a ring; a count that is none of them stays as it is.
std::int32_t StepSamples(std::int32_t samples, int direction) {
  switch (samples) {
    case 0: return direction > 0 ? 4 : 8;
    case 4: return direction > 0 ? 8 : 0;
    case 8: return direction > 0 ? 0 : 4;
    default: return samples;
  }
}

}  // namespace

int OptionRowCount(ScreenId screen) {
  switch (screen) {
    case ScreenId::GraphicsOptions: return 7;
    case ScreenId::SoundOptions: return 3;
    case ScreenId::Controls: return kKeyActionCount;
    default: return 0;
  }
}

float OptionRowY(int row) { return 417.0f - 40.0f * static_cast<float>(row); }

void SetDisplayModeTestForTest(bool (*available)(int, int)) { g_displayModeTest = available; }

// [SECTION] option rules

void StepResolution(int direction) {
  g_resolutionChanged = 1;
  const int step = direction > 0 ? 1 : -1;
  const int from = std::clamp<int>(g_shownResolutionIndex, 0, kResolutionCount - 1);
  // Ten candidates: the other nine, then the shown one itself. When the display offers none of
  // them nothing changes.
  for (int k = 1; k <= kResolutionCount; ++k) {
    const int candidate = ((from + step * k) % kResolutionCount + kResolutionCount) % kResolutionCount;
    const Resolution& r = kResolutions[candidate];
    if (!DisplayOffers(r)) continue;
    g_shownResolutionIndex = candidate;
    g_settings.width = r.width;
    g_settings.height = r.height;
    return;
  }
}

void StepOption(ScreenId screen, int row, int direction) {
  Settings& s = g_settings;
  if (screen == ScreenId::GraphicsOptions) {
    switch (row) {
      case 0: StepResolution(direction); break;
      case 1:
        s.pendingAntiAliasing = StepSamples(s.pendingAntiAliasing, direction);
        g_restartNeeded = 1;
        break;
      case 2: s.carReflection = StepLevel(s.carReflection, direction); break;
      case 3:
        s.cityTraffic = StepLevel(s.cityTraffic, direction);
        // As at start-up: two city cars per level, so a restart does not change the traffic.
        g_extraVehicleCount = 2 * s.cityTraffic;
        break;
      case 4: Flip(&s.motionBlur); break;
      case 5:
        Flip(&s.textureCompression);
        g_restartNeeded = 1;
        break;
      case 6: Flip(&s.blurSmoke); break;
      default: break;
    }
  } else if (screen == ScreenId::SoundOptions) {
    switch (row) {
      case 0: Flip(&s.soundOn); break;
      case 1:
        Flip(&s.musicOn);
        if (s.musicOn)
          g_sndMusic.Play();
        else
          g_sndMusic.Stop();
        break;
      case 2:
        Flip(&s.eaxEffects);
        g_restartNeeded = 1;
        break;
      default: break;
    }
  }
}

// [SECTION] row selector

namespace {

// Mouse bands of the rows, strict bounds, in menu mouse units (y downward).
struct RowBand {
  int left, right, top, bottom;
};
constexpr RowBand kRowBands[7] = {
    {144, 658, 164, 202}, {144, 658, 204, 242}, {144, 658, 244, 282}, {144, 656, 282, 322},
    {144, 656, 322, 362}, {144, 656, 362, 402}, {144, 656, 402, 442},
};

bool InBand(const RowBand& b) {
  return g_menuMouseX > b.left && g_menuMouseX < b.right && g_menuMouseY > b.top && g_menuMouseY < b.bottom;
}

bool RowKeyActs(int vk) {
  return ScreenSettled(0.95f) && g_keys[vk] != 0 && g_inputLatch == 0 && g_awaitingKeyBinding == 0;
}

void DrawHighlightBar() {
  const float pulse = std::sin(4.0f * g_clock);
  const float c = 0.7f + 0.3f * pulse;
  const float s = 1.0f + 0.01f * pulse;
  glPushMatrix();
  glTranslatef(397.0f, OptionRowY(g_optionRow), 0);
  glScalef(s, s, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(c, c, c, g_fadeFirstHalf);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[35].name);
  DrawTexturedRect(-256, -16, 256, 16, 0, 0, 1, 1);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

}  // namespace

void OptionsRowSelectorInput() {
  const int rows = OptionRowCount(g_shownScreen.Load());
  if (rows == 0) return;
  // The mouse takes the row only when it moved, so the keys can move the row away from it.
  if (g_mouseMoved) {
    for (int r = 0; r < rows; ++r) {
      if (!InBand(kRowBands[r])) continue;
      g_optionRow = r;
      g_mouseMoved = 0;
      break;
    }
  }
  if (RowKeyActs(kVkUp)) {
    g_inputLatch = 1;
    g_optionRow = std::clamp(g_optionRow - 1, 0, rows - 1);
    PlayMenuSound(2);
  }
  if (RowKeyActs(kVkDown)) {
    g_inputLatch = 1;
    g_optionRow = std::clamp(g_optionRow + 1, 0, rows - 1);
    PlayMenuSound(2);
  }
}

void OptionsRowSelector() {
  OptionsRowSelectorInput();
  DrawHighlightBar();
}

// [SECTION] arrows

bool OptionArrowInput(float x, float y, int id, bool right) {
  if (id < kFirstArrowId || id > kLastArrowId) return false;
  const float mx = static_cast<float>(g_menuMouseX);
  const float my = static_cast<float>(g_menuMouseY);
  const bool hovered = mx > x - 16 && mx < x + 16 && my > 583 - y && my < 615 - y;
  if (hovered) {
    if (g_widgetHover[id] == 0) PlayMenuSound(1);
    g_widgetHover[id] = 1;
    g_orbitMouseFree = 0;
  } else {
    g_widgetHover[id] = 0;
  }

  bool changed = false;
  const bool keyDown = g_keys[right ? kVkRight : kVkLeft] != 0;
  if ((keyDown || (g_mouseLeftDown && hovered)) && g_inputLatch == 0) {
    PlayMenuSound(0);
    // Every arrow of the key's direction sees the key; only the selected row's arrow acts on it.
    const ScreenId shown = g_shownScreen.Load();
    const int row = (id - kFirstArrowId) / 2;
    if (shown == g_requestedScreen.Load() &&
        (shown == ScreenId::GraphicsOptions || shown == ScreenId::SoundOptions) && row == g_optionRow) {
      g_inputLatch = 1;
      g_mouseLeftDown = 0;
      StepOption(shown, row, right ? 1 : -1);
      changed = true;
    }
  }

  const float t = g_timeScale;
  float& lift = g_widgetLift[id];  // 0 before the arrow was first drawn
  lift = std::clamp(std::max(lift, 1.0f) + (hovered ? 0.015f : -0.007f) * t, 1.0f, 1.12f);
  return changed;
}

namespace {

// One layer of an arrow from y0 to y1 (x -12..12 about its centre): the image rows t0..t1 of the
// left glyph's column, mirrored for a right arrow, with the alphas of the lower and upper edge.
// With `shine` the glint moves over it on unit 1, its t from shine0 at the bottom to shine1.
void ArrowLayer(bool right, float y0, float y1, float t0, float t1, float lowerAlpha, float upperAlpha, bool shine,
                float shine0, float shine1) {
  const float sl = right ? 0.5f : 0.0f;
  const float sr = right ? 0.0f : 0.5f;
  if (shine) {
    BeginShine(g_tgaTextures[12].name);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, g_tgaTextures[12].name);
  }
  glBegin(GL_QUADS);
  glColor4f(1, 1, 1, lowerAlpha);
  ShineVertex(-12, y0, sl, t0, 0, shine0);
  ShineVertex(12, y0, sr, t0, 1, shine0);
  glColor4f(1, 1, 1, upperAlpha);
  ShineVertex(12, y1, sr, t1, 1, shine1);
  ShineVertex(-12, y1, sl, t1, 0, shine1);
  glEnd();
  if (shine) EndShine();
}

void DrawOptionArrow(float x, float y, int id, bool right) {
  const float lift = g_widgetLift[id];
  const float a = g_fadeFirstHalf;
  const float d = 0.5f * std::sin(2.5f * g_clock - (right ? 0.785398f : 2.35619f));
  glPushMatrix();
  glTranslatef(x, y, 0);
  glScalef(lift, lift, 1);
  glDisable(GL_DEPTH_TEST);
  // The glint layer carries the whole arrow in this art, so it fades in with the glyph instead
  // of standing at full strength while the panel is still arriving.
  ArrowLayer(right, -12, 12, 0.5f, 1.0f, a, a, false, 0, 0);
  ArrowLayer(right, -12, 12, 0.0f, 0.5f, a, a, true, -d, 0.125f - d);
  ArrowLayer(right, -20, -8, 0.75f, 1.0f, 0, 0.5f * a, false, 0, 0);
  ArrowLayer(right, -20, -8, 0.25f, 0.5f, 0, 0.5f * a, true, 0.125f - d, -d);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

}  // namespace

void OptionArrow(float x, float y, int id, bool right) {
  if (id < kFirstArrowId || id > kLastArrowId) return;
  OptionArrowInput(x, y, id, right);
  DrawOptionArrow(x, y, id, right);
}
