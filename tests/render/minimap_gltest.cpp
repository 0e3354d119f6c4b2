// The radar drawn over textures made here: a route map whose red and green hold its own s and t,
// so each radar pixel tells which world point it shows, and one plain colour per marker.

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/textures.h"
#include "race/car.h"
#include "race/race_snapshot.h"
#include "render/minimap.h"
#include "render/renderer_startup.h"
#include "support/gl_fixture.h"
#include "test_textures.h"

namespace {

using test_textures::Texel;

// World units covered by one layout unit on the map: 0.25 / 200 / 0.00045 = about 2.78, so 60
// layout units reach about 167 world units. With the 800 x 600 projection set in SetUp, one layout
// unit is one pixel.
constexpr float kWorldPerLayout = 0.25f / 200.0f / 0.00045f;  // the map's scale: 200 layout units show 0.25
// Layout units per world unit for markers. It is close to the map's own scale of 0.36 but not
// equal, so a marker and the map point under it must be computed separately.
constexpr float kMarkerScale = 0.3515625f;
// The route map made here has no blue, so a blue channel of 1 in the player and rival colours
// cannot come from the map.
constexpr Texel kPlayerColour = {0, 0, 1, 1};
constexpr Texel kRivalColour = {1, 0, 1, 1};
constexpr Texel kCheckpointColour = {1, 1, 0, 1};

// A car matrix at p whose forward axis is f (unit, horizontal) and up +y.
Matrix4 CarAt(neV3 p, neV3 f) {
  // The elements not set below keep Matrix4's defaults, which supply the +y up axis.
  Matrix4 m;
  m[0] = f[0];
  m[1] = 0;
  m[2] = f[2];
  m[8] = -f[2];  // side axis = forward x up
  m[9] = 0;
  m[10] = f[0];
  m[12] = p[0];
  m[13] = p[1];
  m[14] = p[2];
  return m;
}

// Puts made-up textures into the global slots the radar reads and owns them through textures_. The
// radar's centre is at pixel (400, 500), with y counted upwards from the bottom.
class MinimapGlTest : public GlTest {
 protected:
  MinimapGlTest() : GlTest(800, 600) {}

  void SetUp() override {
    GlTest::SetUp();
    // A failed assertion here skips the test body, which matters because the state test calls
    // through these entry points directly.
    ASSERT_TRUE(LoadMultitextureEntryPoints());
    std::vector<Texel> map;
    // Each texel holds the coordinate of its own centre, so linear filtering between neighbours
    // gives back the sampled s and t. Texel 0 holds 0.5 / 64, for example.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) map.push_back({(x + 0.5f) / 64, (y + 0.5f) / 64, 0, 1});
    g_routeMapTex = Keep(test_textures::Make(64, 64, map, GL_LINEAR));
    g_tgaTextures[46].name = Keep(test_textures::Solid({0, 0, 0, 1}));  // the mask adds nothing
    g_tgaTextures[20].name = Keep(test_textures::Solid(kCheckpointColour));
    g_tgaTextures[42].name = Keep(test_textures::Solid({1, 1, 1, 1}));
    // Atlas: bases in the top row, strip layers (transparent here) in the bottom row.
    g_tgaTextures[6].name = Keep(test_textures::Make(2, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, kPlayerColour, kRivalColour}));
    g_clock = 1.0f;
    // Makes 10 the last usable checkpoint index, so 5 is drawn while -1 and 11 fall outside.
    g_racePathLast = 10;
    g_cars[0].nextCheckpoint = 5;
    gl_test::SetOrtho(800, 600);
    glDisable(GL_DEPTH_TEST);
  }
  // The slots, matrices and path are globals that outlive the fixture, so they are reset for the
  // next test. The GL deletes come before the base class teardown.
  void TearDown() override {
    for (int slot : {6, 20, 42, 46}) g_tgaTextures[slot].name = kNoTexture;
    g_routeMapTex = 0;
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    for (int i = 0; i < kRaceCarCount; ++i) g_carMatrixDraw[i] = Matrix4();
    g_racePath[5].position = neV3::Make(0, 0, 0);
    g_racePathLast = 0;
    g_cars[0].nextCheckpoint = 0;
    GlTest::TearDown();
  }
  // Records a texture for deletion in TearDown and passes it through, so a creation call can be
  // wrapped in place.
  GLuint Keep(GLuint t) {
    textures_.push_back(t);
    return t;
  }

  std::vector<GLuint> textures_;
};

// Compares red, green and blue only; alpha is ignored.
void ExpectColour(const std::array<float, 4>& pixel, const Texel& want, float tolerance, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], want[c], tolerance) << what << " channel " << c;
}

// The route-map colour of a world point.
Texel MapColour(neV3 w) { return {0.546f + 0.00045f * w[0], 0.324f - 0.00045f * w[2], 0, 1}; }

// The same pixels are probed for five headings. The expected world points turn with the car, so a
// map or marker that failed to turn would match at most some of them.
TEST_F(MinimapGlTest, MapAndMarkersTurnSoThatAheadIsUp) {
  const neV3 p = neV3::Make(100, 3, -200);
  const float r = 0.7071068f;
  const neV3 headings[] = {neV3::Make(1, 0, 0), neV3::Make(0, 0, -1), neV3::Make(0, 0, 1), neV3::Make(-1, 0, 0),
                           neV3::Make(r, 0, r)};
  for (const neV3& f : headings) {
    SCOPED_TRACE(testing::Message() << "forward " << f[0] << ", " << f[2]);
    // The same forward x up side axis that CarAt stores: forward (0, 0, -1) gives right (1, 0, 0).
    const neV3 right = neV3::Make(-f[2], 0, f[0]);  // the car's +z side
    g_carMatrixDraw[0] = CarAt(p, f);
    g_carMatrixDraw[1] = CarAt(p + f * 50.0f, f);       // 50 ahead
    g_carMatrixDraw[2] = CarAt(p + right * 50.0f, f);   // 50 to the right
    // 250 lies midway in the 240 to 260 fade, which halves the marker's alpha.
    g_carMatrixDraw[3] = CarAt(p - f * 250.0f, f);      // 250 behind: half faded
    g_racePath[5].position = p - right * 40.0f;         // the next checkpoint, 40 to the left
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawMinimap(1.0f);

    // The map: 60 layout units up is ahead of the car, 60 to the right its right.
    const float out = 60 * kWorldPerLayout;
    ExpectColour(gl_test::ProbeBackBuffer(400, 560), MapColour(p + f * out), 3.0f / 255, "map ahead");
    ExpectColour(gl_test::ProbeBackBuffer(460, 500), MapColour(p + right * out), 3.0f / 255, "map right");
    ExpectColour(gl_test::ProbeBackBuffer(340, 500), MapColour(p - right * out), 3.0f / 255, "map left");

    // 50 * 0.3515625 = 17.58, which rounds to pixel 18; the checkpoint's 40 becomes 14.
    const int near = static_cast<int>(std::lround(50 * kMarkerScale));
    ExpectColour(gl_test::ProbeBackBuffer(400, 500), kPlayerColour, kProbeTolerance, "player at the centre");
    ExpectColour(gl_test::ProbeBackBuffer(400, 500 + near), kRivalColour, kProbeTolerance, "rival ahead");
    ExpectColour(gl_test::ProbeBackBuffer(400 + near, 500), kRivalColour, kProbeTolerance, "rival right");
    ExpectColour(gl_test::ProbeBackBuffer(400 - static_cast<int>(std::lround(40 * kMarkerScale)), 500),
                 kCheckpointColour, kProbeTolerance, "checkpoint left");
    // Behind at 250: half the rival's colour over the map.
    const int far = static_cast<int>(std::lround(250 * kMarkerScale));
    const auto behind = gl_test::ProbeBackBuffer(400, 500 - far);
    // The marker sits 88 pixels down, but at the map's scale that pixel shows the point 88 * 2.78
    // = 244 units behind, not 250.
    const Texel under = MapColour(p - f * (far * kWorldPerLayout));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(behind[c], 0.5f * kRivalColour[c] + 0.5f * under[c], 4.0f / 255) << c;
  }
  // The buffer now holds the last heading, the diagonal one.
  SaveBackBuffer();
}

TEST_F(MinimapGlTest, FarMarkersAndABadCheckpointIndexAreNotDrawn) {
  const neV3 p = neV3::Make(0, 0, 0), f = neV3::Make(1, 0, 0);
  g_carMatrixDraw[0] = CarAt(p, f);
  g_carMatrixDraw[1] = CarAt(neV3::Make(-262, 0, 0), f);  // 262 behind: beyond the fade
  // Cars 2 and 3 go far out of range; at a default matrix they would sit at the origin, on the
  // player.
  g_carMatrixDraw[2] = CarAt(neV3::Make(0, 0, -1000), f);
  g_carMatrixDraw[3] = CarAt(neV3::Make(0, 0, -1000), f);
  // One below the first index, one past the last, and one so large that using it would read far
  // outside the path.
  for (std::int32_t index : {-1, 11, 1 << 30}) {
    g_cars[0].nextCheckpoint = index;
    glClear(GL_COLOR_BUFFER_BIT);
    DrawMinimap(1.0f);
    // 262 * 0.3515625 rounds to 92, the pixel where car 1's marker would be if it were drawn.
    const int far = static_cast<int>(std::lround(262 * kMarkerScale));
    ExpectColour(gl_test::ProbeBackBuffer(400, 500 - far), MapColour(neV3::Make(-far * kWorldPerLayout, 0, 0)),
                 3.0f / 255, "no rival");
  }
}

TEST_F(MinimapGlTest, AlphaZeroDrawsNothingAndTheStateIsPutBack) {
  g_carMatrixDraw[0] = CarAt(neV3::Make(10, 0, 10), neV3::Make(0, 0, 1));
  g_carMatrixDraw[1] = CarAt(neV3::Make(20, 0, 10), neV3::Make(0, 0, 1));
  glClearColor(0.25f, 0.5f, 0.75f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A translation makes the matrix differ from identity, so a draw that merely reset it would fail
  // the comparison below.
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(3, 4, 0);
  GLfloat before[16], after[16], texture[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);

  DrawMinimap(0.0f);

  ExpectColour(gl_test::ProbeBackBuffer(400, 500), {0.25f, 0.5f, 0.75f, 1}, kProbeTolerance, "centre");
  ExpectColour(gl_test::ProbeBackBuffer(480, 420), {0.25f, 0.5f, 0.75f, 1}, kProbeTolerance, "radar edge");
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], before[i]) << i;
  GLint active = 0, mode = 0;
  // The active unit is checked first because the enable, environment and texture matrix queries
  // after it all read the active unit.
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_MODULATE);
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(texture[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  // Unit 1 has its own enable and environment, so it must be selected to be queried; unit 0 is
  // selected again afterwards.
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_MODULATE);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  for (float c : colour) EXPECT_EQ(c, 1.0f);
  glClearColor(0, 0, 0, 0);
}

// Review picture: the game's own mask and marker images over a route drawn here.
TEST_F(MinimapGlTest, ReviewPictureWithTheGameImages) {
  // SetUp's textures stay listed in textures_, so TearDown deletes them whatever the slots hold
  // now.
  for (int slot : {6, 20, 42, 46})
    ASSERT_TRUE(g_tgaTextures[slot].ReadTga(TgaTexturePath(slot).c_str(), 0)) << "the build generates base/: " << slot;
  std::vector<Texel> map(256 * 256, Texel{0, 0, 0, 0});
  // The loop is about 200 texels round, so 2000 steps leave no gaps. It stays within x 99 to 179
  // and y 57 to 107, so the 3 x 3 brush needs no bounds check.
  for (int k = 0; k < 2000; ++k) {  // a loop of road around the player
    const float a = 6.2831853f * k / 2000;
    const int x = static_cast<int>(0.546f * 256 + 40 * std::cos(a));
    const int y = static_cast<int>(0.324f * 256 + 25 * std::sin(a));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) map[(y + dy) * 256 + x + dx] = {0.7f, 0.7f, 0.7f, 1};
  }
  g_routeMapTex = Keep(test_textures::Make(256, 256, map, GL_LINEAR));
  const neV3 f = neV3::Make(0.8f, 0, -0.6f);
  // Moves the player 40 texels from the loop's centre, onto the road: 40 / 256 / 0.00045 = about
  // 347 world units.
  const neV3 p = neV3::Make(40 / 256.0f / 0.00045f, 0, 0);
  g_carMatrixDraw[0] = CarAt(p, f);
  g_carMatrixDraw[1] = CarAt(p + f * 60.0f, f);
  g_carMatrixDraw[2] = CarAt(p + neV3::Make(-30, 0, 120), f);
  g_carMatrixDraw[3] = CarAt(p - f * 250.0f, f);
  g_racePath[5].position = p + neV3::Make(-80, 0, -150);
  glClearColor(0.1f, 0.12f, 0.2f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawMinimap(1.0f);
  SaveBackBuffer();
  glClearColor(0, 0, 0, 0);
  // These images never went through Keep, so they are deleted here.
  for (int slot : {6, 20, 42, 46}) g_tgaTextures[slot].Delete();
}

}  // namespace
