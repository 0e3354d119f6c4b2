// The menus' frame on a real context with the generated textures, settled on a screen or caught
// in its fade, the way the frame loop draws it: a new career, the built-in tables, no input, a
// frame factor of 1 and the mouse outside the widgets.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/frame_timing.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "frontend/carousel_menu.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "render/renderer_startup.h"
#include "support/gl_fixture.h"

class FrontEndFrameTest : public GlTest {
 protected:
  FrontEndFrameTest() : GlTest(1024, 768) {}
  void SetUp() override {
    GlTest::SetUp();
    saved_ = g_settings;
    g_settings.width = 1024;
    g_settings.height = 768;
    g_settings.resolutionIndex = 0;
    g_settings.antiAliasing = 0;
    g_settings.soundOn = 0;
    g_settings.musicOn = 0;
    ASSERT_TRUE(InitRenderer());
    LoadTgaTextures();
    ASSERT_EQ(LoadBmpTextures(), 1);
    g_career = NewCareerRecord();
    InitGameTables();
    SelectCatalogueCar(0);
    g_career.quickRaceTrack = 6;  // a Speed Trap track
    g_career.quickRaceCar = 0;
    g_loadStage = LoadStage::Ready;
    g_timeScale = 1.0f;
    g_clock = 0.3f;
    g_cursorPos = {900, 700};
    for (auto& key : g_keys) key = 0;
    g_mouseLeftDown = 0;
    g_inputLatch = 0;
    g_firstMenuFrame = 0;
    g_carSwapPending = 0;
    g_carSwapCurtain = 0.0f;
    gl_test::TakeErrors();
  }
  void TearDown() override {
    DeleteTgaTextures();
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    g_settings = saved_;
    GlTest::TearDown();
  }

  // Shows the screen settled at the fade and draws one menu frame the way the frame loop does.
  static void Frame(ScreenId screen, float fade) {
    g_requestedScreen = screen;
    g_shownScreen = screen;
    g_screenFade = fade - 0.015f;  // the frame's fade step brings it to `fade`
    DrawOne();
  }
  static void DrawOne() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    FrontEndFrame();
    glEnable(GL_DEPTH_TEST);
  }

  Settings saved_;
};
