// The street objects in the race scene: sleeping ones where they stand when a visible cell lists
// them and a car is near, awake ones at their bodies' poses wherever they are.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/gl_entry_points.h"
#include "core/model_loaders.h"
#include "core/sbm_model.h"
#include "core/shader_uniforms.h"
#include "core/textures.h"
#include "race/race_snapshot.h"
#include "render/lighting.h"
#include "render/renderer_startup.h"
#include "render/shader_programs.h"
#include "render/street_object_drawing.h"
#include "support/gl_fixture.h"

namespace {

// A cube of side 2 x half around the body origin, faces outward.
void AddCube(SbmModel& m, float half) {
  m.groups.resize(1);
  const float s = half;
  const float faces[6][4][3] = {
      {{-s, -s, s}, {s, -s, s}, {s, s, s}, {-s, s, s}},      {{s, -s, -s}, {-s, -s, -s}, {-s, s, -s}, {s, s, -s}},
      {{s, -s, s}, {s, -s, -s}, {s, s, -s}, {s, s, s}},      {{-s, -s, -s}, {-s, -s, s}, {-s, s, s}, {-s, s, -s}},
      {{-s, s, s}, {s, s, s}, {s, s, -s}, {-s, s, -s}},      {{-s, -s, -s}, {s, -s, -s}, {s, -s, s}, {-s, -s, s}},
  };
  for (const auto& f : faces) {
    float n[3] = {};
    for (int k = 0; k < 3; ++k) n[k] = (f[0][k] + f[2][k]) / (2 * s);
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& tri : corners) {
      ModelTriangle t;
      for (int c = 0; c < 3; ++c) {
        const int q = tri[c];
        m.vertices.push_back({{f[q][0], f[q][1], f[q][2]}});
        t.vertexIndices[c] = static_cast<std::uint32_t>(m.vertices.size() - 1);
        for (int k = 0; k < 3; ++k) t.normals[c][k] = n[k];
        t.s[c] = st[q][0];
        t.t[c] = st[q][1];
      }
      m.triangles.push_back(t);
      m.groups[0].triangleIndices.push_back(static_cast<std::int32_t>(m.triangles.size() - 1));
    }
  }
  m.ComputeTangents();
}

GLuint SolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  const std::vector<std::uint8_t> texels = {r, g, b, r, g, b, r, g, b, r, g, b};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return name;
}

Matrix4 At(float x, float y, float z, float yaw = 0.0f) {
  neM3 r;
  r.RotateXYZ(neV3::Make(0, yaw, 0));
  Matrix4 m;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) m[4 * c + k] = r[c][k];
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

class StreetObjectDrawing : public GlTest {
 protected:
  StreetObjectDrawing() : GlTest(640, 360) {}
  void SetUp() override {
    GlTest::SetUp();
    ASSERT_TRUE(LoadMultitextureEntryPoints());
    ASSERT_TRUE(LinkShaderPrograms());
    saved47_ = g_tgaTextures[47].name;
    saved1_ = g_bmpTextures[1];
    g_quadCells.assign(kQuadCellCount, QuadCell{});
    poses_ = std::make_unique<StreetObjectPoses>();
    visible_ = std::make_unique<VisibleList>();
  }
  void TearDown() override {
    for (auto& kind : g_objectPartModels)
      for (SbmModel*& model : kind) DeleteModel(model);
    g_quadCells.clear();
    g_streetObjectCount = 0;
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    g_tgaTextures[47].name = saved47_;
    g_bmpTextures[1] = saved1_;
    g_shaderEntryPoints.glUseProgramObjectARB(0);
    GlTest::TearDown();
  }

  // The race camera at eye looking at centre, the Map program current as the main pass leaves it.
  void RaceView(const neV3& eye, const neV3& centre) {
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, static_cast<double>(width_) / height_, 0.5, 500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], centre[0], centre[1], centre[2], 0, 1, 0);
    g_camEyeDraw = eye;
    neV3 dir = centre - eye;
    dir.Normalize();
    g_camDirDraw = dir;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_shaderEntryPoints.glUseProgramObjectARB(g_mapProgram);
    SetLightingUniforms(ShaderId::Map);
    g_shaderEntryPoints.glUniform1fARB(g_mapUniforms.T0, 400.0f);
    g_shaderEntryPoints.glUniform1fARB(g_mapUniforms.T1, 420.0f);
  }

  // A placed object of one kind standing at (x, y, z) with its bodies at the rest offsets.
  StreetObject& PlaceObject(int n, int kind, int bodies, float x, float y, float z, const neV3* offsets = nullptr) {
    StreetObject& o = g_streetObjects[n];
    o.kind = kind;
    o.bodyCount = bodies;
    o.restPosition = neV3::Make(x, y, z);
    o.rotation.SetIdentity();
    for (int b = 0; b < bodies; ++b) o.bodyOffsets[b] = offsets ? offsets[b] : neV3::Make(0, 0, 0);
    g_streetObjectCount = std::max(g_streetObjectCount, n + 1);
    poses_->count = g_streetObjectCount;
    return o;
  }
  void Awake(int n, std::initializer_list<Matrix4> bodies) {
    const int slot = poses_->awakeCount++;
    poses_->awakeObjects[slot] = n;
    poses_->active[n] = 1;
    int b = 0;
    for (const Matrix4& m : bodies) poses_->awakeBodies[slot][b++] = m;
  }
  void CubeModels(int kind, int bodies, float half) {
    for (int b = 0; b < bodies; ++b) {
      auto* m = new SbmModel;
      AddCube(*m, half);
      g_objectPartModels[kind][b] = m;
    }
  }
  void Textures() {
    textures_.push_back(SolidTexture(230, 230, 230));
    textures_.push_back(SolidTexture(255, 255, 255));
    g_tgaTextures[47].name = textures_[0];
    g_bmpTextures[1] = textures_[1];
  }
  // Whether anything was drawn at the window pixel of a world point.
  bool DrawnAt(float x, float y, float z) {
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    EXPECT_TRUE(gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz));
    const auto px = gl_test::ProbeBackBuffer(static_cast<int>(wx), static_cast<int>(wy));
    return px[0] + px[1] + px[2] > 0.05f;
  }

  std::unique_ptr<StreetObjectPoses> poses_;
  std::unique_ptr<VisibleList> visible_;
  std::vector<GLuint> textures_;
  std::uint32_t saved47_ = 0, saved1_ = 0;
};

TEST_F(StreetObjectDrawing, SleepingObjectsNeedAVisibleCellAndANearCarAwakeOnesAreDrawnAtTheirBodies) {
  Textures();
  CubeModels(15, 1, 0.6f);
  CubeModels(12, 5, 0.5f);
  // Sleeping crates in a row along x = -8 .. 8 at y 3, by their distance and their cell.
  const struct {
    const char* what;
    float x;
    float distanceSq;
    int cell;
    bool drawn;
  } resting[] = {
      {"near, visible cell", -8, 100, 5, true},
      {"149.9 from the car", -4, 149.9f * 149.9f, 5, true},
      {"150 from the car", 0, 22500, 5, false},
      {"near, cell out of view", 4, 0, 6, false},
      {"near, second visible cell", 8, 0, 9, true},
  };
  int n = 0;
  for (const auto& r : resting) {
    PlaceObject(n, 15, 1, r.x, 3, 0);
    poses_->distanceSq[n] = r.distanceSq;
    g_quadCells[static_cast<std::size_t>(r.cell)].objectIndices.push_back(n);
    ++n;
  }
  // A kiosk whose base is far out of view and far from every car, in no visible cell: its five
  // pieces fly across the view, each on its own.
  const int kiosk = n++;
  StreetObject& k = PlaceObject(kiosk, 12, 5, 900, 0, 900);
  g_quadCells[5].objectIndices.push_back(kiosk);
  poses_->distanceSq[kiosk] = 1e6f;
  const float pieceX[5] = {-8, -4, 0, 4, 8};
  Awake(kiosk, {At(pieceX[0], -2, 0, 0.3f), At(pieceX[1], -2, 0, 1.0f), At(pieceX[2], -2, 0), At(pieceX[3], -2, 0, -0.7f),
                At(pieceX[4], -2, 0, 2.0f)});
  k.soundTimer = 1.0f;
  g_streetObjects[0].soundTimer = 1.0f;
  visible_->cells[0] = 5;
  visible_->cells[1] = 9;
  visible_->cells[2] = 4000;  // no such cell
  visible_->count = 3;

  RaceView(neV3::Make(0, 0.5f, 22), neV3::Make(0, 0.5f, 0));
  DrawStreetObjects(*visible_, *poses_, 2.0f);
  SaveBackBuffer();

  for (const auto& r : resting) EXPECT_EQ(DrawnAt(r.x, 3, 0.6f), r.drawn) << r.what;
  for (float x : pieceX) EXPECT_TRUE(DrawnAt(x, -2, 0)) << "kiosk piece at x " << x;
  EXPECT_FALSE(DrawnAt(-6, -2, 0)) << "between the pieces";
  // Only the awake object's impact-sound timer runs, by 0.01 per frame-factor unit.
  EXPECT_NEAR(k.soundTimer, 1.02f, 1e-6f);
  EXPECT_EQ(g_streetObjects[0].soundTimer, 1.0f);

  // What the drawing leaves bound.
  GLint unit = 0, texture = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0_ARB);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  EXPECT_EQ(static_cast<GLuint>(texture), textures_[0]);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE2_ARB);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  EXPECT_EQ(static_cast<GLuint>(texture), textures_[1]);
  g_multitextureEntryPoints.glActiveTextureARB(GL_TEXTURE0_ARB);
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(static_cast<GLhandleARB>(program), g_mapProgram);
}

TEST_F(StreetObjectDrawing, NoObjectsDrawNothing) {
  Textures();
  CubeModels(15, 1, 0.6f);
  visible_->cells[0] = 5;
  visible_->count = 1;
  RaceView(neV3::Make(0, 0.5f, 22), neV3::Make(0, 0.5f, 0));
  DrawStreetObjects(*visible_, *poses_, 1.0f);
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  pixels = gl_test::ReadBackBuffer(&w, &h);
  int lit = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0;
  EXPECT_EQ(lit, 0);
}

// The generated part models with their shared texture, a few standing and one knocked over, for
// a look at the screenshot.
TEST_F(StreetObjectDrawing, TheGeneratedObjectsStandOnTheirBasesAndTumbleApart) {
  LoadObjects();
  // Reading into the slot would delete the texture it holds, which TearDown puts back.
  g_tgaTextures[47].name = kNoTexture;
  ASSERT_TRUE(g_tgaTextures[47].ReadTga(TgaTexturePath(47).c_str(), 0)) << "the build generates base/";
  g_bmpTextures[1] = LoadBMPTexture(BmpTexturePath(1).c_str());
  ASSERT_NE(g_bmpTextures[1], 0u);
  textures_.push_back(g_tgaTextures[47].name);
  textures_.push_back(g_bmpTextures[1]);
  // A lamp over the row so the colours show; the light set goes back as it was afterwards.
  float lights[kLightCount][4];
  std::copy(&g_lightPositions[0][0], &g_lightPositions[0][0] + 4 * kLightCount, &lights[0][0]);
  const LightLevels levels = g_lightLevels;
  g_lightPositions[0][0] = 0;
  g_lightPositions[0][1] = 9;
  g_lightPositions[0][2] = 6;
  g_lightLevels.local = 1.25f;
  g_lightLevels.global = 0.4f;
  const int kinds[] = {1, 3, 8, 16, 17, 15};
  int n = 0;
  for (int kind : kinds) {
    const float x = -11.0f + 4.4f * static_cast<float>(n);
    neV3 offsets[kStreetObjectMaxBodies];
    const int bodies = g_objectPartFiles[kind];
    // The bodies' rest offsets as the physics world builds them.
    int b = 0;
    for (int part = 0; part < g_objectPartCounts[kind]; ++part)
      if (g_objectPartSpecs[kind][part].closesBody) offsets[b++] = g_objectPartSpecs[kind][part].bodyOffset;
    PlaceObject(n, kind, bodies, x, 0, 0, offsets);
    g_quadCells[5].objectIndices.push_back(n);
    ++n;
  }
  // A bus shelter knocked apart behind the row.
  const int shelter = n++;
  PlaceObject(shelter, 18, 4, 0, 0, -8);
  Awake(shelter, {At(-4, 1.65f, -9, 0.4f), At(2, 1.5f, -8, -0.3f), At(5, 1.2f, -7), At(0, 0.4f, -10, 0.2f)});
  visible_->cells[0] = 5;
  visible_->count = 1;

  RaceView(neV3::Make(0, 3.5f, 16), neV3::Make(0, 1.8f, -2));
  DrawStreetObjects(*visible_, *poses_, 1.0f);
  SaveBackBuffer();
  for (int i = 0; i < 6; ++i) {
    const StreetObject& o = g_streetObjects[i];
    EXPECT_TRUE(DrawnAt(o.restPosition[0] + o.bodyOffsets[0][0], o.restPosition[1] + o.bodyOffsets[0][1],
                        o.restPosition[2] + o.bodyOffsets[0][2]))
        << "kind " << o.kind;
  }
  g_tgaTextures[47].name = kNoTexture;
  std::copy(&lights[0][0], &lights[0][0] + 4 * kLightCount, &g_lightPositions[0][0]);
  g_lightLevels = levels;
}

}  // namespace
