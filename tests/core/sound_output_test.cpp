// What a player hears: OpenAL Soft's wave output writes the mix to a file, which the test reads.
// OpenAL Soft picks its output once per process, so the sound is played in a child process (this
// same program, started again with the wave output selected).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/sound_bank.h"
#include "sound_test_support.h"

extern char** environ;

namespace {

using namespace sound_test;

constexpr const char* kChildVariable = "MG_SOUND_TEST_WAVE_CHILD";
constexpr const char* kTonesVariable = "MG_SOUND_TEST_TONES";
constexpr int kPlayMilliseconds = 600;
constexpr int kSilentMilliseconds = 600;
constexpr int kMostTones = 8;

// The child: `count` looping tones play together, each a little higher than the last, then stop,
// then the device closes (which finishes the file).
int PlayAndStop(const char* tonePath, int count) {
  if (!OpenSoundDevice()) return 2;
  SetUpListenerModel();
  SoundSource tones[kMostTones]{};
  count = std::clamp(count, 1, kMostTones);
  for (int i = 0; i < count; ++i) {
    tones[i].Load(tonePath, true);
    tones[i].SetPitch(1.0f + 0.26f * static_cast<float>(i));
  }
  for (int i = 0; i < count; ++i) tones[i].Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(kPlayMilliseconds));
  const bool wasPlaying = tones[0].IsPlaying();
  for (int i = 0; i < count; ++i) tones[i].Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(kSilentMilliseconds));
  for (int i = 0; i < count; ++i) tones[i].Release();
  CloseSoundDevice();
  return wasPlaying ? 0 : 3;
}

// Runs before the tests: only in the child, which then leaves.
[[maybe_unused]] const int kChildRun = [] {
  if (const char* tone = std::getenv(kChildVariable)) {
    const char* tones = std::getenv(kTonesVariable);
    std::exit(PlayAndStop(tone, tones ? std::atoi(tones) : 1));
  }
  return 0;
}();

struct Mix {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

// Reads the 16-bit output file; an empty Mix when it is not one.
Mix ReadMix(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Mix mix;
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return mix;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::size_t length = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      mix.channels = static_cast<int>(Le(b, body + 2, 2));
      mix.rate = static_cast<int>(Le(b, body + 4, 4));
      bits = static_cast<int>(Le(b, body + 14, 2));
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      if (bits != 16 || mix.channels < 1) return Mix{};
      const std::size_t end = std::min(b.size(), body + length);
      for (std::size_t i = body; i + 1 < end; i += 2)
        mix.samples.push_back(static_cast<std::int16_t>(Le(b, i, 2)));
      return mix;
    }
    at = body + length + (length & 1);
  }
  return Mix{};
}

// Plays `tones` half-scale tones together in a child with the wave output and reads the mix.
Mix PlayInChild(int tones) {
  TempFolder folder;
  if (folder.Path().empty()) {
    ADD_FAILURE() << "no temporary folder";
    return Mix{};
  }
  const std::string tone = folder.File("tone.wav"), mixFile = folder.File("mix.wav"),
                    config = folder.File("alsoft.conf");
  if (!WriteWavFile(tone, Tone(22050))) {
    ADD_FAILURE() << "the tone was not written";
    return Mix{};
  }
  {
    std::ofstream conf(config);
    conf << "[general]\nsample-type = int16\nchannels = stereo\nfrequency = 22050\ndither = false\n"
         << "[wave]\nfile = " << mixFile << "\n";
  }

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0) env.emplace_back(*e);
  env.push_back("ALSOFT_DRIVERS=wave");
  env.push_back("ALSOFT_CONF=" + config);
  env.push_back(std::string(kChildVariable) + "=" + tone);
  env.push_back(std::string(kTonesVariable) + "=" + std::to_string(tones));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) != 0) {
    ADD_FAILURE() << "the child did not start";
    return Mix{};
  }
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 600 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the playing child did not end";
    return Mix{};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child could not open the wave output or play";
    return Mix{};
  }
  return ReadMix(mixFile);
}

int Peak(const Mix& mix) {
  int peak = 0;
  for (std::int16_t s : mix.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SoundOutput, APlayedSoundIsAudibleAndAStoppedOneFallsSilent) {
  const Mix mix = PlayInChild(1);
  ASSERT_EQ(mix.channels, 2);
  ASSERT_GT(mix.rate, 0);
  const std::size_t frames = mix.samples.size() / 2;
  ASSERT_GT(frames, static_cast<std::size_t>(mix.rate) / 2) << "the output file is too short";

  int peak = 0;
  std::size_t firstLoud = frames, lastLoud = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const int level = std::max(std::abs(mix.samples[2 * f]), std::abs(mix.samples[2 * f + 1]));
    peak = std::max(peak, level);
    if (level > 0) {
      firstLoud = std::min(firstLoud, f);
      lastLoud = f;
    }
  }
  // Half-scale tone at the listener, under the mix's gain: clearly audible on both channels.
  EXPECT_GT(peak, static_cast<int>(8000 * kMixGain));
  ASSERT_LT(firstLoud, frames);
  const double loudSeconds = static_cast<double>(lastLoud - firstLoud) / mix.rate;
  const double silentSeconds = static_cast<double>(frames - 1 - lastLoud) / mix.rate;
  EXPECT_GT(loudSeconds, 0.25) << "the sound did not keep playing";
  EXPECT_GT(silentSeconds, 0.2) << "the stopped sound did not fall silent";
}

// A race plays many loud sounds at once (engine layers, rivals, siren, tyres, wind, music):
// their sum stays below full scale, so nothing clips.
TEST(SoundOutput, ManyLoudSoundsTogetherStayBelowFullScale) {
  const Mix mix = PlayInChild(4);
  ASSERT_FALSE(mix.samples.empty());
  const int peak = Peak(mix);
  EXPECT_LT(peak, 32000) << "the mix reaches full scale";
  EXPECT_GT(peak, 8000) << "the mix is still loud";
}

}  // namespace
