#include "core/text_output.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/data_files.h"
#include "core/textures.h"
#include "core/tga_image.h"
#include "support/gl_fixture.h"
#include "support/scratch_folder.h"

namespace {

// A 256 x 256 glyph atlas of 16-texel cells: 'A' and 0xC0 solid, 'T' only in the upper half of
// its cell, everything else transparent. Written through the game's TGA writer.
std::vector<std::uint8_t> FixtureAtlas() {
  constexpr int kSize = 256;
  std::vector<std::uint8_t> topFirst(kSize * kSize * 4);
  for (std::size_t i = 0; i < topFirst.size(); i += 4) topFirst[i] = topFirst[i + 1] = topFirst[i + 2] = 255;
  const auto fill = [&](int code, int rowsFromTop) {
    const int column = code % 16, row = code / 16;
    for (int y = 0; y < rowsFromTop; ++y)
      for (int x = 0; x < 16; ++x) topFirst[static_cast<std::size_t>(((row * 16 + y) * kSize + column * 16 + x) * 4 + 3)] = 255;
  };
  fill('A', 16);
  fill(0xC0, 16);
  fill('T', 8);
  std::vector<std::uint8_t> bottomFirst;
  for (int y = kSize - 1; y >= 0; --y)
    bottomFirst.insert(bottomFirst.end(), topFirst.begin() + y * kSize * 4, topFirst.begin() + (y + 1) * kSize * 4);
  return bottomFirst;
}

class TextOutputGlTest : public GlTest {
 protected:
  TextOutputGlTest() : GlTest(800, 600) {}

  void SetUp() override {
    GlTest::SetUp();
    ScratchFolder folder;
    std::filesystem::create_directories("base/textures");
    const std::vector<std::uint8_t> atlas = FixtureAtlas();
    ASSERT_TRUE(WriteTga(TgaTexturePath(0), 256, 256, 4, atlas));
    ASSERT_TRUE(WriteTga(TgaTexturePath(3), 256, 256, 4, atlas));
    ASSERT_TRUE(g_tgaTextures[0].ReadTga(TgaTexturePath(0).c_str(), 0));
    ASSERT_TRUE(g_tgaTextures[3].ReadTga(TgaTexturePath(3).c_str(), 0));
    FontWidths ones;
    for (float& w : ones) w = 1.0f;
    ASSERT_TRUE(WriteFontWidths("base/font1.ini", ones));
    ASSERT_TRUE(WriteFontWidths("base/font2.ini", ones));
    LoadFontWidths("base/font1.ini", 1);
    LoadFontWidths("base/font2.ini", 2);
    gl_test::SetOrtho(800, 600);
    g_textReflection = 0;
  }

  void TearDown() override {
    FreeListFont1();
    FreeListFont2();
    DeleteTgaTextures();
    g_textReflection = 1;
    GlTest::TearDown();
  }

  static float Red(int x, int y) { return gl_test::ProbeBackBuffer(x, y)[0]; }
};

TEST_F(TextOutputGlTest, AlignmentPutsTheGlyphsWhereTheAdvancesSay) {
  struct Case {
    int font;
    int align;
    float scale;
    int left, right;  // outer edges of the two glyph quads of "AA" anchored at x = 400
  };
  const Case cases[] = {
      {1, 0, 1, 398, 438}, {1, 1, 1, 380, 420}, {1, 2, 1, 362, 402}, {1, 1, 2, 360, 440},
      {2, 0, 1, 396, 448}, {2, 1, 1, 374, 426}, {2, 2, 1, 352, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "font " << c.font << " align " << c.align << " scale " << c.scale);
    glClear(GL_COLOR_BUFFER_BIT);
    PrintText(400, 300, 1, 1.0f, c.font, c.scale, false, c.align, "%s", "AA");
    for (int x : {c.left + 2, (c.left + c.right) / 2, c.right - 3}) EXPECT_NEAR(Red(x, 302), 0.9f, kProbeTolerance) << x;
    for (int x : {c.left - 3, c.right + 2}) EXPECT_LT(Red(x, 302), 0.02f) << x;
  }
}

TEST_F(TextOutputGlTest, ColoursCellRowsAndHighCodes) {
  PrintText(400, 300, 2, 1.0f, 1, 1.0f, false, 0, "A");
  const auto green = gl_test::ProbeBackBuffer(409, 300);
  EXPECT_NEAR(green[0], 0.1f, kProbeTolerance);
  EXPECT_NEAR(green[1], 0.9f, kProbeTolerance);
  EXPECT_NEAR(green[2], 0.1f, kProbeTolerance);

  // 'T' is inked in the upper half of its cell: rows are counted from the top of the atlas.
  glClear(GL_COLOR_BUFFER_BIT);
  PrintText(400, 300, 1, 1.0f, 1, 1.0f, false, 0, "T");
  EXPECT_NEAR(Red(409, 306), 0.9f, kProbeTolerance);
  EXPECT_LT(Red(409, 294), 0.02f);

  // A code above 0x7F is its own glyph with its own width, not a negative index.
  glClear(GL_COLOR_BUFFER_BIT);
  PrintText(400, 300, 1, 0.5f, 2, 1.0f, false, 0, "%c", static_cast<char>(0xC0));
  EXPECT_NEAR(Red(411, 300), 0.45f, kProbeTolerance);  // alpha 0.5 over black
  EXPECT_LT(Red(394, 300), 0.02f);
}

TEST_F(TextOutputGlTest, ShadowAndReflection) {
  struct Case {
    int font;
    int shadowX, shadowY;      // a pixel the shadow covers and the text does not
    int reflectionY;           // a row under the text that only the reflection reaches
  };
  for (const Case c : {Case{1, 420, 288, 285}, Case{2, 426, 284, 282}}) {
    SCOPED_TRACE(c.font);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    for (bool shadow : {false, true}) {
      glClear(GL_COLOR_BUFFER_BIT);
      PrintText(400, 300, 1, 1.0f, c.font, 1.0f, shadow, 0, "A");
      if (shadow) EXPECT_LT(Red(c.shadowX, c.shadowY), 0.3f);
      else EXPECT_NEAR(Red(c.shadowX, c.shadowY), 0.5f, kProbeTolerance);
    }
    glClearColor(0, 0, 0, 0);
    for (std::uint8_t reflection : {0, 1}) {
      g_textReflection = reflection;
      glClear(GL_COLOR_BUFFER_BIT);
      PrintText(400, 300, 1, 1.0f, c.font, 1.0f, false, 0, "A");
      const float below = Red(409, c.reflectionY);
      if (reflection) {
        EXPECT_GT(below, 0.03f);  // faint, and fading out downward
        EXPECT_LT(below, 0.3f);
        EXPECT_LT(Red(409, c.reflectionY - 2), below);
      } else {
        EXPECT_LT(below, 0.01f);
      }
    }
    g_textReflection = 0;
  }
}

TEST_F(TextOutputGlTest, StateLeftBehind) {
  PrintText(400, 300, 1, 1.0f, 1, 1.0f, true, 0, "%s", "");
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[3], 1.0f);
  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  EXPECT_EQ(modelview[12], 0.0f);  // translated back
  EXPECT_EQ(Red(400, 300), 0.0f);  // nothing drawn

  gl_test::SetGameGlState();
  gl_test::SetOrtho(800, 600);
  PrintText(400, 300, 1, 1.0f, 1, 1.0f, false, 0, nullptr);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TextOutputGlTest, ListFontsPrintInTheMenuSpace) {
  MakeListFont1();
  MakeListFont2();
  ASSERT_NE(g_fontListBase1, 0u);
  ASSERT_NE(g_fontListBase2, 0u);
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);

  g_listTextColour = 0;
  PrintListFont1(100, 100, 7, 7, "A%c", static_cast<char>(0xC0));  // quads at x 105.5..127.5 and 116.5..138.5, y 97..119
  EXPECT_NEAR(Red(116, 108), 0.9f, kProbeTolerance);
  EXPECT_NEAR(Red(136, 108), 0.9f, kProbeTolerance);
  EXPECT_LT(Red(103, 108), 0.02f);
  EXPECT_LT(Red(116, 95), 0.02f);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  g_listTextColour = 1;
  PrintListFont2(300, 100, 7, "A");  // x 311..341, y 100..130
  const auto cyan = gl_test::ProbeBackBuffer(326, 115);
  EXPECT_NEAR(cyan[0], 0.0f, kProbeTolerance);
  EXPECT_NEAR(cyan[1], 0.8f, kProbeTolerance);
  EXPECT_NEAR(cyan[2], 0.9f, kProbeTolerance);

  GLfloat after[16];
  glGetFloatv(GL_PROJECTION_MATRIX, after);
  EXPECT_EQ(std::memcmp(projection, after, sizeof after), 0);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  FreeListFont1();
  EXPECT_EQ(g_fontListBase1, 0u);
  FreeListFont1();  // nothing left to free
}

// The review picture of every alignment against its anchor line; the probes check what it shows.
TEST_F(TextOutputGlTest, ReviewFrameRowsEndWhereTheirAlignmentsPutThem) {
  glClearColor(0.25f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  g_textReflection = 1;
  for (int align = 0; align < 3; ++align) {
    PrintText(400, 500 - 150.0f * align, 1, 1.0f, 1, 1.5f, true, align, "AATA");
    PrintText(400, 440 - 150.0f * align, 3, 0.8f, 2, 1.0f, false, align, "ATA%c", static_cast<char>(0xC0));
  }
  glDisable(GL_BLEND);
  glColor3f(1, 1, 0);
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_LINES);
  glVertex2f(400, 0);
  glVertex2f(400, 600);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glColor3f(1, 1, 1);
  SaveBackBuffer();
  glClearColor(0, 0, 0, 0);

  // "AATA" in the first font at 1.5: 4 advances of 27, glyph quads 33 wide, so the row reaches
  // 3 units past the anchor at its start and its end; "ATA" and 0xC0 in the second font: 4
  // advances of 22, quads 30 wide, in red at 0.8 over the background. Each row is probed at its
  // own height (the red row above its reflection) and clear of the anchor line.
  const float background[3] = {0.25f, 0.3f, 0.4f};
  for (int align = 0; align < 3; ++align) {
    SCOPED_TRACE(::testing::Message() << "align " << align);
    const struct {
      int y;
      int left, right;   // outer edges of the row's first and last glyph quads
      float colour[3];
    } rows[] = {
        {500 - 150 * align, 397 - 54 * align, 511 - 54 * align, {0.9f, 0.9f, 0.9f}},
        {448 - 150 * align, 396 - 44 * align, 492 - 44 * align,
         {0.8f * 0.9f + 0.2f * 0.25f, 0.8f * 0.1f + 0.2f * 0.3f, 0.8f * 0.1f + 0.2f * 0.4f}},
    };
    for (const auto& row : rows) {
      for (int x : {row.left + 6, row.right - 7}) {
        const auto inked = gl_test::ProbeBackBuffer(x, row.y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(inked[k], row.colour[k], kProbeTolerance) << "x " << x << " y " << row.y;
      }
      for (int x : {row.left - 3, row.right + 3}) {
        const auto clear = gl_test::ProbeBackBuffer(x, row.y);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(clear[k], background[k], kProbeTolerance) << "x " << x << " y " << row.y;
      }
    }
  }
}

}  // namespace
