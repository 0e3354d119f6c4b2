// A known menu state for the front-end tests: a settled screen, a new career, the built-in
// tables, no input, a frame factor of 1, and the menu sounds recorded instead of played.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/world_models.h"
#include "frontend/carousel_arrows.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/menu_sounds.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "support/scratch_save_folders.h"

inline std::vector<int>& RecordedMenuSounds() {
  static std::vector<int> sounds;
  return sounds;
}

class MenuStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_career = NewCareerRecord();
    InitGameTables();
    SelectCatalogueCar(0);
    g_settings.soundOn = 0;  // nothing is played; the observer sees what would be
    g_settings.musicOn = 0;
    g_settings.resolutionIndex = 0;
    RecordedMenuSounds().clear();
    SetMenuSoundObserverForTest([](int index) { RecordedMenuSounds().push_back(index); });
    Show(ScreenId::MainMenu, 1.0f);
    g_timeScale = 1.0f;
    g_loadStage = LoadStage::Ready;
    g_raceWorldLoaded = 0;
    g_menuCursor = 0;
    g_listSelection = 0;
    g_carouselSpin = 0.0f;
    g_carouselAngle = 0.0f;
    g_carouselRepeatTimer = 0.0f;
    g_carouselArrowAlpha[0] = g_carouselArrowAlpha[1] = 1.0f;
    g_carSwapPending = 0;
    g_carSwapCurtain = 0.0f;
    g_quitRequested = 0;
    ReleaseAll();
    std::fill(std::begin(g_widgetHover), std::end(g_widgetHover), std::uint8_t{0});
    std::fill(std::begin(g_widgetLift), std::end(g_widgetLift), 0.0f);
    g_menuMouseX = g_menuMouseY = 0;
  }
  void TearDown() override { SetMenuSoundObserverForTest(nullptr); }

  static void Show(ScreenId screen, float fade) {
    g_requestedScreen = screen;
    g_shownScreen = screen;
    g_screenFade = fade;
  }
  static void ReleaseAll() {
    for (auto& key : g_keys) key = 0;
    g_mouseLeftDown = 0;
    g_mouseClicked = 0;
    g_inputLatch = 0;
  }
  static void Hold(int vk) { g_keys[vk] = 1; }
  ScratchSaveFolders saves_;  // the career file that a purchase or a new career saves goes here

  static bool Played(int index) {
    const auto& s = RecordedMenuSounds();
    return std::find(s.begin(), s.end(), index) != s.end();
  }
};
