// Sound objects on OpenAL Soft's null output (scripts/test.sh selects it).
#include "core/sound_source.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/sound_bank.h"
#include "sound_test_support.h"

namespace {

using namespace sound_test;

// Gives each test an open device, an empty temporary folder and two zeroed sound objects. The
// folder is a member, so it outlives TearDown, which releases the objects first and closes the
// device last.
class SoundSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSoundDevice());
    SetUpListenerModel();
    // When no folder could be made, File would yield paths directly under the root; the assertion
    // stops the test before it writes there.
    ASSERT_FALSE(folder_.Path().empty());
  }
  void TearDown() override {
    // Release is also called here on objects that a test has already released or did not load, so
    // a test need not track which of the two it used.
    for (SoundSource* sound : {&a_, &b_}) sound->Release();
    CloseSoundDevice();
  }
  // A repeated name overwrites the earlier file. The check is an EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  std::string WriteTone(const std::string& name, int frames, int channels = 1) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(WriteWavFile(path, Tone(frames, channels)));
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = folder_.File(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      // An empty list still leaves a file of zero bytes, which is a case of its own in the
      // bad-file test.
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }

  TempFolder folder_;
  SoundSource a_{};
  SoundSource b_{};
};

TEST_F(SoundSourceTest, LoadFillsABufferAndSetsTheSourceUp) {
  const struct {
    int channels;
    bool looping;
  } cases[] = {{1, true}, {2, false}};
  for (const auto& c : cases) {
    a_.Load(WriteTone("tone.wav", 1000, c.channels).c_str(), c.looping);
    ASSERT_NE(a_.source, 0u);
    ASSERT_NE(a_.buffer, 0u);
    EXPECT_EQ(a_.id, a_.source);
    EXPECT_EQ(a_.data, nullptr);  // the samples live in the buffer only
    // 1000 frames of 2-byte samples give 2000 bytes for mono and 4000 for stereo.
    EXPECT_EQ(a_.size, 2000 * c.channels);
    EXPECT_EQ(a_.frequency, 22050);
    EXPECT_EQ(a_.format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
    EXPECT_EQ(BufferInt(a_.buffer, AL_SIZE), 2000 * c.channels);
    EXPECT_EQ(BufferInt(a_.buffer, AL_CHANNELS), c.channels);
    EXPECT_EQ(BufferInt(a_.buffer, AL_BITS), 16);
    EXPECT_EQ(BufferInt(a_.buffer, AL_FREQUENCY), 22050);
    EXPECT_EQ(SourceInt(a_.source, AL_BUFFER), static_cast<ALint>(a_.buffer));
    EXPECT_EQ(SourceInt(a_.source, AL_LOOPING), c.looping ? AL_TRUE : AL_FALSE);
    EXPECT_EQ(SourceFloat(a_.source, AL_REFERENCE_DISTANCE), 12.0f);
    EXPECT_EQ(SourceFloat(a_.source, AL_ROLLOFF_FACTOR), 1.0f);
    EXPECT_EQ(SourceFloat(a_.source, AL_GAIN), 1.0f);
    EXPECT_EQ(SourceFloat(a_.source, AL_PITCH), 1.0f);
    a_.Release();
  }
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, GainPitchPositionAndVelocityReachTheSource) {
  a_.Load(WriteTone("tone.wav", 1000).c_str(), true);
  a_.SetGain(0.25f);
  a_.SetPitch(1.5f);
  // Six different values, with opposite signs for position and velocity, reveal a swapped axis or
  // vector. Floats hold them exactly, so plain equality works.
  a_.SetPositionVelocity(1, 2, 3, -4, -5, -6);
  EXPECT_EQ(SourceFloat(a_.source, AL_GAIN), 0.25f);
  EXPECT_EQ(SourceFloat(a_.source, AL_PITCH), 1.5f);
  ALfloat position[3] = {}, velocity[3] = {};
  alGetSource3f(a_.source, AL_POSITION, &position[0], &position[1], &position[2]);
  alGetSource3f(a_.source, AL_VELOCITY, &velocity[0], &velocity[1], &velocity[2]);
  EXPECT_EQ(position[0], 1.0f);
  EXPECT_EQ(position[1], 2.0f);
  EXPECT_EQ(position[2], 3.0f);
  EXPECT_EQ(velocity[0], -4.0f);
  EXPECT_EQ(velocity[1], -5.0f);
  EXPECT_EQ(velocity[2], -6.0f);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundSourceTest, PlayRestartsAPlayingSoundAndResumesAPausedOne) {
  // Twenty seconds outlast the wait below, which polls up to 500 times at 10 ms, about 5 seconds,
  // until the offset reaches 11025 frames, or half a second.
  a_.Load(WriteTone("long.wav", 22050 * 20).c_str(), false);
  a_.Play();
  // Let the mixer get well into the sound.
  for (int i = 0; i < 500 && SourceInt(a_.source, AL_SAMPLE_OFFSET) < 11025; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const ALint before = SourceInt(a_.source, AL_SAMPLE_OFFSET);
  ASSERT_GE(before, 11025);
  a_.Play();
  // A restart goes back to the first sample, so the offset falls below the half second or more
  // seen before.
  EXPECT_LT(SourceInt(a_.source, AL_SAMPLE_OFFSET), before);
  EXPECT_TRUE(a_.IsPlaying());

  a_.Pause();
  EXPECT_EQ(SourceInt(a_.source, AL_SOURCE_STATE), AL_PAUSED);
  EXPECT_FALSE(a_.IsPlaying());
  const ALint paused = SourceInt(a_.source, AL_SAMPLE_OFFSET);
  a_.Play();  // a paused sound goes on from where it stood
  EXPECT_GE(SourceInt(a_.source, AL_SAMPLE_OFFSET), paused);
  a_.Stop();
  EXPECT_EQ(SourceInt(a_.source, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(SoundSourceTest, TwoObjectsFromOneFilePlayIndependently) {
  const std::string path = WriteTone("engine.wav", 22050, 1);
  a_.Load(path.c_str(), true);
  b_.Load(path.c_str(), true);
  EXPECT_NE(a_.buffer, b_.buffer);
  EXPECT_NE(a_.source, b_.source);
  a_.Play();
  b_.Play();
  // Both sounds loop, so b_ cannot run out by itself during the checks.
  a_.Stop();
  EXPECT_FALSE(a_.IsPlaying());
  EXPECT_TRUE(b_.IsPlaying());
  a_.Release();  // releasing one leaves the other's buffer alone
  EXPECT_TRUE(alIsBuffer(b_.buffer));
  EXPECT_TRUE(b_.IsPlaying());
}

// The bytes of a good file with `count` bytes at `offset` replaced by a little-endian value.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, int offset, int count, std::uint32_t value) {
  // The lowest byte goes first: 24 written over two bytes becomes 24, 0. The vector came in by
  // value, so the caller's good file stays intact for the next case.
  for (int i = 0; i < count; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}
// Offsets into the 44-byte header of the encoded file; the samples start right after the length
// field, at 44.
constexpr int kFormatTagAt = 20, kBitsAt = 34, kDataTagAt = 36, kDataLengthAt = 40;

TEST_F(SoundSourceTest, AMissingOrBadFileGivesASilentHarmlessObject) {
  // 100 mono frames make 200 bytes of samples, so cutting 10 from the end leaves 190 where the
  // header still promises 200.
  const std::vector<std::uint8_t> good = EncodeWav(Tone(100));
  std::filesystem::create_directory(folder_.File("folder.wav"));
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing", folder_.File("nothing-here.wav")},
      {"empty name", ""},
      {"a folder", folder_.File("folder.wav")},
      {"empty file", WriteBytes("empty.wav", {})},
      {"text", WriteBytes("text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a', 'v', 'e', '!', '\n'})},
      {"header cut short", WriteBytes("cut.wav", std::vector<std::uint8_t>(good.begin(), good.begin() + 30))},
      {"data cut short", WriteBytes("short.wav", std::vector<std::uint8_t>(good.begin(), good.end() - 10))},
      {"data length of 2 GB", WriteBytes("huge.wav", Patched(good, kDataLengthAt, 4, 0x7fffffffu))},
      {"data length of 4 GB", WriteBytes("huger.wav", Patched(good, kDataLengthAt, 4, 0xffffffffu))},
      {"no data chunk", WriteBytes("nodata.wav", Patched(good, kDataTagAt, 4, 0x6b6e756au /* "junk" */))},
      // These reach the loader, which fails and leaves its outputs as they were.
      {"compressed samples", WriteBytes("mp3.wav", Patched(good, kFormatTagAt, 2, 0x55))},
      {"24-bit samples", WriteBytes("24bit.wav", Patched(good, kBitsAt, 2, 24))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    a_.Load(c.path.c_str(), true);
    // A bad file still yields a real source, with an empty buffer described as mono, 16-bit and
    // 22050 Hz. Even the 24-bit file must report 16, so its rejected format does not reach the
    // buffer.
    ASSERT_NE(a_.source, 0u);
    EXPECT_EQ(a_.data, nullptr);
    EXPECT_EQ(a_.size, 0);
    EXPECT_EQ(BufferInt(a_.buffer, AL_SIZE), 0);
    EXPECT_EQ(BufferInt(a_.buffer, AL_BITS), 16);
    EXPECT_EQ(BufferInt(a_.buffer, AL_CHANNELS), 1);
    EXPECT_EQ(BufferInt(a_.buffer, AL_FREQUENCY), 22050);
    a_.SetGain(0.5f);
    a_.SetPitch(2.0f);
    a_.SetPositionVelocity(1, 2, 3, 4, 5, 6);
    a_.Play();
    EXPECT_FALSE(a_.IsPlaying());  // nothing to play
    a_.Pause();
    a_.Play();
    a_.Stop();
    a_.Release();
    // The second release finds nothing left to free and must be harmless.
    a_.Release();
  }
  // An object never loaded is just as harmless.
  SoundSource never{};
  never.Play();
  never.SetGain(1.0f);
  EXPECT_FALSE(never.IsPlaying());
  never.Release();
}

TEST_F(SoundSourceTest, ChunksBeforeTheSamplesAreSkipped) {
  // A good file with an odd-sized extra chunk (and its pad byte) between format and data.
  const std::vector<std::uint8_t> good = EncodeWav(Tone(100));
  std::vector<std::uint8_t> bytes(good.begin(), good.begin() + 36);
  // The length field says 3 and leaves out the pad byte, so the chunk takes 8 + 3 + 1 = 12 bytes
  // and the data chunk moves from 36 to 48. A reader that ignored the pad byte would look for it
  // at 47.
  const std::uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.end(), std::begin(extra), std::end(extra));
  bytes.insert(bytes.end(), good.begin() + 36, good.end());
  a_.Load(WriteBytes("extra.wav", bytes).c_str(), false);
  EXPECT_EQ(BufferInt(a_.buffer, AL_SIZE), 200);
}

TEST_F(SoundSourceTest, LoadingAgainReplacesTheOldSourceAndBuffer) {
  const std::string path = WriteTone("music.wav", 22050);
  a_.Load(path.c_str(), true);
  a_.Play();
  const ALuint oldSource = a_.source, oldBuffer = a_.buffer;
  a_.Load(path.c_str(), true);
  // OpenAL may hand out a freed name again, so the old name may still be valid if it is now the
  // object's own. The buffer check follows the same rule.
  EXPECT_FALSE(alIsSource(oldSource) && oldSource != a_.source);
  EXPECT_FALSE(alIsBuffer(oldBuffer) && oldBuffer != a_.buffer);
  EXPECT_TRUE(alIsSource(a_.source));
}

}  // namespace
