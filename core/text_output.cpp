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

constexpr int kMaxText = 255;

struct Rgb {
  float r, g, b;
};
constexpr Rgb kTextColours[5] = {{0, 0, 0}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.1f}, {0.6f, 0.6f, 0.6f}};
constexpr Rgb kListColours1[4] = {{0.9f, 0.9f, 0.9f}, {0.1f, 0.9f, 0.1f}, {0, 0, 0}, {0.9f, 0.1f, 0.1f}};
constexpr Rgb kListColours2[5] = {{0.9f, 0.9f, 0.9f}, {0, 0.8f, 0.9f}, {0, 0, 0}, {0.1f, 0.9f, 0.1f}, {0.9f, 0.1f, 0.1f}};

// The glyph cell of a character code: column c mod 16, row c div 16 counted from the top.
struct GlyphCell {
  float s0, s1, tBottom, tTop;
};
GlyphCell CellOf(unsigned char c) {
  const float column = static_cast<float>(c % 16);
  const float row = static_cast<float>(c / 16);
  return {column / 16.0f, column / 16.0f + 1.0f / 16.0f, 1.0f - row / 16.0f - 1.0f / 16.0f, 1.0f - row / 16.0f};
}

void SetColour(int index, float alpha) {
  if (index < 0 || index > 4) return;
  const Rgb& c = kTextColours[index];
  glColor4f(c.r, c.g, c.b, alpha);
}

void GlyphQuad(const GlyphCell& cell, float q) {
  glBegin(GL_QUADS);
  glTexCoord2f(cell.s0, cell.tBottom);
  glVertex2f(-q, -q);
  glTexCoord2f(cell.s1, cell.tBottom);
  glVertex2f(q, -q);
  glTexCoord2f(cell.s1, cell.tTop);
  glVertex2f(q, q);
  glTexCoord2f(cell.s0, cell.tTop);
  glVertex2f(-q, q);
  glEnd();
}

// The glyph upside down under the text, fading out downward.
void ReflectionQuad(const GlyphCell& cell, float q, float bottom, int colour, float alpha) {
  glBegin(GL_QUADS);
  SetColour(colour, 0.0f);
  glTexCoord2f(cell.s0, cell.tTop - 1.0f / 64.0f);
  glVertex2f(-q, bottom);
  glTexCoord2f(cell.s1, cell.tTop - 1.0f / 64.0f);
  glVertex2f(q, bottom);
  SetColour(colour, 0.65f * alpha);
  glTexCoord2f(cell.s1, cell.tBottom);
  glVertex2f(q, q);
  glTexCoord2f(cell.s0, cell.tBottom);
  glVertex2f(-q, q);
  glEnd();
}

// The scale is undone by the matrix stack, not by 1 / scale: a scale of 0 must not poison the
// matrix for the rest of the text.
template <class Draw>
void ScaledGlyph(float scale, Draw draw) {
  glPushMatrix();
  glScalef(scale, scale, 1);
  draw();
  glPopMatrix();
}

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
  const auto* chars = reinterpret_cast<const unsigned char*>(text);
  const std::size_t length = std::strlen(text);

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[second ? 3 : 0].name);

  float total = 0.0f;
  for (std::size_t i = 0; i < length; ++i) total += unit * scale * widths[chars[i]];
  const float offset = align == 1 ? total / 2.0f : align == 2 ? total : 0.0f;
  glTranslatef(x - offset, y, 0);

  const auto eachGlyph = [&](auto drawOne) {
    for (std::size_t i = 0; i < length; ++i) {
      const float half = unit * scale * widths[chars[i]] / 2.0f;
      glTranslatef(half, 0, 0);
      drawOne(CellOf(chars[i]));
      glTranslatef(half, 0, 0);
    }
    glTranslatef(-total, 0, 0);
  };

  if (shadow) {
    glColor4f(0, 0, 0, alpha);
    const float lift = second ? 1.5f : 1.0f;
    eachGlyph([&](const GlyphCell& cell) {
      glTranslatef(lift, -lift, 0);
      ScaledGlyph(scale, [&] { GlyphQuad(cell, q); });
      glTranslatef(-lift, lift, 0);
    });
  }
  if (g_textReflection) {
    const float drop = (second ? 13.0f : 12.5f) * scale;
    const float bottom = second ? -7.0f : -5.0f;
    eachGlyph([&](const GlyphCell& cell) {
      glTranslatef(0, -drop, 0);
      ScaledGlyph(scale, [&] { ReflectionQuad(cell, q, bottom, colour, alpha); });
      glTranslatef(0, drop, 0);
    });
  }
  SetColour(colour, alpha);
  eachGlyph([&](const GlyphCell& cell) {
    ScaledGlyph(scale, [&] { GlyphQuad(cell, q); });
  });

  glTranslatef(-(x - offset), -y, 0);
  glColor4f(1, 1, 1, 1);
}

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
