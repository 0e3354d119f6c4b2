#include "render/car_paint.h"

#include <GL/glext.h>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "render/flat_quads.h"
#include "render/renderer_startup.h"
#include "render/viewport.h"

std::int32_t g_paintRequest = 0;
float g_paintRequestColour[3] = {};
PaintLayers g_paintLayers;

namespace {

constexpr int kTile = 256;
constexpr int kSheetWidth = 1024;
constexpr int kPaintedSlots = 4;  // the slots the start-up made sheets for

void LoadPaintLayers() {
  PaintLayers& l = g_paintLayers;
  l.stripes = LoadTGATexture("base/cars/paint/stripes.tga", false);
  l.side = LoadTGATexture("base/cars/paint/side.tga", false);
  l.bodyGloss = LoadTGATexture("base/cars/paint/gloss_body.tga", false);
  l.secondGloss = LoadTGATexture("base/cars/paint/gloss_second.tga", false);
  l.loaded = true;
}

// The texture of a model's first material; 0 for no model, material or texture.
GLuint FirstTexture(const SbmModel* model) {
  if (!model || model->materials.empty()) return 0;
  return model->materials[0].textureName;
}

// A texture over the sheet area from y0 to y1; a texture 0 draws nothing.
void Layer(GLuint texture, float y0, float y1) {
  if (texture == 0) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  DrawTexturedRect(0, y0, kSheetWidth, y1, 0, 0, 1, 1);
}

struct Sheet {
  GLuint target;
  int height;
  bool decals;     // the body sheet carries the two decal strips
  GLuint texture;  // the model's material texture over the paint, or 0
  GLuint gloss;
};

// One tile of a sheet: the paint, the decals, the model's texture, copied; then the tile's colour
// again with the gloss as its only alpha, copied over it.
void PaintTile(const Sheet& sheet, int i, int j, float r, float g, float b) {
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glColor4f(r, g, b, 0);
  DrawTexturedRect(0, 0, kTile, kTile, 0, 0, 1, 1);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_TEXTURE_2D);
  const float x = static_cast<float>(kTile * i), y = static_cast<float>(kTile * j);
  glTranslatef(-x, -y, 0);

  glEnable(GL_BLEND);
  if (sheet.decals) {
    // Where a decal's alpha is high the paint below stays; where it is low its colour replaces it.
    glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    Layer(g_paintLayers.stripes, 636, 1020);
    Layer(g_paintLayers.side, 384, 640);
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Layer(sheet.texture, 0, static_cast<float>(sheet.height));
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, sheet.target);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, kTile * i, kTile * j, 0, 0, kTile, kTile);

  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 0);
  Layer(sheet.target, 0, static_cast<float>(sheet.height));
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glColor4f(0, 0, 0, 1);
  Layer(sheet.gloss, 0, static_cast<float>(sheet.height));
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, sheet.target);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, kTile * i, kTile * j, 0, 0, kTile, kTile);
  glTranslatef(x, y, 0);
}

void PaintSheet(const Sheet& sheet, float r, float g, float b) {
  if (sheet.target == 0) return;
  for (int i = 0; i < kSheetWidth / kTile; ++i)
    for (int j = 0; j < sheet.height / kTile; ++j) PaintTile(sheet, i, j, r, g, b);
}

}  // namespace

void PaintCar(int slot, float r, float g, float b) {
  if (slot < 0 || slot >= kPaintedSlots) return;
  if (!g_paintLayers.loaded) LoadPaintLayers();
  if (g_fboEntryPoints.glBindFramebufferEXT) g_fboEntryPoints.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glFinish();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, kTile, 0, kTile, -1, 1);
  glViewport(0, 0, kTile, kTile);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  if (g_shaderEntryPoints.glUseProgramObjectARB) g_shaderEntryPoints.glUseProgramObjectARB(0);
  SelectTextureUnit(GL_TEXTURE0_ARB);
  SetTextureModulate();

  const CarPaintSheets& sheets = g_carPaintTex[slot];
  PaintSheet({sheets.body, 1024, true, FirstTexture(g_carModels[slot]), g_paintLayers.bodyGloss}, r, g, b);
  // No slot holds a second car model: the second sheet is the paint under its gloss alone.
  PaintSheet({sheets.second, 512, false, 0, g_paintLayers.secondGloss}, r, g, b);

  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const int index = g_settings.resolutionIndex;
  if (index >= 0 && index < kResolutionCount) ResizeViewport(kResolutions[index].width, kResolutions[index].height);
  glFinish();
}

void ServePaintRequest() {
  for (int slot = 0; slot < 8; ++slot) {
    if (g_paintRequest == 100 + slot) {
      PaintCar(slot, g_paintRequestColour[0], g_paintRequestColour[1], g_paintRequestColour[2]);
      g_paintRequest = 0;
    }
  }
}
