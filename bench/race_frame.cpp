// Frame times of a race on the software renderer: the real program under a private X server at
// 1024 x 768, a quick race on a generated track started without the menus, with the accelerator
// held, and a fixed number of race frames timed after a warm-up. Runs at the default settings
// and at the most demanding ones (anti-aliasing 8, which the start-up clamps to what the driver
// offers, full city traffic, full car reflection, motion blur and blur smoke).
//
// Absolute times on a shared machine say little, so the program also measures, between its race
// frames in the same run, one full-screen textured pass at the race size through a trivial
// program, and every figure is given in those passes as well: "frame = N full-screen passes".
// Each setting is timed in --runs runs, each printing its ratio line, then a summary line with
// the spread; then one more run with every pass of the frame timed on its own (each pass waits
// for the GL to finish, so that run is slower) prints the per-pass table: each pass's mean time,
// its share of the profiled frame, its cost in full-screen passes and the drawing thread's own
// processor time in it (the GL calls, vertex shading and triangle setup, which the rasterizer's
// threads cannot share). Targets at the defaults:
// median at most 20 full-screen passes, 95th percentile at most 30. Run from the repository root:
//
//   bench_race_frame [--game=PATH] [--track=N] [--frames=N] [--warmup=N] [--runs=N]
//                    [--profile-frames=N] [--threads=N] [--no-savings] [google-benchmark options]
//
// --no-savings runs the frame without its savings (every pass drawn the long way), the figures
// to compare with.
// --threads sets LP_NUM_THREADS, the software renderer's thread count (0: its own choice, all
// cores), for steadier figures on a loaded machine.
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
#include <sstream>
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
int g_runs = 3;
int g_profileFrames = 150;
int g_threads = 0;
bool g_savings = true;  // off: the frame draws every pass the long way, as a reference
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

// The profile file's columns of the drawing thread's own processor time are named by this and the
// pass; the game writes them after the passes' columns.
constexpr const char* kProfileCpuPrefix = "cpu: ";

// What one run of the game gave: the race frames after the warm-up, the yardstick passes, and
// in a profiled run the pass names and one row per frame (its time, then each pass's).
struct RunOutput {
  std::vector<double> frameMs;
  std::vector<double> passMs;
  std::vector<std::string> sectionNames;
  std::vector<std::vector<double>> profileRows;
};

std::vector<double> ReadValues(const fs::path& file) {
  std::vector<double> values;
  std::ifstream in(file);
  for (double v; in >> v;) values.push_back(v);
  return values;
}

void ReadProfile(const fs::path& file, int warmup, RunOutput& out) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return;
  std::stringstream header(line);
  std::string name;
  std::getline(header, name, '\t');  // "frame"
  while (std::getline(header, name, '\t')) out.sectionNames.push_back(name);
  for (int row = 0; std::getline(in, line); ++row) {
    if (row < warmup) continue;
    std::stringstream values(line);
    std::vector<double> r;
    for (double v; values >> v;) r.push_back(v);
    if (r.size() == out.sectionNames.size() + 1) out.profileRows.push_back(std::move(r));
  }
}

// One run of the game with these settings. Timed runs keep the frame times; profiled runs time
// every pass. Empty frame times when the race did not run its frames.
RunOutput RunRace(const Settings& settings, const char* label, bool profiled) {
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
  const int frames = profiled ? g_profileFrames : g_frames;
  const fs::path times = work / "frame_times.txt", passes = work / "pass_times.txt", profile = work / "profile.txt";
  std::vector<std::string> env;
  const auto replaced = [](const std::string& entry) {
    for (const char* name : {"HOME=", "DISPLAY=", "PATH=", "XDG_DOCUMENTS_DIR=", "MARROWGATE_", "LP_NUM_THREADS="})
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
                         "MARROWGATE_QUICK_RACE_FRAMES=" + std::to_string(g_warmup + frames),
                         "MARROWGATE_QUICK_RACE_TIMES=" + times.string(),
                         "MARROWGATE_QUICK_RACE_REFERENCE=" + passes.string()});
  if (profiled) env.push_back("MARROWGATE_QUICK_RACE_PROFILE=" + profile.string());
  if (g_threads > 0) env.push_back("LP_NUM_THREADS=" + std::to_string(g_threads));
  if (!g_savings) env.push_back("MARROWGATE_QUICK_RACE_SAVINGS=0");
  const fs::path log = work / "game.log";
  const pid_t game = Spawn({g_game}, env, log.c_str());
  // Hold the accelerator once the window is there, so the player's car drives the race too.
  const pid_t keys = Spawn({"xdotool", "search", "--sync", "--name", "Marrowgate Nightrun", "windowfocus", "--sync",
                            "%1", "keydown", "Up"},
                           env, "/dev/null");
  const bool ended = game > 0 && WaitFor(game, std::chrono::seconds(120 + 2 * (g_warmup + frames)));
  if (keys > 0) WaitFor(keys, std::chrono::seconds(5));
  RunOutput out;
  out.frameMs = ReadValues(times);
  out.passMs = ReadValues(passes);
  if (profiled) ReadProfile(profile, g_warmup, out);
  if (!ended || out.frameMs.size() < static_cast<std::size_t>(g_warmup + frames) || out.passMs.empty()) {
    std::ifstream text(log);
    std::fprintf(stderr, "%s: the game did not run %d race frames (got %zu); its output:\n%s\n", label,
                 g_warmup + frames, out.frameMs.size(), std::string(std::istreambuf_iterator<char>(text), {}).c_str());
    out.frameMs.clear();
  } else {
    out.frameMs.erase(out.frameMs.begin(), out.frameMs.begin() + g_warmup);
  }
  fs::remove_all(work);
  return out;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The per-pass table of a profiled run: mean milliseconds, share of the mean profiled frame, and
// full-screen passes; the time no pass accounts for (the buffer swap, the wait for the race step,
// the menus' frame code) is its own row.
void PrintProfile(const RunOutput& run, const char* label) {
  const std::size_t n = run.profileRows.size();
  if (n == 0 || run.passMs.empty()) {
    std::printf("%s: no profiled frames\n", label);
    return;
  }
  const double pass = Median(run.passMs);
  std::vector<double> mean(run.sectionNames.size() + 1, 0.0);
  for (const std::vector<double>& row : run.profileRows)
    for (std::size_t i = 0; i < row.size(); ++i) mean[i] += row[i] / static_cast<double>(n);
  // The drawing thread's processor time of a pass, where the game wrote it (-1: not written).
  const auto cpuOf = [&](const std::string& name) {
    for (std::size_t i = 0; i < run.sectionNames.size(); ++i)
      if (run.sectionNames[i] == kProfileCpuPrefix + name) return mean[i + 1];
    return -1.0;
  };
  const auto isCpu = [](const std::string& name) { return name.rfind(kProfileCpuPrefix, 0) == 0; };
  const double frame = mean[0];
  double passes = 0.0, cpu = 0.0;
  for (std::size_t i = 0; i < run.sectionNames.size(); ++i)
    (isCpu(run.sectionNames[i]) ? cpu : passes) += mean[i + 1];
  std::printf("%s, per pass: %zu profiled frames, mean %.2f ms; one full-screen pass %.3f ms (median of %zu)\n",
              label, n, frame, pass, run.passMs.size());
  std::printf("  %-36s %9s %8s %9s %12s\n", "pass", "ms", "share", "passes", "drawing cpu");
  const auto row = [&](const std::string& name, double ms, double cpuMs) {
    std::printf("  %-36s %9.3f %7.1f%% %9.2f", name.c_str(), ms, frame > 0 ? 100.0 * ms / frame : 0.0,
                pass > 0 ? ms / pass : 0.0);
    if (cpuMs >= 0.0) std::printf(" %12.3f", cpuMs);
    std::printf("\n");
  };
  for (std::size_t i = 0; i < run.sectionNames.size(); ++i)
    if (!isCpu(run.sectionNames[i]) && mean[i + 1] >= 0.0005)
      row(run.sectionNames[i], mean[i + 1], cpuOf(run.sectionNames[i]));
  row("swap, wait for the step, the rest", frame - passes, -1.0);
  row("whole profiled frame", frame, cpu);
  std::fflush(stdout);
}

// The frame in full-screen passes of the same run: the median and the 95th percentile.
struct Ratio {
  double median = 0, p95 = 0;
};

void Report(benchmark::State& state, const Settings& settings, const char* label) {
  for (auto _ : state) {
    std::vector<Ratio> ratios;
    std::vector<double> medians;
    for (int run = 1; run <= g_runs; ++run) {
      const RunOutput out = RunRace(settings, label, false);
      const Figures f = Summarise(out.frameMs);
      if (f.frames == 0) {
        state.SkipWithError("the race did not run");
        return;
      }
      const double pass = Median(out.passMs);
      const Ratio r{f.medianMs / pass, f.p95Ms / pass};
      ratios.push_back(r);
      medians.push_back(f.medianMs);
      std::printf("%-10s run %d, %zu frames at 1024x768: median %.2f ms, 95th %.2f ms, 99th %.2f ms, %.1f frames/s; "
                  "one full-screen pass %.3f ms (median of %zu)\n",
                  label, run, f.frames, f.medianMs, f.p95Ms, f.p99Ms, f.fps, pass, out.passMs.size());
      std::printf("%-10s run %d: frame = %.1f full-screen passes (median), %.1f (95th percentile)\n", label, run,
                  r.median, r.p95);
      std::fflush(stdout);
    }
    const auto spread = [&](double Ratio::*field, double* low, double* high) {
      std::vector<double> v;
      for (const Ratio& r : ratios) v.push_back(r.*field);
      *low = *std::min_element(v.begin(), v.end());
      *high = *std::max_element(v.begin(), v.end());
      return Median(v);
    };
    double mLow = 0, mHigh = 0, pLow = 0, pHigh = 0;
    const double m = spread(&Ratio::median, &mLow, &mHigh), p = spread(&Ratio::p95, &pLow, &pHigh);
    std::printf("%-10s frame = %.1f full-screen passes (median; %d runs %.1f .. %.1f), 95th percentile %.1f "
                "(%.1f .. %.1f)\n",
                label, m, g_runs, mLow, mHigh, p, pLow, pHigh);
    std::fflush(stdout);
    state.SetIterationTime(Median(medians) / 1000.0);
    state.counters["median_passes"] = m;
    state.counters["p95_passes"] = p;

    const RunOutput profiled = RunRace(settings, label, true);
    PrintProfile(profiled, label);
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
    if (std::strncmp(a, "--runs=", 7) == 0) g_runs = std::clamp(std::atoi(a + 7), 1, 100);
    if (std::strncmp(a, "--profile-frames=", 17) == 0) g_profileFrames = std::clamp(std::atoi(a + 17), 10, 100000);
    if (std::strncmp(a, "--threads=", 10) == 0) g_threads = std::clamp(std::atoi(a + 10), 0, 256);
    if (std::strcmp(a, "--no-savings") == 0) g_savings = false;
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
  std::printf("track %d, %d frames after %d of warm-up (%d profiled), %d runs, renderer threads %s, savings %s, "
              "X server %s\n",
              g_track, g_frames, g_warmup, g_profileFrames, g_runs,
              g_threads > 0 ? std::to_string(g_threads).c_str() : "all cores", g_savings ? "on" : "off",
              g_display.c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kill(xserver, SIGTERM);
  waitpid(xserver, nullptr, 0);
  return 0;
}
