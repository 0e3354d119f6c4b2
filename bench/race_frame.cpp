// Frame times of a race on the software renderer: the real program under a private X server at
// 1024 x 768, a quick race on a generated track started without the menus, with the accelerator
// held, and a fixed number of race frames timed after a warm-up. Runs once at the default
// settings and once at the most demanding ones (anti-aliasing 8, which the start-up clamps to what
// the driver offers, full city traffic, full car reflection, motion blur and blur smoke). Prints
// the median, 95th and 99th percentile frame time and the frame rate of each. Target on the
// reference machine: median at most 40 ms at the defaults. Run from the repository root:
//
//   bench_race_frame [--game=PATH] [--track=N] [--frames=N] [--warmup=N] [google-benchmark options]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/save_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_game;
int g_track = 7;
int g_frames = 300;
int g_warmup = 60;
std::string g_display;  // ":N" of the private X server

struct Figures {
  double medianMs = 0, p95Ms = 0, p99Ms = 0, fps = 0;
  std::size_t frames = 0;
};

// Nearest rank: the smallest value with at least that share of the values at or below it.
double Percentile(const std::vector<double>& sorted, double share) {
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

Figures Summarise(std::vector<double> ms) {
  Figures f;
  f.frames = ms.size();
  if (ms.empty()) return f;
  double total = 0;
  for (double v : ms) total += v;
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  f.medianMs = n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
  f.p95Ms = Percentile(ms, 0.95);
  f.p99Ms = Percentile(ms, 0.99);
  f.fps = total > 0 ? 1000.0 * static_cast<double>(n) / total : 0;
  return f;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* output) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) {
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process up to the deadline, then kills it. True when it ended by itself with 0.
bool WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

// A private X server of exactly the race size, so the full-screen window is 1024 x 768; its
// display goes to g_display.
pid_t StartXServer() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const std::string fd = std::to_string(pipeFds[1]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  const pid_t pid = Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, env,
                          "/dev/null");
  close(pipeFds[1]);
  char buffer[32] = {};
  std::size_t got = 0;
  while (got < sizeof buffer - 1) {
    const ssize_t r = read(pipeFds[0], buffer + got, sizeof buffer - 1 - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
    if (std::memchr(buffer, '\n', got)) break;
  }
  close(pipeFds[0]);
  const int number = std::atoi(buffer);
  if (pid < 0 || got == 0) return -1;
  g_display = ":" + std::to_string(number);
  return pid;
}

// One run of the game with these settings: the frame times after the warm-up, or none.
std::vector<double> RunRace(const Settings& settings, const char* label) {
  const fs::path work = fs::temp_directory_path() / ("race_frame_bench_" + std::to_string(getpid()));
  fs::remove_all(work);
  const fs::path home = work / "home", bin = work / "bin", saves = home / "Documents" / "KestrelDuneMotorworks";
  fs::create_directories(saves);
  fs::create_directories(bin);
  {
    const MenuFileBytes bytes = EncodeMenuSettings(settings);
    std::ofstream(saves / "menu.inf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    // The statistics page the game opens at exit goes nowhere.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  }
  const fs::path times = work / "frame_times.txt";
  std::vector<std::string> env;
  const auto replaced = [](const std::string& entry) {
    for (const char* name : {"HOME=", "DISPLAY=", "PATH=", "XDG_DOCUMENTS_DIR=", "MARROWGATE_"})
      if (entry.rfind(name, 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) env.emplace_back(*e);
  const char* path = std::getenv("PATH");
  env.insert(env.end(), {"HOME=" + home.string(), "DISPLAY=" + g_display,
                         "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"), "LIBGL_ALWAYS_SOFTWARE=1",
                         "GALLIUM_DRIVER=llvmpipe", "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null",
                         "MARROWGATE_NO_MESSAGE_BOXES=1", "MARROWGATE_QUICK_RACE=" + std::to_string(g_track),
                         "MARROWGATE_QUICK_RACE_FRAMES=" + std::to_string(g_warmup + g_frames),
                         "MARROWGATE_QUICK_RACE_TIMES=" + times.string()});
  const fs::path log = work / "game.log";
  const pid_t game = Spawn({g_game}, env, log.c_str());
  // Hold the accelerator once the window is there, so the player's car drives the race too.
  const pid_t keys = Spawn({"xdotool", "search", "--sync", "--name", "Marrowgate Nightrun", "windowfocus", "--sync",
                            "%1", "keydown", "Up"},
                           env, "/dev/null");
  const bool ended = game > 0 && WaitFor(game, std::chrono::seconds(120 + (g_warmup + g_frames)));
  if (keys > 0) WaitFor(keys, std::chrono::seconds(5));
  std::vector<double> ms;
  std::ifstream in(times);
  for (double v; in >> v;) ms.push_back(v);
  if (!ended || ms.size() < static_cast<std::size_t>(g_warmup + g_frames)) {
    std::ifstream text(log);
    std::fprintf(stderr, "%s: the game did not run %d race frames (got %zu); its output:\n%s\n", label,
                 g_warmup + g_frames, ms.size(), std::string(std::istreambuf_iterator<char>(text), {}).c_str());
    ms.clear();
  } else {
    ms.erase(ms.begin(), ms.begin() + g_warmup);
  }
  fs::remove_all(work);
  return ms;
}

void Report(benchmark::State& state, const Settings& settings, const char* label) {
  for (auto _ : state) {
    const Figures f = Summarise(RunRace(settings, label));
    if (f.frames == 0) {
      state.SkipWithError("the race did not run");
      return;
    }
    state.SetIterationTime(f.medianMs / 1000.0);
    state.counters["median_ms"] = f.medianMs;
    state.counters["p95_ms"] = f.p95Ms;
    state.counters["p99_ms"] = f.p99Ms;
    state.counters["fps"] = f.fps;
    std::printf("%-10s %zu frames at 1024x768: median %.2f ms, 95th %.2f ms, 99th %.2f ms, %.1f frames/s\n", label,
                f.frames, f.medianMs, f.p95Ms, f.p99Ms, f.fps);
    std::fflush(stdout);
  }
}

void BM_RaceFrameDefaults(benchmark::State& state) {
  Settings s;
  s.resolutionIndex = 0;
  s.soundOn = 0;
  s.musicOn = 0;
  Report(state, s, "defaults");
}
BENCHMARK(BM_RaceFrameDefaults)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RaceFrameDemanding(benchmark::State& state) {
  Settings s;
  s.resolutionIndex = 0;
  s.soundOn = 0;
  s.musicOn = 0;
  s.antiAliasing = 8;
  s.cityTraffic = 2;
  s.carReflection = 2;
  s.motionBlur = 1;
  s.blurSmoke = 1;
  Report(state, s, "demanding");
}
BENCHMARK(BM_RaceFrameDemanding)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_game = (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "marrowgate-nightrun").string();
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--game=", 7) == 0) g_game = a + 7;
    if (std::strncmp(a, "--track=", 8) == 0) g_track = std::clamp(std::atoi(a + 8), 1, 15);
    if (std::strncmp(a, "--frames=", 9) == 0) g_frames = std::clamp(std::atoi(a + 9), 10, 100000);
    if (std::strncmp(a, "--warmup=", 9) == 0) g_warmup = std::clamp(std::atoi(a + 9), 0, 100000);
  }
  benchmark::Initialize(&argc, argv);
  if (!fs::exists("base/world/models/qt.qt") || !fs::exists(g_game)) {
    std::fprintf(stderr, "Needs the built game (%s) and the generated base/: run it from the repository root.\n",
                 g_game.c_str());
    return 1;
  }
  const pid_t xserver = StartXServer();
  if (xserver < 0) {
    std::fprintf(stderr, "Could not start Xvfb.\n");
    return 1;
  }
  std::printf("track %d, %d frames after %d of warm-up, X server %s\n", g_track, g_frames, g_warmup, g_display.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kill(xserver, SIGTERM);
  waitpid(xserver, nullptr, 0);
  return 0;
}
