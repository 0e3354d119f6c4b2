// The car paint compositor with layers made by the test: the paint shows where the model's
// texture is clear, the decal strips replace it by their alpha, the texture covers it by its
// own, the gloss becomes the alpha, and the 256 x 256 tiles join without seams. The second sheet
// of a slot without a second model is the plain paint.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/sbm_model.h"
#include "render/car_paint.h"
#include "render/renderer_startup.h"
#include "support/gl_fixture.h"
#include "test_textures.h"

namespace {

using test_textures::Texel;
// Only the three colour channels reach PaintCar. The expected alphas come from the gloss layers,
// so the 1 here is never compared.
constexpr Texel kPaint{0.2f, 0.6f, 0.9f, 1.0f};

class CarPaintGl : public GlTest {
 protected:
  CarPaintGl() : GlTest(256, 256) {}  // the tiles are composed in a back buffer of at least 256 x 256

  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(LoadMultitextureEntryPoints());
    // The request test expects the viewport to return to kResolutions[0], so the index is fixed
    // here.
    g_settings.resolutionIndex = 0;
    // The model texture in quadrants (t = 0 at the bottom): clear, opaque red, half-clear blue,
    // clear.
    modelTexture_ = test_textures::Make(2, 2, {{0, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, {0, 0, 0, 0}});
    // Alpha 0 means full cover here: the tests expect pure white where this strip lies. In the
    // model texture above, alpha 0 is clear.
    g_paintLayers.stripes = test_textures::Solid({1, 1, 1, 0});     // replaces the paint
    g_paintLayers.side = test_textures::Solid({0, 1, 0, 0.5f});     // half over it
    // The two glosses differ (0.8 and 0.4), so a sheet given the other's gloss fails on its alpha
    // channel.
    g_paintLayers.bodyGloss = test_textures::Solid({1, 1, 1, 0.8f});  // only its alpha counts
    g_paintLayers.secondGloss = test_textures::Solid({1, 1, 1, 0.4f});
    g_paintLayers.loaded = true;
    model_ = new SbmModel;
    model_->materials.resize(1);
    model_->materials[0].textureName = modelTexture_;
    g_carModels[0] = model_;
    // Keeps the slot's own texture names, which TearDown puts back once the test's sheets are
    // deleted.
    saved_ = g_carPaintTex[0];
    g_carPaintTex[0].body = Sheet(1024, 1024);
    g_carPaintTex[0].second = Sheet(1024, 512);
  }

  void TearDown() override {
    model_->materials[0].textureName = 0;  // the test's texture, deleted below
    g_carModels[0] = nullptr;
    delete model_;
    // The names are gathered here, before the structs below are reset, and not in SetUp, because
    // the request test swaps the body sheet for a new one. The count passed to glDeleteTextures
    // must match this list.
    GLuint names[] = {modelTexture_,          g_paintLayers.stripes,     g_paintLayers.side,
                      g_paintLayers.bodyGloss, g_paintLayers.secondGloss, g_carPaintTex[0].body,
                      g_carPaintTex[0].second};
    glDeleteTextures(7, names);
    g_paintLayers = PaintLayers{};
    g_carPaintTex[0] = saved_;
    g_paintRequest = 0;
    GlTest::TearDown();
  }

  // Makes an all-zero sheet, which the request test reads as "not painted yet". Only level 0 is
  // uploaded, so the minifying filter must not be a mipmap one: the GL default would leave the
  // texture incomplete.
  static GLuint Sheet(int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<unsigned char> clear(static_cast<std::size_t>(width) * height * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    return name;
  }

  // Allows three steps of an 8-bit channel, about 0.012, for rounding in the blends.
  static void ExpectTexel(GLuint sheet, int x, int y, const Texel& expected, const std::string& what) {
    const std::array<float, 4> seen = gl_test::ProbeTexture(GL_TEXTURE_2D, sheet, x, y);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k], expected[k], 3.0f / 255.0f) << what << ", channel " << k;
  }

  // Takes the share t of b over a and sets alpha apart from the blend. Half green over the paint
  // at gloss 0.8 gives {0.1, 0.8, 0.45, 0.8}. With t = 0 it only puts a gloss alpha on a colour.
  static Texel Mix(const Texel& a, const Texel& b, float t, float alpha) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t, alpha};
  }

  // Owned by the fixture; g_carModels[0] only borrows it, so a test may clear the slot without
  // leaking the model.
  SbmModel* model_ = nullptr;
  GLuint modelTexture_ = 0;
  CarPaintSheets saved_;
};

TEST_F(CarPaintGl, LaysThePaintUnderTheDecalsAndTheTexture) {
  PaintCar(0, kPaint[0], kPaint[1], kPaint[2]);
  const Texel paint = Mix(kPaint, kPaint, 0, 0.8f), white{1, 1, 1, 0.8f}, green{0, 1, 0, 1};
  // Each quadrant of the model texture covers 512 x 512 texels of the sheet: x = 700 with y = 100
  // is the red one, x = 100 with y = 800 the half-clear blue. There, half blue over white stripes
  // gives {0.5, 0.5, 1}.
  const struct {
    int x, y;
    Texel expected;
    const char* what;
  } body[] = {
      {100, 100, paint, "paint where the texture is clear"},
      {255, 256, paint, "across a tile's top edge"},
      {256, 255, paint, "across a tile's right edge"},
      {700, 100, {1, 0, 0, 0.8f}, "the texture where it is opaque"},
      {100, 500, Mix(kPaint, green, 0.5f, 0.8f), "the side decal half over the paint"},
      {700, 620, Mix(kPaint, green, 0.5f, 0.8f), "the side decal in the upper half"},
      {700, 800, white, "the stripes in place of the paint"},
      {700, 638, Mix(white, green, 0.5f, 0.8f), "the side decal over the stripes where they meet"},
      {100, 800, {0.5f, 0.5f, 1, 0.8f}, "the half-clear texture over the stripes"},
      {700, 1022, paint, "above the stripes"},
  };
  for (const auto& c : body) ExpectTexel(g_carPaintTex[0].body, c.x, c.y, c.expected, c.what);
  // The first point is near a corner, the second touches a tile edge in both directions, and the
  // last is the final texel of the 1024 x 512 sheet.
  for (const auto& p : {std::array<int, 2>{10, 10}, {511, 256}, {1023, 511}})
    ExpectTexel(g_carPaintTex[0].second, p[0], p[1], Mix(kPaint, kPaint, 0, 0.4f), "the second sheet's plain paint");
}

TEST_F(CarPaintGl, ASlotWithoutAModelGetsThePaintAndTheDecals) {
  g_carModels[0] = nullptr;
  PaintCar(0, kPaint[0], kPaint[1], kPaint[2]);
  g_carModels[0] = model_;
  // With a model this point is opaque red, so seeing paint shows that no model texture was laid
  // over it.
  ExpectTexel(g_carPaintTex[0].body, 700, 100, Mix(kPaint, kPaint, 0, 0.8f), "paint");
  ExpectTexel(g_carPaintTex[0].body, 700, 800, {1, 1, 1, 0.8f}, "stripes");
}

TEST_F(CarPaintGl, ARequestIsServedOnceAndLeavesTheFrameAsItWas) {
  // 100 paints slot 0, 105 is in the accepted range but must leave slot 0 alone, and 99 lies just
  // below the range.
  const struct {
    std::int32_t request;
    bool paints;
  } cases[] = {{100, true}, {105, false}, {99, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "request " << c.request);
    ExpectTexel(g_carPaintTex[0].body, 100, 100, {0, 0, 0, 0}, "not painted yet");
    g_paintRequest = c.request;
    g_paintRequestColour[0] = kPaint[0];
    g_paintRequestColour[1] = kPaint[1];
    g_paintRequestColour[2] = kPaint[2];
    ServePaintRequest();
    // A request from 100 to 107 is reset to 0, so a later call does not serve it again; one
    // outside that range keeps its value.
    EXPECT_EQ(g_paintRequest, c.request >= 100 && c.request <= 107 ? 0 : c.request);
    if (c.paints) {
      ExpectTexel(g_carPaintTex[0].body, 100, 100, Mix(kPaint, kPaint, 0, 0.8f), "painted");
      // Back to an unpainted sheet for the next case.
      glDeleteTextures(1, &g_carPaintTex[0].body);
      g_carPaintTex[0].body = Sheet(1024, 1024);
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (c.paints) {
      EXPECT_EQ(viewport[2], kResolutions[0].width);
      EXPECT_EQ(viewport[3], kResolutions[0].height);
      EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
      EXPECT_FALSE(glIsEnabled(GL_BLEND));
      GLint depth = 0;
      glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
      // A depth of 1 is the bottom of the stack: each projection matrix pushed while painting was
      // popped again.
      EXPECT_EQ(depth, 1);
    }
  }
}

}  // namespace
