// The sound bank, the group operations and the listener set-up, on OpenAL Soft's null output.
#include "core/sound_bank.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/save_files.h"
#include "sound_test_support.h"

namespace {

using namespace sound_test;

// One row of the expected bank. The object is held by address, so the list can be built before the
// bank is loaded and still be read after it is released.
struct Expected {
  SoundSource* object;
  std::string file;
  bool looping;
};

// The suite set-up writes its files from this same table. Its 57 rows are 13 engine and cr sounds,
// 16 crash, 8 st, 10 single or signal sounds and 10 menu sounds.
std::vector<Expected> ExpectedBank() {
  std::vector<Expected> bank = {
      {&g_sndEngine[0], "en0.wav", true},          {&g_sndEngine[1], "en1.wav", true},
      {&g_sndEngine[2], "en2.wav", true},          {&g_sndRivalEngine[0], "en_ot0.wav", true},
      {&g_sndRivalEngine[1], "en_ot1.wav", true},  {&g_sndRivalEngine[2], "en_ot2.wav", true},
      {&g_sndRivalEngine[3], "en_ot0.wav", true},  {&g_sndRivalEngine[4], "en_ot1.wav", true},
      {&g_sndRivalEngine[5], "en_ot2.wav", true},  {&g_sndRivalEngine[6], "en_ot0.wav", true},
      {&g_sndCityEngine, "en_city.wav", true},     {&g_sndCr[0], "cr0.wav", false},
      {&g_sndCr[1], "cr1.wav", false},
  };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      bank.push_back({&g_sndCrashBank[i][j], "crash" + std::to_string(i) + "_" + std::to_string(j) + ".wav", false});
  bank.push_back({&g_sndSt[0], "st1.wav", true});
  for (int k = 1; k < 8; ++k) bank.push_back({&g_sndSt[k], "st2.wav", true});
  const std::vector<Expected> rest = {
      {&g_sndPoint, "point.wav", false},     {&g_sndGear, "gear.wav", false},
      {&g_sndNitro, "nitro.wav", false},     {&g_sndWind, "wind.wav", true},
      {&g_sndFriction, "friction.wav", true}, {&g_sndSiren, "siren.wav", true},
      {&g_sndSignal[0], "signal0.wav", false}, {&g_sndSignal[1], "signal1.wav", false},
      {&g_sndSignal[2], "signal2.wav", false}, {&g_sndAmbient, "ambient.wav", true},
  };
  bank.insert(bank.end(), rest.begin(), rest.end());
  for (int k = 0; k < 10; ++k) bank.push_back({&g_sndMenu[k], "menu" + std::to_string(k + 1) + ".wav", false});
  return bank;
}

// The 23 objects expected to pause and resume together: 8 + 3 + 7 from the arrays and 5 single
// ones. Nitro and the menu sounds are left out because the pause test checks them separately.
std::vector<SoundSource*> RaceGroup() {
  std::vector<SoundSource*> group;
  for (SoundSource& s : g_sndSt) group.push_back(&s);
  for (SoundSource& s : g_sndEngine) group.push_back(&s);
  for (SoundSource& s : g_sndRivalEngine) group.push_back(&s);
  for (SoundSource* s : {&g_sndCityEngine, &g_sndWind, &g_sndFriction, &g_sndSiren, &g_sndAmbient}) group.push_back(s);
  return group;
}

class SoundBankTest : public ::testing::Test {
 protected:
  // Every file gets its own length (3 s plus its number of frames), so a buffer tells which
  // file filled it.
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    int number = 0;
    for (const Expected& e : ExpectedBank()) {
      // Rival engines 0, 3 and 6 share en_ot0.wav, so a name already seen keeps its first length
      // and takes no new number.
      if (frames_.count(e.file)) continue;
      // The first file gets 66151 frames and the 47th 66197, so two files differ by at least 2
      // bytes of buffer size. Three seconds also keep a sound that does not loop playing while a
      // test checks states.
      frames_[e.file] = 3 * 22050 + ++number;
      WriteWavFile(folder_->File(e.file), Tone(frames_[e.file]));
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  // The device has to be open before the listener and the sources are set up. If it does not open,
  // the fatal assertion skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(OpenSoundDevice());
    SetUpListenerModel();
    LoadSoundBankFrom(folder_->Path() + "/");
  }
  void TearDown() override {
    ReleaseSoundBank();
    CloseSoundDevice();
  }
  static ALint State(const SoundSource* s) { return SourceInt(s->source, AL_SOURCE_STATE); }

  static TempFolder* folder_;
  static std::map<std::string, int> frames_;
};
TempFolder* SoundBankTest::folder_ = nullptr;
std::map<std::string, int> SoundBankTest::frames_;

TEST_F(SoundBankTest, LoadsFiftySevenObjectsFromFortySevenFiles) {
  const std::vector<Expected> bank = ExpectedBank();
  ASSERT_EQ(bank.size(), 57u);
  EXPECT_EQ(frames_.size(), 47u);
  std::set<ALuint> sources, buffers;
  for (const Expected& e : bank) {
    SCOPED_TRACE(e.file);
    // One channel of 16-bit samples makes 2 bytes a frame, so en0.wav with its 66151 frames must
    // fill 132302 bytes.
    EXPECT_EQ(BufferInt(e.object->buffer, AL_SIZE), 2 * frames_[e.file]);
    EXPECT_EQ(SourceInt(e.object->source, AL_LOOPING), e.looping ? AL_TRUE : AL_FALSE);
    EXPECT_EQ(SourceFloat(e.object->source, AL_REFERENCE_DISTANCE), 12.0f);
    sources.insert(e.object->source);
    buffers.insert(e.object->buffer);
  }
  EXPECT_EQ(sources.size(), 57u);
  EXPECT_EQ(buffers.size(), 57u);  // objects that share a file still have their own buffer
  EXPECT_EQ(g_sndMusic.source, 0u);  // the music is not part of the bank

  g_sndRivalEngine[0].Play();
  g_sndRivalEngine[3].Play();
  g_sndRivalEngine[0].Stop();
  EXPECT_TRUE(g_sndRivalEngine[3].IsPlaying());

  ReleaseSoundBank();
  for (const Expected& e : bank) EXPECT_EQ(e.object->source, 0u) << e.file;
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(SoundBankTest, AMissingFileLeavesOnlyThatSoundSilent) {
  ReleaseSoundBank();
  TempFolder partial;
  for (const auto& entry : frames_)
    if (entry.first != "st2.wav") std::filesystem::copy_file(folder_->File(entry.first), partial.File(entry.first));
  LoadSoundBankFrom(partial.Path() + "/");
  for (int k = 1; k < 8; ++k) EXPECT_EQ(BufferInt(g_sndSt[k].buffer, AL_SIZE), 0);
  EXPECT_GT(BufferInt(g_sndSt[0].buffer, AL_SIZE), 0);
  // The group calls must also cope with sources whose buffers are empty. Nothing was played
  // before, so it is ResumeRaceSounds that starts g_sndSt[0].
  StopRaceSounds();
  PauseRaceSounds();
  ResumeRaceSounds();
  EXPECT_FALSE(g_sndSt[1].IsPlaying());
  EXPECT_TRUE(g_sndSt[0].IsPlaying());
}

TEST_F(SoundBankTest, PauseAndResumeOfTheRaceGroupLeaveNitroAlone) {
  const std::vector<SoundSource*> group = RaceGroup();
  ASSERT_EQ(group.size(), 23u);
  for (SoundSource* s : group)
    if (s != &g_sndSiren) s->Play();  // a race without a police car
  g_sndSiren.SetGain(0.5f);
  g_sndNitro.Play();
  g_sndMenu[0].Play();

  PauseRaceSounds();
  // In OpenAL a pause acts on a playing source, so the siren, which was not started, stays in its
  // initial state.
  for (SoundSource* s : group) EXPECT_EQ(State(s), s == &g_sndSiren ? AL_INITIAL : AL_PAUSED);
  EXPECT_EQ(State(&g_sndNitro), AL_PLAYING);
  EXPECT_EQ(State(&g_sndMenu[0]), AL_PLAYING);

  // Resuming plays the whole group, not just what was paused, and the gain set on the silent siren
  // has to survive that.
  ResumeRaceSounds();
  for (SoundSource* s : group) EXPECT_EQ(State(s), AL_PLAYING);  // the siren too
  EXPECT_EQ(SourceFloat(g_sndSiren.source, AL_GAIN), 0.5f);
  EXPECT_EQ(State(&g_sndNitro), AL_PLAYING);

  // Stopping reaches further than pausing: nitro stops as well, while the menu sound goes on.
  StopRaceSounds();
  for (SoundSource* s : group) EXPECT_EQ(State(s), AL_STOPPED);
  EXPECT_EQ(State(&g_sndNitro), AL_STOPPED);
  EXPECT_EQ(State(&g_sndMenu[0]), AL_PLAYING);
}

TEST_F(SoundBankTest, ListenerModelAndTheMissingReverb) {
  // OpenAL starts with a speed of sound of 343.3 and the inverse clamped distance model, so the
  // next two checks fail if SetUpListenerModel did not set them.
  EXPECT_EQ(alGetFloat(AL_DOPPLER_FACTOR), 1.0f);
  EXPECT_EQ(alGetFloat(AL_SPEED_OF_SOUND), 343.0f);
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE_CLAMPED);

  ASSERT_FALSE(alIsExtensionPresent("EAX2.0"));
  const Settings saved = g_settings;
  // Without the extension both wishes must end the same way. eaxActive is set to 1 in each round,
  // so a 0 afterwards was written by the call.
  for (const std::uint8_t wanted : {1, 0}) {
    g_settings.eaxEffects = wanted;
    g_settings.eaxActive = 1;
    SetUpEaxListener();
    EXPECT_EQ(g_settings.eaxEffects, 0);  // switched off, also in the saved settings
    EXPECT_EQ(g_settings.eaxActive, 0);
  }
  g_settings = saved;
}

}  // namespace
