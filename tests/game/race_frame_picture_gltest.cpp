// One fixed race frame of the generated city, drawn by the real race frame twice: once with the
// frame's savings switched off (g_raceFrameSavings), which draws every pass the long way and gives
// the reference picture, and once with them on. A quick race is loaded from a fixed random start,
// driven for a second and a half with the throttle held (so there is tyre smoke, skid marks and
// motion blur in the picture), then frozen: the frame factor is 0, so the camera, the particles
// and the smoke stand still while the two pictures are drawn. They must agree in every pixel
// within a small tolerance, at the default settings and at the most demanding ones; both pictures
// are saved for review.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data_files.h"
#include "core/frame_timing.h"
#include "core/gl_entry_points.h"
#include "core/hand_over.h"
#include "core/input_state.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "frontend/race_handover.h"
#include "game/race_frame.h"
#include "game/race_step.h"
#include "game/world_loader.h"
#include "net/lan.h"
#include "platform/platform.h"
#include "race/car.h"
#include "race/career.h"
#include "race/city_traffic.h"
#include "race/game_tables.h"
#include "race/physics_world.h"
#include "race/race_flow.h"
#include "race/race_snapshot.h"
#include "render/damage_smoke.h"
#include "render/particles.h"
#include "render/race_scene.h"
#include "render/renderer_startup.h"
#include "render/route_map.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kTrack = 7;
constexpr unsigned kRandomStart = 20240611u;
constexpr int kDrivenSteps = 150;  // 1.5 s of race at 10 ms a step
// Per channel, out of 255: the savings may round a blend differently, never more.
constexpr int kTolerance = 2;

std::atomic<std::uint32_t> g_fakeMilliseconds{1000};
std::uint32_t TenMillisecondsPerCall() { return g_fakeMilliseconds.fetch_add(10) + 10; }

// The particles run one sub-step per frame whatever the frame factor: the test keeps their state
// and puts it back before each picture.
template <class T>
std::vector<T> Kept(const std::unique_ptr<T[]>& from, int count) {
  return from ? std::vector<T>(from.get(), from.get() + std::max(count, 0)) : std::vector<T>{};
}
template <class T>
void PutBack(const std::vector<T>& from, std::unique_ptr<T[]>& to) {
  if (to) std::copy(from.begin(), from.end(), to.get());
}

struct EmitterState {
  Emitter* emitter;
  std::vector<std::uint8_t> active;
  std::vector<float> life, fade, x, y, z, vx, vy, vz, size, motionFactor;
};
struct ParticleState {
  std::vector<EmitterState> emitters;
  std::vector<neV3> startPosition, position, velocity, acceleration;
  std::vector<std::uint8_t> active;
  std::vector<float> life, age, alpha, size;
};

ParticleState KeepParticles() {
  ParticleState s;
  std::vector<Emitter*> all{&g_gateFire, &g_gateSmoke};
  for (Emitter& e : g_exhaustFire) all.push_back(&e);
  for (Emitter& e : g_exhaustSmoke) all.push_back(&e);
  for (Emitter& e : g_wheelDust) all.push_back(&e);
  for (Emitter* e : all) {
    const int n = e->count;
    s.emitters.push_back({e, Kept(e->active, n), Kept(e->life, n), Kept(e->fade, n), Kept(e->x, n), Kept(e->y, n),
                          Kept(e->z, n), Kept(e->vx, n), Kept(e->vy, n), Kept(e->vz, n), Kept(e->size, n),
                          Kept(e->motionFactor, n)});
  }
  const DamageSmoke& d = g_damageSmoke;
  const int n = d.count;
  s.startPosition = Kept(d.startPosition, n);
  s.position = Kept(d.position, n);
  s.velocity = Kept(d.velocity, n);
  s.acceleration = Kept(d.acceleration, n);
  s.active = Kept(d.active, n);
  s.life = Kept(d.life, n);
  s.age = Kept(d.age, n);
  s.alpha = Kept(d.alpha, n);
  s.size = Kept(d.size, n);
  return s;
}

void PutBackParticles(const ParticleState& s) {
  for (const EmitterState& k : s.emitters) {
    Emitter& e = *k.emitter;
    PutBack(k.active, e.active);
    PutBack(k.life, e.life);
    PutBack(k.fade, e.fade);
    PutBack(k.x, e.x);
    PutBack(k.y, e.y);
    PutBack(k.z, e.z);
    PutBack(k.vx, e.vx);
    PutBack(k.vy, e.vy);
    PutBack(k.vz, e.vz);
    PutBack(k.size, e.size);
    PutBack(k.motionFactor, e.motionFactor);
  }
  DamageSmoke& d = g_damageSmoke;
  PutBack(s.startPosition, d.startPosition);
  PutBack(s.position, d.position);
  PutBack(s.velocity, d.velocity);
  PutBack(s.acceleration, d.acceleration);
  PutBack(s.active, d.active);
  PutBack(s.life, d.life);
  PutBack(s.age, d.age);
  PutBack(s.alpha, d.alpha);
  PutBack(s.size, d.size);
}

struct PictureCase {
  const char* name;
  int antiAliasing, cityTraffic, carReflection, motionBlur, blurSmoke;
  float speedFactor;   // the motion-blur layer's strength; 0 lays none
  bool carsOutOfView;  // a rival and every city car put behind the camera
};

// Puts a car's transform this far behind the camera, where it is out of view.
void PutBehindCamera(Matrix4& m, float distance) {
  const neV3 back = V3Normalized(g_camDirSnap) * -distance;
  m.m[12] = g_camEyeSnap[0] + back[0];
  m.m[13] = g_camEyeSnap[1] + back[1];
  m.m[14] = g_camEyeSnap[2] + back[2];
}

class RaceFramePicture : public GlTest, public ::testing::WithParamInterface<PictureCase> {
 protected:
  RaceFramePicture() : GlTest(kWidth, kHeight) {}

  static void SetUpTestSuite() {
    if (!gl_test::OpenWindow(kWidth, kHeight)) return;
    g_settings.resolutionIndex = 0;
    g_settings.width = kWidth;
    g_settings.height = kHeight;
    g_settings.textureCompression = 0;
    g_settings.soundOn = 0;
    g_settings.musicOn = 0;
    g_blurTexWidth = 256;
    g_blurTexHeight = 192;
    LoadOptica();
  }
  static void TearDownTestSuite() {
    LoadGarage();
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    SetMillisecondClockForTest(nullptr);
    g_raceFrameSavings = true;
  }

  // The start-up and the first load at this case's settings, then the race driven and frozen.
  static void StartRace(const PictureCase& c) {
    g_settings.antiAliasing = c.antiAliasing;
    g_settings.cityTraffic = c.cityTraffic;
    g_settings.carReflection = c.carReflection;
    g_settings.motionBlur = c.motionBlur;
    g_settings.blurSmoke = c.blurSmoke;
    g_extraVehicleCount = 2 * c.cityTraffic;
    DeleteRenderTargetTextures();
    DeleteFramebuffers();
    ASSERT_TRUE(InitRenderer());
    std::srand(kRandomStart);
    if (g_bmpTextures[14] == 0) {
      LoadBmpTextures();
      LoadTgaTextures();
      InitGameTables();
      LoadFontWidths("base/font1.ini", 1);
      LoadFontWidths("base/font2.ini", 2);
    }
    RestorePlayerCar();
    LoadCar(0);
    LoadCityCars();
    LoadObjects();
    LoadWheelSupportModel();
    LoadGarageModels();
    g_netRole = NetRole::Offline;
    g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
    g_career.raceType = static_cast<std::int32_t>(RaceType::Circle);
    g_career.quickRaceTrack = kTrack;
    LoadWorld(kTrack);
    RenderRouteMap();
    g_introLoading = 0;
    StartLoadedRace();
    g_raceHeld = 0;  // past the countdown: the cars drive off the grid

    SetMillisecondClockForTest(TenMillisecondsPerCall);
    for (auto& key : g_keys) key = 0;
    g_keys[g_settings.keyBindings[static_cast<int>(KeyAction::Accel)]] = 1;
    MarkTimingGap();
    for (int step = 0; step < kDrivenSteps; ++step) {
      SimulateRaceStep();
      TakeRaceSnapshot();
    }
    for (auto& key : g_keys) key = 0;
    // Frozen: nothing that the frame moves by the frame factor moves between the two pictures.
    g_timeScale = 0.0f;
    g_timeScaleSnap = 0.0f;
    g_crashFlash = 0.0f;
    // A second and a half from the grid is not yet fast enough for motion blur: the frame is
    // drawn as at speed, so the blur layer is in the picture.
    g_cars[0].speedFactorSnap = c.speedFactor;
    if (c.carsOutOfView) {
      PutBehindCamera(g_carMatrixSim[kRaceCarCount - 1], 40.0f);
      for (Matrix4& m : g_trafficMatrixSim) PutBehindCamera(m, 60.0f);
    }
    particles_ = KeepParticles();
  }

  // Every layer texture of the frame filled with a loud colour, so that a picture that leans on
  // what the frame before left in one shows it.
  static void FillLayerTextures() {
    const FboEntryPoints& fbo = g_fboEntryPoints;
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, g_resolveFbo);
    fbo.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
    glClearColor(1.0f, 0.0f, 1.0f, 0.5f);
    for (GLuint texture : {g_mainPassTex, g_nearPassTex, g_smokeLayerTex, g_frameOutputTex, g_postTexA, g_postTexB,
                           g_postTexC}) {
      fbo.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    fbo.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  }

  // One race frame as the frame loop draws it, read from the back buffer before any swap.
  static std::vector<std::uint8_t> DrawFrame(bool savings) {
    g_raceFrameSavings = savings;
    FillLayerTextures();
    PutBackParticles(particles_);
    std::srand(kRandomStart);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    RenderRaceFrame();
    glEnable(GL_DEPTH_TEST);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba = gl_test::ReadBackBuffer(&w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    g_raceFrameSavings = true;
    return rgba;
  }

  static inline ParticleState particles_;

  static void Save(const std::string& name, const std::vector<std::uint8_t>& rgba) {
    gl_test::SaveScreenshot(std::string("RaceFramePicture_") + GetParam().name + "_" + name, kWidth, kHeight, rgba);
  }
};

// How far two pictures lie apart: the largest channel difference (alpha, which is not part of
// the picture, left out), how many channels differ at all and how many by more than the tolerance.
struct Difference {
  int worst = 0;
  std::size_t differing = 0, over = 0;
};
Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (i % 4 == 3) continue;
    const int by = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    d.worst = std::max(d.worst, by);
    d.differing += by > 0 ? 1 : 0;
    d.over += by > kTolerance ? 1 : 0;
  }
  return d;
}

TEST_P(RaceFramePicture, TheSavingsDrawTheSamePicture) {
  ASSERT_TRUE(std::filesystem::exists("base/world/models/qt.qt")) << "the build generates base/";
  StartRace(GetParam());
  ASSERT_FALSE(HasFatalFailure());

  DrawFrame(false);  // the first race frame of a run sees farther (far plane 15000); the rest at 500
  const std::vector<std::uint8_t> reference = DrawFrame(false);
  Save("reference", reference);
  // The frame is frozen: the long way twice gives the same picture, so any difference below is
  // the savings' own.
  const std::vector<std::uint8_t> again = DrawFrame(false);
  const Difference still = Compare(again, reference);
  Save("again", again);
  ASSERT_EQ(still.differing, 0u) << "the frozen frame still moves: " << still.differing << " channels, up to "
                                 << still.worst << "/255";
  const std::vector<std::uint8_t> saved = DrawFrame(true);
  Save("saved", saved);

  ASSERT_EQ(saved.size(), reference.size());
  const Difference d = Compare(saved, reference);
  EXPECT_EQ(d.over, 0u) << "channels more than " << kTolerance << "/255 apart; the largest difference is " << d.worst
                        << "/255";
  std::printf("%s: %zu of %zu channels differ, by at most %d/255\n", GetParam().name, d.differing,
              saved.size() / 4 * 3, d.worst);

  // The picture is a race in the city, not an empty frame.
  std::size_t lit = 0;
  for (std::size_t i = 0; i < reference.size(); i += 4) lit += reference[i] + reference[i + 1] + reference[i + 2] > 60;
  EXPECT_GT(lit, reference.size() / 4 / 4) << "a quarter of the picture or more is lit";
}

INSTANTIATE_TEST_SUITE_P(Settings, RaceFramePicture,
                         ::testing::Values(PictureCase{"defaults", 0, 1, 2, 1, 1, 0.6f, false},
                                           PictureCase{"demanding", 8, 2, 2, 1, 1, 0.6f, false},
                                           PictureCase{"standing_cars_out_of_view", 0, 2, 2, 1, 1, 0.0f, true}),
                         [](const ::testing::TestParamInfo<PictureCase>& param) { return param.param.name; });

}  // namespace
