/*
 * Draws text from two glyph atlases in two ways. PrintText measures the formatted string, then
 * emits one textured quad per glyph under the caller's matrices, in up to three layers: shadow,
 * reflection, text. The list printers instead call one precompiled display list per character
 * through PrintThroughLists, which sets its own 800 x 600 projection. Those lists take their
 * advances from the width tables while MakeListFont compiles them, so the widths must be read
 * first, and later changes to the tables do not reach them.
 */
#include "core/text_output.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/data_files.h"
#include "core/textures.h"

std::uint8_t g_textReflection = 1;
std::uint32_t g_fontListBase1 = 0;
std::uint32_t g_fontListBase2 = 0;
std::int32_t g_listTextColour = 0;
float g_listTextAlpha = 1.0f;

namespace {

// vsnprintf cuts longer text to this many bytes plus the terminator, so PrintText's centres array
// has room for each glyph.
constexpr int kMaxText = 255;

struct Rgb {
  float r, g, b;
};
constexpr Rgb kTextColours[5] = {{0, 0, 0}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.1f}, {0.6f, 0.6f, 0.6f}};
// The two list fonts order their colours differently: index 1 is green for font 1 but blue-green
// for font 2, and index 4 exists for font 2 alone.
constexpr Rgb kListColours1[4] = {{0.9f, 0.9f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0, 0, 0}, {0.9f, 0.1f, 0.1f}};
constexpr Rgb kListColours2[5] = {{0.9f, 0.9f, 0.9f}, {0, 0.8f, 0.9f}, {0, 0, 0}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.1f}};

// The glyph cell of a character code: column c mod 16, row c div 16 counted from the top.
struct GlyphCell {
  float s0, s1, tBottom, tTop;
};
// Code 65 is column 1, row 4: s runs from 0.0625 to 0.125 and t from 0.6875 to 0.75. Rows count
// down from the top while t grows upward, hence the subtraction from 1.
GlyphCell CellOf(unsigned char c) {
  const float column = static_cast<float>(c % 16);
  const float row = static_cast<float>(c / 16);
  return {column / 16.0f, column / 16.0f + 1.0f / 16.0f, 1.0f - row / 16.0f - 1.0f / 16.0f, 1.0f - row / 16.0f};
}

// An index outside 0 to 4 leaves the current GL colour in force, alpha included.
void SetColour(int index, float alpha) {
  if (index < 0 || index > 4) return;
  const Rgb& c = kTextColours[index];
  glColor4f(c.r, c.g, c.b, alpha);
}

// One glyph's quad, its cell (-q..q) scaled and centred on (cx, cy); inside glBegin(GL_QUADS).
void GlyphQuad(const GlyphCell& cell, float q, float scale, float cx, float cy) {
  const float low = -q * scale, high = q * scale;
  glTexCoord2f(cell.s0, cell.tBottom);
  glVertex2f(cx + low, cy + low);
  glTexCoord2f(cell.s1, cell.tBottom);
  glVertex2f(cx + high, cy + low);
  glTexCoord2f(cell.s1, cell.tTop);
  glVertex2f(cx + high, cy + high);
  glTexCoord2f(cell.s0, cell.tTop);
  glVertex2f(cx + low, cy + high);
}

// The glyph upside down under the text, fading out downward; inside glBegin(GL_QUADS).
void ReflectionQuad(const GlyphCell& cell, float q, float bottom, int colour, float alpha, float scale, float cx,
                    float cy) {
  // The cell's top edge goes to the foot of the quad, which flips the glyph, and the foot lies
  // nearer the centre than -q, which squashes it. Font 1 at scale 1 spans -5 to 11 instead of -11
  // to 11. Alpha blends from 0 at the foot to 0.65 of the text's at the upper edge.
  const float low = -q * scale, high = q * scale, foot = bottom * scale;
  SetColour(colour, 0.0f);
  glTexCoord2f(cell.s0, cell.tTop - 1.0f / 64.0f);
  glVertex2f(cx + low, cy + foot);
  glTexCoord2f(cell.s1, cell.tTop - 1.0f / 64.0f);
  glVertex2f(cx + high, cy + foot);
  SetColour(colour, 0.65f * alpha);
  glTexCoord2f(cell.s1, cell.tBottom);
  glVertex2f(cx + high, cy + high);
  glTexCoord2f(cell.s0, cell.tBottom);
  glVertex2f(cx + low, cy + high);
}

// Each list moves the pen half an advance, draws, then moves the other half, so consecutive lists
// lay out a line by themselves. With unit 11 a width of 1 gives 5.5 + 5.5. The translations pile
// up in the modelview matrix, so the caller must save and restore it. Returns 0 when no lists can
// be reserved.
std::uint32_t MakeListFont(const FontWidths& widths, float unit, float size) {
  const GLuint base = glGenLists(256);
  if (base == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, g_menuBmpTextures[2]);
  for (int c = 0; c < 256; ++c) {
    const float half = unit * widths[c] / 2.0f;
    const GlyphCell cell = CellOf(static_cast<unsigned char>(c));
    glNewList(base + static_cast<GLuint>(c), GL_COMPILE);
    glTranslatef(half, 0, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(cell.s0, cell.tBottom);
    glVertex2f(0, 0);
    glTexCoord2f(cell.s1, cell.tBottom);
    glVertex2f(size, 0);
    glTexCoord2f(cell.s1, cell.tTop);
    glVertex2f(size, size);
    glTexCoord2f(cell.s0, cell.tTop);
    glVertex2f(0, size);
    glEnd();
    glTranslatef(half, 0, 0);
    glEndList();
  }
  return base;
}

// Zeroing the base makes a repeated call do nothing and makes PrintThroughLists skip its drawing.
void FreeListFont(std::uint32_t& base) {
  if (base != 0) glDeleteLists(base, 256);
  base = 0;
}

void PrintThroughLists(std::uint32_t base, float x, float y, const Rgb* colours, int colourCount, int atlasSlot,
                       const char* text) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(x, y, 0);
  glListBase(base);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // An index outside the font's table sets no colour, and g_listTextAlpha then has no effect
  // either.
  if (g_listTextColour >= 0 && g_listTextColour < colourCount) {
    const Rgb& c = colours[g_listTextColour];
    glColor4f(c.r, c.g, c.b, g_listTextAlpha);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[atlasSlot].name);
  // Unsigned bytes: codes above 0x7F call their own lists, never one below the base.
  if (base != 0) glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void PrintText(float x, float y, int colour, float alpha, int font, float scale, bool shadow, int align,
               const char* format, ...) {
  if (format == nullptr) return;
  char text[kMaxText + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);

  const bool second = font == 2;
  const FontWidths& widths = second ? g_fontWidths2 : g_fontWidths1;
  const float unit = second ? 22.0f : 18.0f;
  const float q = second ? 15.0f : 11.0f;
  // Unsigned, so that codes above 0x7F index the upper half of the width table instead of going
  // negative.
  const auto* chars = reinterpret_cast<const unsigned char*>(text);
  const std::size_t length = std::strlen(text);

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[second ? 3 : 0].name);

  // Each glyph's centre along the line, from the string's left end.
  float centres[kMaxText];
  float total = 0.0f;
  for (std::size_t i = 0; i < length; ++i) {
    const float half = unit * scale * widths[chars[i]] / 2.0f;
    centres[i] = total + half;
    total += 2.0f * half;
  }
  // Two glyphs of width 0.5 in font 1 at scale 1 have centres 4.5 and 13.5 and a total of 18, so
  // centred text moves left by 9 and right-aligned text by 18.
  const float offset = align == 1 ? total / 2.0f : align == 2 ? total : 0.0f;
  glPushMatrix();
  glTranslatef(x - offset, y, 0);

  // Each layer of the string is one batch of quads: a draw per glyph costs the software
  // rasterizer far more than the glyph's pixels.
  const auto eachGlyph = [&](auto drawOne) {
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i < length; ++i) drawOne(CellOf(chars[i]), centres[i]);
    glEnd();
  };

  if (shadow) {
    glColor4f(0, 0, 0, alpha);
    const float lift = second ? 1.5f : 1.0f;
    eachGlyph([&](const GlyphCell& cell, float cx) { GlyphQuad(cell, q, scale, cx + lift, -lift); });
  }
  if (g_textReflection) {
    const float drop = (second ? 13.0f : 12.5f) * scale;
    const float bottom = second ? -7.0f : -5.0f;
    eachGlyph([&](const GlyphCell& cell, float cx) {
      ReflectionQuad(cell, q, bottom, colour, alpha, scale, cx, -drop);
    });
  }
  // The text comes last to cover the other layers, as the depth test is off. The colour must be
  // set again because those layers change it.
  SetColour(colour, alpha);
  eachGlyph([&](const GlyphCell& cell, float cx) { GlyphQuad(cell, q, scale, cx, 0.0f); });

  glPopMatrix();
  glColor4f(1, 1, 1, 1);
}

// The quad sizes 22 and 30 match PrintText's 2 * q at scale 1, but font 1 advances by 11 here and
// by 18 there, so its strings come out narrower through the lists.
void MakeListFont1() { g_fontListBase1 = MakeListFont(g_fontWidths1, 11.0f, 22.0f); }
void MakeListFont2() { g_fontListBase2 = MakeListFont(g_fontWidths2, 22.0f, 30.0f); }
void FreeListFont1() { FreeListFont(g_fontListBase1); }
void FreeListFont2() { FreeListFont(g_fontListBase2); }

void PrintListFont1(float x, float y, int, int, const char* format, ...) {
  if (format == nullptr) return;
  char text[kMaxText + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PrintThroughLists(g_fontListBase1, x, y - 3, kListColours1, 4, 0, text);
}

void PrintListFont2(float x, float y, int, const char* format, ...) {
  if (format == nullptr) return;
  char text[kMaxText + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PrintThroughLists(g_fontListBase2, x, y, kListColours2, 5, 3, text);
}

// Saves the projection only: the modelview is overwritten, and PopLayoutProjection leaves it at
// the identity. Each push needs its pop, or the projection stack fills up.
void PushLayoutProjection() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void PopLayoutProjection() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}
