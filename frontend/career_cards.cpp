#include "frontend/career_cards.h"

#include <GL/gl.h>

#include "core/text_output.h"
#include "core/textures.h"
#include "frontend/car_market.h"
#include "race/career.h"
#include "render/flat_quads.h"

namespace {

// TGA slot 21 holds the driver's card in its left half and the bank card in its right half.
void CardQuad(float s0, float alpha) {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, alpha);
  glBindTexture(GL_TEXTURE_2D, g_tgaTextures[21].name);
  DrawTexturedRect(-90, -90, 90, 90, s0, 0, s0 + 0.5f, 1);
}

}  // namespace

void DrawBankCardFace(float alpha) {
  CardQuad(0.5f, alpha);
  g_textReflection = 0;
  PrintText(-83, 42, 4, alpha, 2, 0.6f, false, 0, "Bank Card");
  PrintText(-70, -17, 4, alpha, 1, 0.75f, false, 0, "Money");
  PrintText(-70, -40, 4, alpha, 2, 1.0f, false, 0, "%2i", MoneyShown(g_career.money));
  g_textReflection = 1;
}

void DrawDriverCardFace(float alpha) {
  CardQuad(0.0f, alpha);
  g_textReflection = 0;
  // The name comes from the career file: it is an argument, never the format, and at most the
  // field's letters are read.
  PrintText(-12, 7, 0, alpha, 2, 0.7f, false, 0, "%.*s", kMaxNameLength + 1, g_career.name);
  PrintText(-14, -21, 0, alpha, 1, 0.75f, false, 0, "Rating");
  // The rating is truncated and held within the integers as the money is.
  PrintText(-14, -39, 0, alpha, 1, 0.75f, false, 0, "%2i", MoneyShown(g_career.rating));
  g_textReflection = 1;
}
