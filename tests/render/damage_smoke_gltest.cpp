// The player car's damage smoke seen from the side over a black ground, with a white texture: a
// pixel's brightness is the smoke's opacity there. The smoke trails backwards from the car's last
// point of contact, thickens with the scrape level and fades away once the scraping stops.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/frame_timing.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "render/damage_smoke.h"
#include "render/exhaust_effects.h"
#include "render/particles.h"
#include "support/gl_fixture.h"
#include "test_textures.h"
#include "window_point.h"

namespace {

constexpr int kWidth = 256, kHeight = 192;  // the window size every GL test shares
constexpr int kDamageSlot = 48;
constexpr float kContactX = 1.0f, kContactY = 0.4f, kContactZ = 1.4f;  // front right corner

class DamageSmokeGlTest : public GlTest {
 protected:
  DamageSmokeGlTest() : GlTest(kWidth, kHeight) {}

  void SetUp() override {
    GlTest::SetUp();
    std::srand(11);
    white_ = test_textures::Solid({1, 1, 1, 1});
    g_tgaTextures[kDamageSlot].name = white_;
    for (int slot = 0; slot < kRaceCarCount; ++slot) {
      g_exhaustFire[slot].LoadEffect("");  // no exhaust in these pictures: empty emitters
      g_exhaustSmoke[slot].LoadEffect("");
      g_carMatrixDraw[slot] = Matrix4();
    }
    g_damageSmoke.Init("");
    Car& player = g_cars[0];
    player.contactPoint = neV3::Make(kContactX, kContactY, kContactZ);
    player.velocityDraw = neV3::Make(30.0f, 0.0f, 0.0f);
    // The car at (20, 0, 0), driving along +x.
    g_carMatrixDraw[0][12] = 20.0f;
    g_timeScaleDraw = 1.0f;
    g_timeScale = 1.0f;

    // Side-on from +z, the contact point at the right of the picture.
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, static_cast<double>(kWidth) / kHeight, 0.5, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(16, 0.4, 25, 16, 0.4, 1.4, 0, 1, 0);
    g_camEyeDraw = neV3::Make(16, 0.4f, 25);
  }
  void TearDown() override {
    g_tgaTextures[kDamageSlot].name = kNoTexture;
    glDeleteTextures(1, &white_);
    g_carMatrixDraw[0] = Matrix4();
    Car& player = g_cars[0];
    player.scrape = 0.0f;
    player.contactPoint = neV3::Make(0, 0, 0);
    player.velocityDraw = neV3::Make(0, 0, 0);
    g_timeScale = 0.0f;
    GlTest::TearDown();
  }

  static void DrawFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawExhaustEffects();
    }
  }
  // Mean brightness along the line at the contact point's height from world x0 to x1.
  static float Smoke(float x0, float x1) {
    const WindowPoint a = ProjectToWindow(x0, kContactY, kContactZ), b = ProjectToWindow(x1, kContactY, kContactZ);
    float sum = 0.0f;
    int n = 0;
    for (int x = a.x; x <= b.x; ++x, ++n) sum += gl_test::ProbeBackBuffer(x, a.y)[0];
    return n > 0 ? sum / static_cast<float>(n) : 0.0f;
  }

  GLuint white_ = 0;
};

constexpr float kContactWorldX = 20.0f + kContactX;

TEST_F(DamageSmokeGlTest, TrailsBehindTheContactThickerWithTheScrapeAndFadesWhenItStops) {
  Car& player = g_cars[0];
  player.scrape = 0.0f;
  DrawFrames(60);
  EXPECT_EQ(Smoke(kContactWorldX - 8.0f, kContactWorldX), 0.0f) << "no scraping, no smoke";

  player.scrape = 0.4f;
  DrawFrames(60);
  const float light = Smoke(kContactWorldX - 3.0f, kContactWorldX);
  player.scrape = 1.0f;
  DrawFrames(60);
  const float thick = Smoke(kContactWorldX - 3.0f, kContactWorldX);
  const float far = Smoke(kContactWorldX - 8.0f, kContactWorldX - 5.0f);
  SaveBackBuffer("scraping");
  EXPECT_GT(light, 0.05f) << "a light scrape shows";
  EXPECT_GT(thick, light + 0.1f) << "a hard scrape is thicker";
  EXPECT_GT(far, 0.0f) << "and trails farther back";
  EXPECT_EQ(Smoke(kContactWorldX + 1.5f, kContactWorldX + 6.0f), 0.0f) << "nothing ahead of the contact";

  // Puffs that age fade: the trail is densest near the contact and thins out behind it.
  EXPECT_GT(thick, far);

  // The scraping stops: what is in the air fades out within a second of frames.
  player.scrape = 0.0f;
  DrawFrames(25);
  const float fading = Smoke(kContactWorldX - 8.0f, kContactWorldX);
  DrawFrames(30);
  EXPECT_LT(fading, thick);
  EXPECT_EQ(Smoke(kContactWorldX - 8.0f, kContactWorldX), 0.0f) << "gone";

  // A car standing still trails nothing, however hard it scraped.
  player.scrape = 1.0f;
  player.velocityDraw = neV3::Make(0, 0, 0);
  DrawFrames(30);
  EXPECT_EQ(Smoke(kContactWorldX - 8.0f, kContactWorldX + 6.0f), 0.0f) << "standing still";
}

}  // namespace
