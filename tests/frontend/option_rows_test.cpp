// The option rows: every option's rule, the resolution step over the display's modes, the arrows
// (which arrow acts on a key or a click), the row selector, and what the rows say.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <set>
#include <string>

#include "menu_state.h"
#include "core/input_state.h"
#include "core/save_files.h"
#include "frontend/option_screens.h"
#include "platform/virtual_keys.h"
#include "race/city_traffic.h"
#include "render/loading_spinner.h"

namespace {

// The display modes the resolution step may choose from, as indices into kResolutions.
std::set<int>& OfferedModes() {
  // Function-local, so the set is built at the first call and then shared by all callers. It is
  // returned by reference so that a test can assign a new set to it directly.
  static std::set<int> modes;
  return modes;
}

// Stands in for the display's own mode test. The hook passes a size, not an index, so each offered
// index is looked up in kResolutions and compared by width and height. An empty set refuses every
// size.
bool Offered(int width, int height) {
  for (int i : OfferedModes())
    if (kResolutions[i].width == width && kResolutions[i].height == height) return true;
  return false;
}

// Puts the option globals into a known state before each test and runs the arrows without drawing
// a screen. The tests write these globals directly, so a new test that touches another one has to
// reset it here or by itself.
class OptionRowsTest : public MenuStateTest {
 protected:
  void SetUp() override {
    MenuStateTest::SetUp();
    // Taken after the base SetUp and put back before the base TearDown, so the base class gets
    // back the settings it left.
    saved_ = g_settings;
    g_settings = Settings{};
    g_settings.soundOn = 0;
    g_settings.musicOn = 0;
    g_restartNeeded = 0;
    g_resolutionChanged = 0;
    g_shownResolutionIndex = 0;
    g_awaitingKeyBinding = 0;
    g_optionRow = 0;
    g_mouseMoved = 0;
    g_language = static_cast<std::int32_t>(Language::English);
    // The set is static and outlives a test. The resolution step test ends with an empty set, so
    // without this line a later test would find no mode to step to.
    OfferedModes() = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SetDisplayModeTestForTest(Offered);
  }
  void TearDown() override {
    // Removes the hook, so that Offered does not answer for tests outside this fixture.
    SetDisplayModeTestForTest(nullptr);
    g_settings = saved_;
    g_restartNeeded = 0;
    g_language = static_cast<std::int32_t>(Language::English);
    MenuStateTest::TearDown();
  }

  // One frame of a screen's arrows in their drawing order, as the screen calls them.
  static void ArrowFrame(ScreenId screen) {
    // Widget numbers run in pairs: row r has 5 + 2r on the left and 6 + 2r on the right, so row
    // 4's right arrow is 14. The order of the calls matters, because an arrow that takes the key
    // sets the latch and silences the arrows after it in the same frame.
    for (int r = 0; r < OptionRowCount(screen); ++r) {
      OptionArrowInput(455, OptionRowY(r), 5 + 2 * r, false);
      OptionArrowInput(595, OptionRowY(r), 6 + 2 * r, true);
    }
  }
  // The mouse at a point of the layout (y upward), moved there.
  static void MouseAt(int x, int y) {
    g_menuMouseX = x;
    // The menu mouse counts y downward from the top of the 600-high layout, so a layout y of 337
    // becomes 263.
    g_menuMouseY = 600 - y;
    g_mouseMoved = 1;
  }
  // Played tells whether a sound was heard; this tells how often, over everything recorded since
  // the list was last cleared.
  static int Count(int sound) {
    int n = 0;
    for (int s : RecordedMenuSounds()) n += s == sound ? 1 : 0;
    return n;
  }

  Settings saved_;
};

// [SECTION] option rules

struct RuleCase {
  const char* name;
  ScreenId screen;
  int row;
  // 1 is the right arrow, -1 the left.
  int direction;
  std::int32_t before;
  std::int32_t after;
  bool restart;  // the step asks for a restart
};

// The field a row steps, read and written as a number.
std::int32_t Field(ScreenId screen, int row) {
  const Settings& s = g_settings;
  if (screen == ScreenId::SoundOptions) return row == 0 ? s.soundOn : row == 1 ? s.musicOn : s.eaxEffects;
  switch (row) {
    case 1: return s.pendingAntiAliasing;
    case 2: return s.carReflection;
    case 3: return s.cityTraffic;
    case 4: return s.motionBlur;
    case 5: return s.textureCompression;
    // Row 0 of Graphics would also land here and read blurSmoke. The resolution is not a single
    // field, so its row has a test of its own and must stay out of the rule table.
    default: return s.blurSmoke;
  }
}

void SetField(ScreenId screen, int row, std::int32_t v) {
  Settings& s = g_settings;
  // Used for the sound fields and texture compression. The table writes 0 or 1 to them, so the
  // narrowing loses nothing; a larger value in a new case could be cut.
  const auto byte = static_cast<std::uint8_t>(v);
  // The conditional below yields one of the three fields itself, not a copy, so one assignment can
  // write whichever row is meant. This needs the three fields to have the same type.
  if (screen == ScreenId::SoundOptions) {
    (row == 0 ? s.soundOn : row == 1 ? s.musicOn : s.eaxEffects) = byte;
    return;
  }
  switch (row) {
    case 1: s.pendingAntiAliasing = v; break;
    case 2: s.carReflection = v; break;
    case 3: s.cityTraffic = v; break;
    case 4: s.motionBlur = v; break;
    case 5: s.textureCompression = byte; break;
    default: s.blurSmoke = v; break;
  }
}

// Each case writes a value, takes one step and reads the field back. Anti-aliasing cycles through
// 0, 4 and 8, and a 2 stays where it is but still asks for the restart. The switches treat a value
// other than 0 as on, so a motion blur of 5 goes to 0, and both arrows flip them alike.
TEST_F(OptionRowsTest, EveryOptionStepsWrapsAndAsksForARestartByItsRule) {
  constexpr ScreenId G = ScreenId::GraphicsOptions;
  constexpr ScreenId S = ScreenId::SoundOptions;
  const RuleCase cases[] = {
      {"anti-aliasing up from off", G, 1, 1, 0, 4, true},
      {"anti-aliasing up from 4", G, 1, 1, 4, 8, true},
      {"anti-aliasing up from 8 wraps", G, 1, 1, 8, 0, true},
      {"anti-aliasing down from off wraps", G, 1, -1, 0, 8, true},
      {"anti-aliasing down from 8", G, 1, -1, 8, 4, true},
      {"anti-aliasing down from 4", G, 1, -1, 4, 0, true},
      {"anti-aliasing of 2 stays", G, 1, 1, 2, 2, true},
      {"car reflection up", G, 2, 1, 1, 2, false},
      {"car reflection up from max wraps", G, 2, 1, 2, 0, false},
      {"car reflection down from min wraps", G, 2, -1, 0, 2, false},
      {"city traffic up", G, 3, 1, 1, 2, false},
      {"city traffic up from max wraps", G, 3, 1, 2, 0, false},
      {"city traffic down from off wraps", G, 3, -1, 0, 2, false},
      {"motion blur on, left", G, 4, -1, 1, 0, false},
      {"motion blur off, right", G, 4, 1, 0, 1, false},
      {"motion blur of 5 flips off", G, 4, 1, 5, 0, false},
      {"texture compression on", G, 5, 1, 0, 1, true},
      {"texture compression off, left", G, 5, -1, 1, 0, true},
      {"blur smoke off", G, 6, 1, 1, 0, false},
      {"blur smoke on, left", G, 6, -1, 0, 1, false},
      {"sound off", S, 0, 1, 1, 0, false},
      {"sound on, left", S, 0, -1, 0, 1, false},
      {"music off", S, 1, -1, 1, 0, false},
      {"music on", S, 1, 1, 0, 1, false},
      {"EAX on", S, 2, 1, 0, 1, true},
      {"EAX off, left", S, 2, -1, 1, 0, true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A step can set this flag but does not clear it, so without the reset one restart case would
    // make the following cases read 1.
    g_restartNeeded = 0;
    // A count that no traffic level gives, so a write by another row shows up. Traffic stepping
    // from 1 to 2 must leave 4 here.
    g_extraVehicleCount = -1;
    SetField(c.screen, c.row, c.before);
    StepOption(c.screen, c.row, c.direction);
    EXPECT_EQ(Field(c.screen, c.row), c.after);
    EXPECT_EQ(g_restartNeeded, c.restart ? 1 : 0);
    // Two city cars per traffic level, as the start-up counts them; no other row touches it.
    EXPECT_EQ(g_extraVehicleCount, c.row == 3 && c.screen == G ? 2 * c.after : -1);
  }
  EXPECT_EQ(g_settings.antiAliasing, 0) << "the arrows never write the samples in use";
  EXPECT_EQ(g_settings.resolutionIndex, 0) << "nor the resolution in use";
}

// Two steps switch EAX over and back, yet the request stays. The third step is on car reflection,
// which needs no restart and must not withdraw the request either.
TEST_F(OptionRowsTest, ARestartOnceAskedForStaysAskedFor) {
  StepOption(ScreenId::SoundOptions, 2, 1);
  StepOption(ScreenId::SoundOptions, 2, 1);
  StepOption(ScreenId::GraphicsOptions, 2, 1);
  EXPECT_EQ(g_restartNeeded, 1);
}

// [SECTION] resolution step

struct ResolutionCase {
  const char* name;
  // The list refers to an array that lives as long as the case table, so the test copies it into
  // the set instead of keeping the list.
  std::initializer_list<int> offered;
  int from;
  int direction;
  int shown;  // index shown after the step; -1: nothing offered, nothing written
};

// With modes 0 and 3 offered, a step right from 0 passes 1 and 2 and shows 3; the next passes 4 to
// 9 and wraps to 0. If the shown mode is the sole one offered, the search comes round to it again,
// and with none offered it has to end without a find.
TEST_F(OptionRowsTest, TheResolutionStepVisitsOnlyTheModesTheDisplayOffers) {
  const ResolutionCase cases[] = {
      {"left from the first wraps to the last", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, -1, 9},
      {"right from the last wraps to the first", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 1, 0},
      {"right onto 1600x1000", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 1, 5},
      {"left onto 1600x1000", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 6, -1, 5},
      {"two modes: right skips to the other", {0, 3}, 0, 1, 3},
      {"two modes: right again wraps back", {0, 3}, 3, 1, 0},
      {"two modes: left from the second", {0, 3}, 3, -1, 0},
      {"the test X server's one mode, right", {9}, 0, 1, 9},
      {"the test X server's one mode, left", {9}, 0, -1, 9},
      {"only the shown mode: it stays", {4}, 4, 1, 4},
      {"no mode at all: the search ends", {}, 2, 1, -1},
  };
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    OfferedModes() = std::set<int>(c.offered);
    g_resolutionChanged = 0;
    g_shownResolutionIndex = c.from;
    // Marker values: with no mode offered, the 1 must still be there after the step; otherwise
    // both must have been replaced by the size of the mode found.
    g_settings.width = 1;
    g_settings.height = 2;
    StepOption(ScreenId::GraphicsOptions, 0, c.direction);
    // Set even when the search finds nothing or comes back to the same mode.
    EXPECT_EQ(g_resolutionChanged, 1);
    EXPECT_EQ(g_restartNeeded, 0) << "only Accept asks for the restart";
    if (c.shown < 0) {
      EXPECT_EQ(g_shownResolutionIndex, c.from);
      EXPECT_EQ(g_settings.width, 1) << "a mode the display does not offer is never written";
    } else {
      EXPECT_EQ(g_shownResolutionIndex, c.shown);
      EXPECT_EQ(g_settings.width, kResolutions[c.shown].width);
      EXPECT_EQ(g_settings.height, kResolutions[c.shown].height);
    }
    EXPECT_EQ(g_settings.resolutionIndex, 0) << "the resolution in use does not change";
  }
}

TEST_F(OptionRowsTest, ASteppedResolutionIsSavedOnlyAfterAccept) {
  g_shownResolutionIndex = 4;  // the files go to the fixture's scratch folder
  // Lands on 5, the next index, because SetUp offers all ten modes.
  StepOption(ScreenId::GraphicsOptions, 0, 1);
  ASSERT_TRUE(WriteMenuSettingsFile());
  EXPECT_EQ(g_settings.resolutionIndex, 0) << "without a restart the choice is not saved";

  Show(ScreenId::GraphicsOptions, 1.0f);
  ApplyMenuTransition(ScreenId::GraphicsOptions, MenuKey::Enter);  // Accept
  ASSERT_TRUE(WriteMenuSettingsFile());
  EXPECT_EQ(g_settings.resolutionIndex, 5);
  MenuFileBytes bytes{};
  // Reads the file back, so the check covers what was written and not just the setting in memory.
  // The first byte holds the resolution index.
  ASSERT_TRUE(ReadSaveFile("menu.inf", bytes.data(), bytes.size()));
  EXPECT_EQ(bytes[0], 5);
}

// [SECTION] arrows

TEST_F(OptionRowsTest, AnArrowKeyStepsOnlyTheSelectedRow) {
  Show(ScreenId::GraphicsOptions, 1.0f);
  g_optionRow = 3;
  g_settings.carReflection = 1;
  g_settings.cityTraffic = 1;
  Hold(kVkRight);
  ArrowFrame(ScreenId::GraphicsOptions);
  EXPECT_EQ(g_settings.cityTraffic, 2);
  EXPECT_EQ(g_settings.carReflection, 1);
  EXPECT_EQ(g_inputLatch, 1);
  // The right arrows of rows 0 to 3 saw the key and clicked; after the latch nothing more did.
  EXPECT_EQ(Count(0), 4);

  // Held on: the latch keeps it to one step.
  ArrowFrame(ScreenId::GraphicsOptions);
  // Traffic stands at its maximum of 2, so a second step would wrap to 0 and be noticed.
  EXPECT_EQ(g_settings.cityTraffic, 2);

  // Left steps back; the left key is the left arrows' only.
  ReleaseAll();
  Hold(kVkLeft);
  ArrowFrame(ScreenId::GraphicsOptions);
  EXPECT_EQ(g_settings.cityTraffic, 1);
}

TEST_F(OptionRowsTest, ArrowsActFromTheFirstFadeFrameButNotWhileTheScreenIsLeft) {
  g_settings.soundOn = 1;
  Show(ScreenId::SoundOptions, 0.0f);
  Hold(kVkRight);
  ArrowFrame(ScreenId::SoundOptions);
  EXPECT_EQ(g_settings.soundOn, 0) << "no fade condition";

  ReleaseAll();
  // A requested screen that differs from the shown one means the screen is being left.
  g_requestedScreen = ScreenId::Options;
  Hold(kVkRight);
  ArrowFrame(ScreenId::SoundOptions);
  // Sound is already off from the first half, so a step taken here would turn it on again.
  EXPECT_EQ(g_settings.soundOn, 0) << "leaving: nothing changes";
  EXPECT_EQ(g_inputLatch, 0);

  // Controls has no options: a key there changes nothing.
  ReleaseAll();
  Show(ScreenId::Controls, 1.0f);
  const Settings before = g_settings;
  Hold(kVkRight);
  // The Graphics arrows run while Controls is the shown screen, so the refusal must come from the
  // shown screen and not from a lack of arrows.
  ArrowFrame(ScreenId::GraphicsOptions);
  EXPECT_EQ(std::memcmp(&before.keyBindings, &g_settings.keyBindings, sizeof before.keyBindings), 0);
  EXPECT_EQ(g_settings.carReflection, before.carReflection);
  EXPECT_EQ(g_inputLatch, 0);
}

TEST_F(OptionRowsTest, AClickActsOnlyOnTheSelectedRowsArrow) {
  Show(ScreenId::GraphicsOptions, 1.0f);
  g_settings.motionBlur = 1;
  // The mouse on row 4's right arrow while the keys selected row 1.
  g_menuMouseX = 595;
  g_menuMouseY = 600 - static_cast<int>(OptionRowY(4));
  // ArrowFrame does not run the row selector, so the mouse cannot pull the selection to row 4 by
  // itself.
  g_optionRow = 1;
  g_mouseLeftDown = 1;
  ArrowFrame(ScreenId::GraphicsOptions);
  EXPECT_EQ(g_settings.motionBlur, 1);
  EXPECT_EQ(Count(1), 1) << "hover sound";
  EXPECT_EQ(Count(0), 1) << "the click still sounds";
  // The refused click sets no latch and stays held, which is why the next frame can act on the
  // same press once row 4 is selected.
  EXPECT_EQ(g_inputLatch, 0);

  g_optionRow = 4;
  ArrowFrame(ScreenId::GraphicsOptions);
  EXPECT_EQ(g_settings.motionBlur, 0);
  EXPECT_EQ(g_mouseLeftDown, 0) << "the click is used up";
  EXPECT_EQ(Count(1), 1) << "the hover sound plays once";
  // Widget 14 is row 4's right arrow, 6 + 2 * 4. Hovering enlarges it, up to 1.12 at most.
  EXPECT_GT(g_widgetLift[14], 1.0f);
  EXPECT_LE(g_widgetLift[14], 1.12f);
}

// [SECTION] row selector

TEST_F(OptionRowsTest, UpAndDownMoveTheRowWithinTheScreen) {
  struct Case {
    ScreenId screen;
    int from;
    int vk;
    int to;
  };
  // Unlike the option values, the rows do not wrap: the last ones are 6 on Graphics, 2 on Sound
  // and 4 on Controls.
  const Case cases[] = {
      {ScreenId::GraphicsOptions, 0, kVkUp, 0},   {ScreenId::GraphicsOptions, 0, kVkDown, 1},
      {ScreenId::GraphicsOptions, 6, kVkDown, 6}, {ScreenId::SoundOptions, 2, kVkDown, 2},
      {ScreenId::SoundOptions, 2, kVkUp, 1},      {ScreenId::Controls, 3, kVkDown, 4},
      {ScreenId::Controls, 4, kVkDown, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(c.screen) << " row " << c.from);
    ReleaseAll();
    // Without this, the row sound of an earlier case would satisfy the check below.
    RecordedMenuSounds().clear();
    Show(c.screen, 1.0f);
    g_optionRow = c.from;
    Hold(c.vk);
    OptionsRowSelectorInput();
    EXPECT_EQ(g_optionRow, c.to);
    EXPECT_TRUE(Played(2)) << "the row sound, also at an end";
    EXPECT_EQ(g_inputLatch, 1);
  }
}

TEST_F(OptionRowsTest, TheKeysWaitForTheFadeAndForAnAwaitedBindingTheMouseDoesNot) {
  Show(ScreenId::Controls, 0.9f);
  Hold(kVkDown);
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 0) << "fade below 0.95";

  Show(ScreenId::Controls, 1.0f);
  g_awaitingKeyBinding = 1;
  // Down is still held and the fade is now complete, so the awaited binding alone keeps the row at
  // 0.
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 0) << "a binding is awaited";

  // The mouse takes the row under it, once it has moved, whatever the fade and the latch.
  ReleaseAll();
  g_inputLatch = 1;
  g_screenFade = 0.0f;
  MouseAt(300, 337);  // row 2's band
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 2);
  EXPECT_EQ(g_mouseMoved, 0);
  // Stands for a row chosen by the keys while the mouse rests over row 2.
  g_optionRow = 0;
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 0) << "a mouse that has not moved does not take the row back";

  // Row 5's band exists only on Graphics.
  Show(ScreenId::Controls, 1.0f);
  // The rows are 40 apart, with row 0 at 417, so row 5 lies at 417 - 5 * 40 = 217.
  MouseAt(300, 217);
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 0);
  // A move that hits no row is not used up. That is why the same move selects row 5 below, after
  // the change to Graphics, without the mouse being moved again.
  EXPECT_EQ(g_mouseMoved, 1);
  Show(ScreenId::GraphicsOptions, 1.0f);
  OptionsRowSelectorInput();
  EXPECT_EQ(g_optionRow, 5);
}

// [SECTION] texts

TEST_F(OptionRowsTest, RowsSayTheirValues) {
  g_shownResolutionIndex = 5;
  g_settings.pendingAntiAliasing = 8;
  g_settings.carReflection = 0;
  g_settings.cityTraffic = 0;
  g_settings.motionBlur = 1;
  g_settings.textureCompression = 1;
  g_settings.blurSmoke = 0;
  // In row order, from the resolution to blur smoke.
  const char* expected[7] = {"1600x1000", "8xAA", "Min", "Off", "On", "On", "No"};
  for (int r = 0; r < 7; ++r) EXPECT_STREQ(OptionRowValue(ScreenId::GraphicsOptions, r), expected[r]) << r;
  EXPECT_STREQ(OptionRowLabel(ScreenId::GraphicsOptions, 5), "Compression textures:");

  // A 2 is outside the cycle of 0, 4 and 8, and a 3 is neither off nor on. The value is then a
  // null pointer, so whoever draws it has to expect that.
  g_settings.pendingAntiAliasing = 2;
  g_settings.motionBlur = 3;
  EXPECT_EQ(OptionRowValue(ScreenId::GraphicsOptions, 1), nullptr) << "a value no row names shows nothing";
  EXPECT_EQ(OptionRowValue(ScreenId::GraphicsOptions, 4), nullptr);

  // Russian: the Graphics labels and words; resolution and samples stay; Sound stays English.
  g_language = static_cast<std::int32_t>(Language::Russian);
  // Back to a sample count that has a name, so that the check for unchanged text has something to
  // compare.
  g_settings.pendingAntiAliasing = 4;
  EXPECT_STREQ(OptionRowLabel(ScreenId::GraphicsOptions, 6), "\xCC\xFF\xE3\xEA\xE8\xE9 \xE4\xFB\xEC:");
  EXPECT_STREQ(OptionRowValue(ScreenId::GraphicsOptions, 3), "\xCD\xE5\xF2");
  EXPECT_STREQ(OptionRowValue(ScreenId::GraphicsOptions, 0), "1600x1000");
  EXPECT_STREQ(OptionRowValue(ScreenId::GraphicsOptions, 1), "4xAA");
  EXPECT_STREQ(OptionRowLabel(ScreenId::SoundOptions, 2), "EAX-effects:");
  g_settings.eaxEffects = 1;
  EXPECT_STREQ(OptionRowValue(ScreenId::SoundOptions, 2), "Yes");
}

TEST_F(OptionRowsTest, ControlsShowKeyNamesAndPressOnTheAwaitedRow) {
  const int codes[5] = {VkLetter('A'), kVkShift, kVkOem7, 0x70 /* F1: no name */, kVkDown};
  for (int i = 0; i < 5; ++i) g_menuKeyBindings[i] = codes[i];
  // The letter's name ends in a space, and nullptr marks a code without a name.
  const char* names[5] = {"A ", "shift", "'", nullptr, "down"};
  for (int r = 0; r < 5; ++r) {
    if (names[r])
      EXPECT_STREQ(OptionRowValue(ScreenId::Controls, r), names[r]) << r;
    else
      EXPECT_EQ(OptionRowValue(ScreenId::Controls, r), nullptr) << r;
  }
  g_awaitingKeyBinding = 1;
  // Both the flag and the selected row count: row 3 says Press although its key has no name, while
  // row 2 goes on showing its own key.
  g_optionRow = 3;
  EXPECT_STREQ(OptionRowValue(ScreenId::Controls, 3), "Press");
  EXPECT_STREQ(OptionRowValue(ScreenId::Controls, 2), "'");
  // 0x141 is 0x41 + 0x100. Cut to a byte it would pass for the letter A, so the lookup has to use
  // the whole code.
  g_menuKeyBindings[0] = 0x141;  // a letter plus 256
  EXPECT_EQ(OptionRowValue(ScreenId::Controls, 0), nullptr);
}

}  // namespace
