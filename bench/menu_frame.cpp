// Menu frame times on the software renderer at 1024 x 768: the main menu over the showroom as the
// program's frame loop draws it (RenderFrame, then the buffer swap, timed from swap to swap),
// after the first load's textures, car and garage, with the default settings. Beside the median
// and the 95th percentile it prints two figures measured in the same run: one full-screen
// textured pass at the same size (a reference for this machine) and the showroom scene alone
// (RenderGarageScene finished with glFinish). Target on the reference machine: median at most
// 25 ms. Run from the repository root under an X server of at least 1024 x 768:
//
//   bench_menu_frame [--frames=N] [--warmup=N] [google-benchmark options]
#include <benchmark/benchmark.h>

#include <time.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/hand_over.h"
#include "core/model_loaders.h"
#include "core/save_files.h"
#include "core/screen_words.h"
#include "core/textures.h"
#include "game/frame_loop.h"
#include "game/quick_race.h"
#include "game/world_loader.h"
#include "platform/platform.h"
#include "race/game_tables.h"
#include "render/flat_quads.h"
#include "render/garage_scene.h"
#include "render/renderer_startup.h"
#include "render/viewport.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
int g_frames = 300;
int g_warmup = 120;

double Milliseconds(std::uint64_t from, std::uint64_t to) { return static_cast<double>(to - from) / 1e6; }

// Processor time of the whole process (the renderer's threads included), in milliseconds: on a
// shared machine it varies less with the load than the wall clock.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void DrainMessages() {
  WindowMessage message;
  while (PlatformPeekMessage(&message)) {}
}

// Menu frames as the message loop runs them, timed from one swap to the next.
std::vector<double> MenuFrameTimes(int count) {
  std::vector<double> ms;
  std::uint64_t last = PlatformNanoseconds();
  for (int i = 0; i < count; ++i) {
    DrainMessages();
    RenderFrame();
    PlatformSwapBuffers();
    const std::uint64_t now = PlatformNanoseconds();
    ms.push_back(Milliseconds(last, now));
    last = now;
  }
  return ms;
}

// One full-screen pass of a rectangle texture into the back buffer, finished.
std::vector<double> TexturedPassTimes(int count) {
  std::vector<double> ms;
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glFinish();
  for (int i = 0; i < count; ++i) {
    const std::uint64_t start = PlatformNanoseconds();
    DrawLayoutRectangleTexture(g_frameOutputTex, kWidth, kHeight);
    glFinish();
    ms.push_back(Milliseconds(start, PlatformNanoseconds()));
  }
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  ResizeViewport(kWidth, kHeight);
  return ms;
}

// The showroom scene alone, finished.
std::vector<double> GarageSceneTimes(int count) {
  std::vector<double> ms;
  glFinish();
  for (int i = 0; i < count; ++i) {
    const std::uint64_t start = PlatformNanoseconds();
    ResizeViewport(kWidth, kHeight);
    RenderGarageScene();
    glFinish();
    ms.push_back(Milliseconds(start, PlatformNanoseconds()));
  }
  return ms;
}

void BM_MenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    MenuFrameTimes(g_warmup);
    const double cpuStart = ProcessCpuMs();
    const FrameTimeFigures frame = SummariseFrameTimes(MenuFrameTimes(g_frames));
    const double cpuPerFrame = (ProcessCpuMs() - cpuStart) / g_frames;
    double cpu = ProcessCpuMs();
    const FrameTimeFigures pass = SummariseFrameTimes(TexturedPassTimes(100));
    const double cpuPerPass = (ProcessCpuMs() - cpu) / 100;
    cpu = ProcessCpuMs();
    const FrameTimeFigures scene = SummariseFrameTimes(GarageSceneTimes(100));
    const double cpuPerScene = (ProcessCpuMs() - cpu) / 100;
    state.SetIterationTime(frame.medianMs / 1000.0);
    state.counters["median_ms"] = frame.medianMs;
    state.counters["p95_ms"] = frame.p95Ms;
    state.counters["pass_ms"] = pass.medianMs;
    state.counters["scene_ms"] = scene.medianMs;
    state.counters["cpu_ms"] = cpuPerFrame;
    std::printf("main menu, %d frames at %dx%d: median %.2f ms, 95th %.2f ms; processor time %.1f ms a frame\n",
                g_frames, kWidth, kHeight, frame.medianMs, frame.p95Ms, cpuPerFrame);
    std::printf("reference, one full-screen textured pass: median %.2f ms, processor time %.1f ms; the frame costs %.1f of"
                " them in time, %.1f in processor time\n",
                pass.medianMs, cpuPerPass, pass.medianMs > 0 ? frame.medianMs / pass.medianMs : 0.0,
                cpuPerPass > 0 ? cpuPerFrame / cpuPerPass : 0.0);
    std::printf("showroom scene alone: median %.2f ms, 95th %.2f ms, processor time %.1f ms\n", scene.medianMs,
                scene.p95Ms, cpuPerScene);
    std::fflush(stdout);
  }
}
BENCHMARK(BM_MenuFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

bool OpenWindow() {
  if (!PlatformStartVideo() || !PlatformCreateMainWindow("menu frame", kWidth, kHeight, false) ||
      !PlatformCreateMainContext() || !PlatformCreateLoadWindow() || !PlatformCreateLoadContext() ||
      !PlatformMakeMainContextCurrent())
    return false;
  PlatformShowMainWindow();
  for (int attempt = 0; attempt < 200; ++attempt) {
    int w = 0, h = 0;
    PlatformDrawableSize(&w, &h);
    if (w == kWidth && h == kHeight) return true;
    DrainMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// What the worker's first load makes, on the loading context as there.
void FirstLoad() {
  PlatformMakeLoadContextCurrent(true);
  LoadBmpTextures();
  LoadTgaTextures();
  InitGameTables();
  RestorePlayerCar();
  LoadCar(0);
  LoadWheelSupportModel();
  LoadGarageModels();
  glFinish();
  PlatformMakeLoadContextCurrent(false);
  PlatformMakeMainContextCurrent();
  g_introLoading = 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) g_frames = std::clamp(std::atoi(argv[i] + 9), 10, 100000);
    if (std::strncmp(argv[i], "--warmup=", 9) == 0) g_warmup = std::clamp(std::atoi(argv[i] + 9), 0, 100000);
  }
  benchmark::Initialize(&argc, argv);
  if (!std::filesystem::exists("base/garage/garage.sbm")) {
    std::fprintf(stderr, "No generated garage in base/: run the build first, from the repository root.\n");
    return 1;
  }
  setenv("MARROWGATE_NO_MESSAGE_BOXES", "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  g_settings.resolutionIndex = 0;
  g_settings.width = kWidth;
  g_settings.height = kHeight;
  g_settings.antiAliasing = 0;
  g_settings.textureCompression = 0;
  g_settings.soundOn = 0;
  g_settings.musicOn = 0;
  if (!OpenWindow()) {
    std::fprintf(stderr, "No GL window of %d x %d: the benchmark needs an X server (DISPLAY).\n", kWidth, kHeight);
    return 1;
  }
  ResizeViewport(kWidth, kHeight);
  if (!InitRenderer()) {
    std::fprintf(stderr, "The renderer did not start.\n");
    return 1;
  }
  FirstLoad();
  std::printf("%s, %d menu frames after %d of warm-up\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              g_frames, g_warmup);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PlatformDestroyMainWindow();
  PlatformStopVideo();
  return 0;
}
