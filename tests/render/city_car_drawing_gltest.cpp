// City cars as the race scene draws them, with the game's Light program: seen from straight above
// through an orthographic view of 32 x 24 units (20 pixels a unit), so that every part of a car
// lands on pixels the test can work out from the car's matrix. Both suites use one window size,
// so that no resize of the window lands between a drawing and its probes.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/sbm_model.h"
#include "core/textures.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/race_snapshot.h"
#include "render/city_car_drawing.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "support/gl_fixture.h"

namespace {

using Rgb = std::array<float, 3>;

constexpr int kWidth = 640, kHeight = 480;
constexpr float kPixelsPerUnit = 20.0f;

// A flat rectangle facing up at height y, over x0..x1 and z0..z1 of its frame, seen from both
// sides when twoSided.
void Rect(SbmModel& m, int group, float x0, float x1, float z0, float z1, float y, bool twoSided = false) {
  if (static_cast<int>(m.groups.size()) <= group) m.groups.resize(static_cast<std::size_t>(group + 1));
  auto triangle = [&](const float (&c)[3][3], float normalY) {
    ModelTriangle t;
    const float s[3] = {0, 1, 1}, tv[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      m.vertices.push_back({{c[k][0], c[k][1], c[k][2]}});
      t.vertexIndices[k] = static_cast<std::uint32_t>(m.vertices.size() - 1);
      t.normals[k][1] = normalY;
      t.s[k] = s[k];
      t.t[k] = tv[k];
    }
    m.triangles.push_back(t);
    m.groups[static_cast<std::size_t>(group)].triangleIndices.push_back(static_cast<std::int32_t>(m.triangles.size() - 1));
  };
  // Counter-clockwise seen from above.
  const float a[3] = {x0, y, z1}, b[3] = {x1, y, z1}, c[3] = {x1, y, z0}, d[3] = {x0, y, z0};
  triangle({{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}}, 1);
  triangle({{a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {d[0], d[1], d[2]}}, 1);
  if (twoSided) {
    triangle({{a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {b[0], b[1], b[2]}}, -1);
    triangle({{a[0], a[1], a[2]}, {d[0], d[1], d[2]}, {c[0], c[1], c[2]}}, -1);
  }
}

class CityCarDrawing : public GlTest {
 protected:
  CityCarDrawing() : GlTest(kWidth, kHeight) {}
  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(kWidth, kHeight)) return;
    ready_ = LoadMultitextureEntryPoints() && LinkShaderPrograms();
  }
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(ready_);
    InitGameTables();
    savedReflection_ = g_reflectionTex;
    savedFlatMap_ = g_bmpTextures[1];
    savedLevels_ = g_lightLevels;
    // Neither street lights nor the moon: what shows is the ambient share of each albedo, the
    // reflection and the lamp glow.
    g_lightLevels = LightLevels{0.0f, 0.0f};
    g_reflectionTex = Texture(0, 0, 255);
    g_bmpTextures[1] = Texture(128, 128, 255);
    g_camEyeDraw = neV3::Make(0, 50, 0);
    g_camDirDraw = neV3::Make(0, -1, 0);
    for (CityCar& car : g_cityCars) car.lookDraw = CityCarLook{};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-16, 16, -12, 12, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90, 1, 0, 0);  // looking down: +x to the right, -z up the screen
  }
  void TearDown() override {
    for (SbmModel*& m : models_) {
      delete m;
      m = nullptr;
    }
    for (int t = 0; t < kCityCarTypeCount; ++t) g_cityCarModels[t] = g_cityGlassModels[t] = g_cityOptikaModels[t] = nullptr;
    for (SbmModel*& w : g_cityWheelModels) w = nullptr;
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    g_reflectionTex = savedReflection_;
    g_bmpTextures[1] = savedFlatMap_;
    g_lightLevels = savedLevels_;
    for (CityCar& car : g_cityCars) car.lookDraw = CityCarLook{};
    g_camEyeDraw = neV3::Make(0, 0, 0);
    g_camDirDraw = neV3::Make(0, 0, -1);
    // The next suite finds the matrices as a fresh context has them.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GlTest::TearDown();
  }

  GLuint Texture(int r, int g, int b, int a = 255) {
    GLuint t = 0;
    glGenTextures(1, &t);
    textures_.push_back(t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const unsigned char texel[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                    static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
  }
  SbmModel* Model(int r, int g, int b, int a = 255) {
    auto* m = new SbmModel;
    models_.push_back(m);
    ModelMaterial material;
    material.textureName = Texture(r, g, b, a);
    material.alphamapName = g_bmpTextures[1];
    m->materials.push_back(material);
    return m;
  }
  static void Finish(SbmModel* m) {
    for (ModelGroup& g : m->groups) g.materialIndex = 0;
    m->ComputeTangents();
  }

  // Models of the four city-car types: type t's body has red (40 + 40 t) / 255, so the type
  // drawn can be read from the body; lamps of groups 0 (ahead), 1 (-z side), 2 (+z side) above
  // the body; glass over the middle; red front wheels and green rear ones, both sides visible.
  void MakeModels() {
    for (int t = 0; t < kCityCarTypeCount; ++t) {
      SbmModel* body = Model(40 + 40 * t, 0, 0);
      Rect(*body, 0, -3.0f, 3.0f, -1.2f, 1.2f, 0.6f);
      Finish(body);
      g_cityCarModels[t] = body;
      SbmModel* lamps = Model(160, 160, 160);
      Rect(*lamps, 0, 2.4f, 3.0f, -0.4f, 0.4f, 1.0f);
      Rect(*lamps, 1, -0.4f, 0.4f, -1.2f, -0.8f, 1.0f);
      Rect(*lamps, 2, -0.4f, 0.4f, 0.8f, 1.2f, 1.0f);
      Finish(lamps);
      g_cityOptikaModels[t] = lamps;
      SbmModel* glass = Model(100, 100, 100, 128);
      Rect(*glass, 0, -1.0f, 1.0f, -0.6f, 0.6f, 1.5f);
      Finish(glass);
      g_cityGlassModels[t] = glass;
    }
    for (int w = 0; w < 4; ++w) {
      const bool front = w % 2 == 0;
      SbmModel* wheel = front ? Model(200, 0, 0) : Model(0, 200, 0);
      Rect(*wheel, 0, -0.4f, 0.4f, 0.0f, 0.5f, 0.0f, true);  // the outer face is +z
      Finish(wheel);
      g_cityWheelModels[w] = wheel;
    }
  }

  // Car i at (x, z), its forward axis turned by the heading a (from +x toward -z).
  static void PlaceCar(int i, float x, float z, float a) {
    Matrix4& m = g_trafficMatrixDraw[i];
    m = Matrix4{};
    const float c = std::cos(a), s = std::sin(a);
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
    m[12] = x;
    m[14] = z;
  }
  // The pixel under a point of car i's own frame (ground plane).
  static Rgb AtCar(int i, float x, float z) {
    const Matrix4& m = g_trafficMatrixDraw[i];
    const float wx = m[12] + m[0] * x + m[8] * z, wz = m[14] + m[2] * x + m[10] * z;
    const auto p = gl_test::ProbeBackBuffer(static_cast<int>((wx + 16.0f) * kPixelsPerUnit),
                                            static_cast<int>((12.0f - wz) * kPixelsPerUnit));
    return {p[0], p[1], p[2]};
  }
  static void ExpectRgb(const Rgb& seen, const Rgb& expected, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], expected[k], 3.0f / 255.0f) << what << ", channel " << k;
  }

  // The active unit and which of units 0..2 have 2D texturing on, then the bound program.
  static std::array<int, 5> GlState() {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    std::array<int, 5> state{static_cast<int>(active - GL_TEXTURE0_ARB), 0, 0, 0, 0};
    for (int unit = 0; unit < 3; ++unit) {
      g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
      state[static_cast<std::size_t>(unit + 1)] = glIsEnabled(GL_TEXTURE_2D) ? 1 : 0;
    }
    g_multitextureEntryPoints.glActiveTextureARB(static_cast<GLenum>(active));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    state[4] = program;
    return state;
  }

  static inline bool ready_ = false;
  std::vector<GLuint> textures_;
  std::vector<SbmModel*> models_;
  GLuint savedReflection_ = 0;
  std::uint32_t savedFlatMap_ = 0;
  LightLevels savedLevels_;
};

// What each part shows: ambient a quarter of its albedo; the body also the reflection (blue 1.0
// at 0.4), the lamps their glow (twice the albedo times 0.45 x level).
constexpr float kAmbient = 0.25f;
float Byte(int b) { return static_cast<float>(b) / 255.0f; }

TEST_F(CityCarDrawing, TheMainPassDrawsBodyLampsAndWheelsWhereTheCarsMatrixPutsThem) {
  MakeModels();
  struct Case {
    const char* name;
    std::int32_t kind, variant;
    float x, z, heading;
  } cases[] = {
      {"small, first body, turned a quarter left", 0, 0, 4, -2, 1.5707963f},
      {"large, second body, facing +x", 1, 1, -2, 3, 0.0f},
      {"small, second body, turned half round", 0, 1, 1, 0, 3.14159265f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CityCarLook& look = g_cityCars[0].lookDraw;
    look = CityCarLook{};
    look.exists = 1;
    look.kind = c.kind;
    look.variant = c.variant;
    look.headlightLevel = 1.0f;
    look.leftIndicatorLevel = 1.0f;
    look.rightIndicatorLevel = 0.0f;
    PlaceCar(0, c.x, c.z, c.heading);
    // A car not in the race, where nothing else is.
    g_cityCars[1].lookDraw = look;
    g_cityCars[1].lookDraw.exists = 0;
    PlaceCar(1, -12, -8, 0);

    DrawCityCars(ScenePass::Main);
    SaveBackBuffer(std::to_string(c.kind) + std::to_string(c.variant));

    const int type = c.kind + 2 * c.variant;
    ExpectRgb(AtCar(0, -2.0f, 0.0f), {kAmbient * Byte(40 + 40 * type), 0, 0.4f}, "body, with the reflection");
    ExpectRgb(AtCar(0, 0.0f, 0.0f), {kAmbient * Byte(40 + 40 * type), 0, 0.4f}, "no glass in the main pass");
    const float lamp = Byte(160);
    const float lit = lamp * kAmbient + 2.0f * 0.45f * lamp;
    ExpectRgb(AtCar(0, 2.7f, 0.0f), {lit, lit, lit}, "headlight group at 0.45");
    ExpectRgb(AtCar(0, 0.0f, -1.0f), {lit, lit, lit}, "left (-z) indicator group at 0.45");
    ExpectRgb(AtCar(0, 0.0f, 1.0f), {lamp * kAmbient, lamp * kAmbient, lamp * kAmbient}, "right indicator off");
    // Wheels at the kind's wheelbase and scale, outside the body on both sides, no reflection.
    const float s = c.kind == 0 ? 1.05f : 1.5f;
    const float axle = (c.kind == 0 ? 4.6f : 6.2f) / 1.67f * 0.77f;
    const float out = 1.37f + 0.25f * s;  // the middle of the scaled tyre
    const Rgb front = {kAmbient * Byte(200), 0, 0}, rear = {0, kAmbient * Byte(200), 0};
    ExpectRgb(AtCar(0, axle + 0.2f * s, out), front, "front wheel, +z");
    ExpectRgb(AtCar(0, axle - 0.2f * s, -out), front, "front wheel, -z");
    ExpectRgb(AtCar(0, -axle + 0.2f * s, out), rear, "rear wheel, +z");
    ExpectRgb(AtCar(0, -axle - 0.2f * s, -out), rear, "rear wheel, -z");
    ExpectRgb(AtCar(0, axle + 0.7f * s, out), {0, 0, 0}, "ahead of the tyre");
    ExpectRgb(AtCar(0, axle, 1.37f + 0.7f * s), {0, 0, 0}, "outside the tyre");
    ExpectRgb(AtCar(1, 0, 0), {0, 0, 0}, "the car that is not in the race");
  }
}

TEST_F(CityCarDrawing, SteeringTurnsOnlyTheFrontWheelsAndTheNearPassDrawsOnlyTheGlass) {
  MakeModels();
  CityCarLook& look = g_cityCars[2].lookDraw;
  look.exists = 1;
  look.kind = 1;
  look.steering = 1.5707963f;  // a quarter turn to the left: the tyres point to -z
  PlaceCar(2, 0, 0, 0);
  DrawCityCars(ScenePass::Main);
  const float axle = 6.2f / 1.67f * 0.77f;
  const Rgb red = {kAmbient * Byte(200), 0, 0}, green = {0, kAmbient * Byte(200), 0};
  // The +z front tyre turned about its centre: off its straight place behind the axle, onto the
  // ground ahead of it and inward.
  ExpectRgb(AtCar(2, axle - 0.4f, 1.37f + 0.4f), {0, 0, 0}, "turned front wheel leaves its straight place");
  ExpectRgb(AtCar(2, axle + 0.5f, 1.37f - 0.4f), red, "turned front wheel lies ahead of its axle");
  ExpectRgb(AtCar(2, -axle - 0.4f, 1.37f + 0.4f), green, "rear wheel stays straight");
  SaveBackBuffer("steered");

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCityCars(ScenePass::Near);
  SaveBackBuffer("near");
  // Glass: a quarter of its albedo plus half the reflection; nothing else of the car.
  ExpectRgb(AtCar(2, 0, 0), {kAmbient * Byte(100), kAmbient * Byte(100), kAmbient * Byte(100) + 0.2f}, "glass");
  ExpectRgb(AtCar(2, -2.0f, 0), {0, 0, 0}, "no body in the near pass");
  ExpectRgb(AtCar(2, 2.7f, 0), {0, 0, 0}, "no lamps in the near pass");
}

TEST_F(CityCarDrawing, PassesLeaveTheStateTheSceneExpectsAndTheOverlayTouchesNothing) {
  MakeModels();
  g_cityCars[3].lookDraw.exists = 1;
  PlaceCar(3, 0, 0, 0);
  const std::array<int, 5> afterPass = {0, 1, 0, 0, 0};
  for (ScenePass pass : {ScenePass::Main, ScenePass::Near}) {
    g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
    DrawCityCars(pass);
    EXPECT_EQ(GlState(), afterPass) << static_cast<int>(pass);
  }

  // The overlay pass: a state of the caller's own stays as it is, and nothing is drawn.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g_shaderEntryPoints.glUseProgramObjectARB(g_lightProgram);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  const std::array<int, 5> before = GlState();
  DrawCityCars(ScenePass::Overlay);
  EXPECT_EQ(GlState(), before);
  glDisable(GL_TEXTURE_2D);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
  g_shaderEntryPoints.glUseProgramObjectARB(0);
  ExpectRgb(AtCar(3, -2.0f, 0), {0, 0, 0}, "overlay");

  // Cars whose models failed to load are passed over.
  for (int t = 0; t < kCityCarTypeCount; ++t) g_cityCarModels[t] = g_cityGlassModels[t] = g_cityOptikaModels[t] = nullptr;
  for (SbmModel*& w : g_cityWheelModels) w = nullptr;
  DrawCityCars(ScenePass::Main);
  DrawCityCars(ScenePass::Near);
  ExpectRgb(AtCar(3, -2.0f, 0), {0, 0, 0}, "no models");
}

// The four generated city cars in a row under one street light, in perspective: the picture to
// look at, and each car found where its matrix puts it.
class GeneratedCityCars : public CityCarDrawing {};

TEST_F(GeneratedCityCars, StandInTheirPlacesWithTheirLampsLit) {
  ASSERT_TRUE(std::filesystem::exists("base/city/3/car.sbm")) << "the build generates base/";
  LoadCityCars();
  g_lightLevels = LightLevels{0.4f, 1.25f};
  const float savedLight[4] = {g_lightPositions[0][0], g_lightPositions[0][1], g_lightPositions[0][2], 0};
  g_lightPositions[0][0] = 6;
  g_lightPositions[0][1] = 9;
  g_lightPositions[0][2] = -4;
  const GLuint savedGrey = g_reflectionTex;
  g_reflectionTex = Texture(40, 45, 60);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(50, static_cast<double>(width_) / height_, 0.5, 200);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  g_camEyeDraw = neV3::Make(17, 7, -15);
  g_camDirDraw = neV3::Make(-17, -6, 15);
  gluLookAt(17, 7, -15, 0, 1, 0, 0, 1, 0);
  // A dark road under the cars.
  glDisable(GL_TEXTURE_2D);
  glColor3f(0.12f, 0.12f, 0.14f);
  glBegin(GL_QUADS);
  glVertex3f(-30, -0.96f, 30);
  glVertex3f(30, -0.96f, 30);
  glVertex3f(30, -0.96f, -30);
  glVertex3f(-30, -0.96f, -30);
  glEnd();
  glColor3f(1, 1, 1);
  glEnable(GL_TEXTURE_2D);

  const float rowZ[4] = {-9, -3, 3, 9};
  for (int i = 0; i < kCityCarCount; ++i) {
    CityCarLook& look = g_cityCars[i].lookDraw;
    look.exists = 1;
    look.kind = i % 2;
    look.variant = i / 2;
    for (float& c : look.wheelCompression) c = 0.96f;
    for (int w = 0; w < 4; ++w) look.wheelSpin[w] = 30.0f * static_cast<float>(w);
    look.steering = i == 0 ? 0.4f : 0.0f;
    look.headlightLevel = 1.0f;
    look.leftIndicatorLevel = i == 1 ? 1.0f : 0.0f;
    look.rightIndicatorLevel = i == 2 ? 1.0f : 0.0f;
    PlaceCar(i, 0, rowZ[i], 0);
  }
  DrawCityCars(ScenePass::Main);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawCityCars(ScenePass::Near);
  glDisable(GL_BLEND);
  SaveBackBuffer();

  // Each car covers the point of its matrix (raised to mid-body); between the cars is road.
  GLdouble model[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  auto pixel = [&](float x, float y, float z) {
    GLdouble px = 0, py = 0, pz = 0;
    gluProject(x, y, z, model, projection, viewport, &px, &py, &pz);
    return gl_test::ProbeBackBuffer(static_cast<int>(px), static_cast<int>(py));
  };
  for (int i = 0; i < kCityCarCount; ++i) {
    const auto p = pixel(0, 1.2f, rowZ[i]);
    EXPECT_GT(std::max({p[0], p[1], p[2]}), 0.2f) << "car " << i;
  }
  const auto road = pixel(12, -0.96f, 0);
  EXPECT_LT(std::max({road[0], road[1], road[2]}), 0.15f) << "the road ahead of the cars";

  for (int t = 0; t < kCityCarTypeCount; ++t) {
    DeleteModel(g_cityCarModels[t]);
    DeleteModel(g_cityGlassModels[t]);
    DeleteModel(g_cityOptikaModels[t]);
  }
  for (SbmModel*& w : g_cityWheelModels) DeleteModel(w);
  for (int k = 0; k < 3; ++k) g_lightPositions[0][k] = savedLight[k];
  g_reflectionTex = savedGrey;
}

}  // namespace
