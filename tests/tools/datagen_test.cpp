// The data generator: same bytes on every run, every expected file made and accepted by the
// checks (which read them back the way the game does), and the checks themselves catch the faults
// they exist for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/wav_file.h"
#include "tools/checks.h"
#include "tools/generator.h"

namespace {

namespace fs = std::filesystem;

// One full generation, shared by the tests of this file.
const std::vector<JobResult>& Generated() {
  static const std::vector<JobResult> results = RunJobs(AllJobs(), 0);
  return results;
}

struct TempFolder {
  fs::path path;
  TempFolder() {
    path = fs::temp_directory_path() / ("datagen-test-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(DataGenerator, TwoRunsGiveTheSameBytesWhateverTheThreadCount) {
  const std::vector<JobResult> again = RunJobs(AllJobs(), 3);
  EXPECT_EQ(Manifest(Generated()), Manifest(again));
}

TEST(DataGenerator, MakesEveryExpectedFileOnceAndNoJobFails) {
  std::multiset<std::string> made;
  for (const JobResult& r : Generated()) {
    EXPECT_TRUE(r.errors.empty());
    for (const GeneratedFile& f : r.files) {
      made.insert(f.path);
      EXPECT_FALSE(f.bytes.empty()) << f.path;
    }
  }
  for (const std::string& expected : ExpectedFiles()) EXPECT_EQ(made.count(expected), 1u) << expected;
}

TEST(DataGenerator, WrittenFolderPassesEveryCheck) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteResults(folder.path.string(), Generated(), &error)) << error;
  const std::vector<std::string> problems = CheckDataFolder(folder.path.string());
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // Writing again leaves identical files untouched.
  const auto stamp = fs::last_write_time(folder.path / "sound" / "en0.wav");
  ASSERT_TRUE(WriteResults(folder.path.string(), Generated(), &error));
  EXPECT_EQ(stamp, fs::last_write_time(folder.path / "sound" / "en0.wav"));
}

// Each broken file must be reported by the checks: the faults that make the game silent, blank
// or clicking.
TEST(DataGeneratorChecks, ReportBrokenFiles) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteResults(folder.path.string(), Generated(), &error)) << error;
  const fs::path base = folder.path;
  auto write = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(base / path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  WavSound silent;
  silent.samples.assign(2000, 0);
  write("sound/gear.wav", EncodeWav(silent));                    // silence
  WavSound seam;
  for (int i = 0; i < 4000; ++i) seam.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.0123)));
  write("sound/wind.wav", EncodeWav(seam));                      // a loop that clicks
  WavSound stereo = seam;
  stereo.channels = 2;
  write("sound/point.wav", EncodeWav(stereo));                   // a positioned sound in stereo
  std::vector<std::uint8_t> flat = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
  flat.resize(18 + 64 * 64 * 4, 200);
  write("textures/tex05.tga", flat);                             // a flat colour
  std::vector<std::uint8_t> rle = flat;
  rle[2] = 10;
  write("textures/tex02.tga", rle);                              // run-length encoded
  std::vector<std::uint8_t> shine;
  {
    std::ifstream f(base / "textures/tex42.tga", std::ios::binary);
    shine.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  shine[18 + 3] = 254;
  write("textures/tex42.tga", shine);                            // the shine must be opaque
  fs::remove(base / "textures/tex17.bmp");                       // one BMP missing empties the table
  write("font1.ini", std::vector<std::uint8_t>{'0', '.', '5', '\n'});  // too few numbers

  const std::vector<std::string> problems = CheckDataFolder(base.string());
  for (const char* expected : {"sound/gear.wav", "sound/wind.wav", "sound/point.wav", "textures/tex05.tga",
                               "textures/tex02.tga", "textures/tex42.tga", "textures/tex17.bmp", "font1.ini"}) {
    const bool found = std::any_of(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.rfind(expected, 0) == 0; });
    EXPECT_TRUE(found) << expected << " not reported";
  }
  // Nothing else is reported.
  EXPECT_EQ(problems.size(), 8u);
}

}  // namespace
