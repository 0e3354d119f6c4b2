#include "render/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A calm effect whose random draws are all 0 (every range 1), so each step is exact.
EffectFile CalmEffect() {
  EffectFile e;
  e.count = 3;
  e.firstBlendMode = 0;
  e.maxSize = 1.0f;
  e.velocityScale[0] = e.velocityScale[1] = e.velocityScale[2] = 0.5f;
  e.fadeScale = 1.0f;
  e.velocityRange[0] = e.velocityRange[1] = e.velocityRange[2] = 1;
  e.fadeRange = 1;
  e.fadeDivisor = 1000.0f;
  e.fadeBase = 0.25f;  // exact in binary: lives reach exactly 0
  e.sizeGrowth = 0.125f;
  e.initialSize = 0.5f;
  e.motionDecay = 0.0f;
  e.initialLife = 1.0f;
  e.blendMode = 0;
  return e;
}

class EffectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("effects_test_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }
  std::string Write(const char* name, const EffectFile& e) const {
    const std::string path = Path(name);
    EXPECT_TRUE(WriteEffectFile(path.c_str(), e));
    return path;
  }
  std::string WriteBytes(const char* name, const std::vector<unsigned char>& bytes) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path folder_;
};

TEST_F(EffectFiles, RoundTripKeepsEveryFieldAtItsOffset) {
  EffectFile e = CalmEffect();
  e.count = 24;
  e.firstBlendMode = 7;
  e.gravity[1] = -0.5f;
  e.velocityRange[2] = 40;
  e.velocityOffset[0] = 10.0f;
  e.fadeRange = 20;
  e.initialLife = 0.75f;
  e.blendMode = 1;
  const std::string path = Write("a.eff", e);

  const std::vector<unsigned char> bytes = Bytes(path);
  ASSERT_EQ(bytes.size(), 96u);
  EXPECT_EQ(bytes[0], 24);                          // count, little-endian
  EXPECT_EQ(bytes[4], 7);                           // the first blend word
  EXPECT_EQ(bytes[48], 40);                         // velocityRange z
  EXPECT_EQ(bytes[92], 1);                          // the blend word in effect
  EXPECT_EQ(bytes[88 + 3], 0x3F);                   // 0.75f = 0x3F400000
  EXPECT_EQ(bytes[16 + 3], 0xBF);                   // gravity y = -0.5f = 0xBF000000

  EffectFile back;
  ASSERT_TRUE(ReadEffectFile(path.c_str(), &back));
  EXPECT_EQ(std::memcmp(&back, &e, sizeof e), 0);

  Emitter emitter;
  emitter.LoadEffect(path.c_str());
  EXPECT_EQ(emitter.count, 24);
  EXPECT_EQ(emitter.blendMode, 1);  // the value at offset 92, not the one at offset 4
  EXPECT_FLOAT_EQ(emitter.gravity[1], -0.5f);
  EXPECT_EQ(emitter.velocityRange[2], 40);
  EXPECT_FLOAT_EQ(emitter.initialLife, 0.75f);
}

// Particle arrays of one element, all 0 and active, behind an emitter's back.
void GiveOneSpareSlot(Emitter& emitter) {
  emitter.active = std::make_unique<std::uint8_t[]>(1);
  emitter.active[0] = 1;
  for (std::unique_ptr<float[]>* array : {&emitter.life, &emitter.fade, &emitter.x, &emitter.y, &emitter.z, &emitter.vx,
                                          &emitter.vy, &emitter.vz, &emitter.size, &emitter.motionFactor})
    *array = std::make_unique<float[]>(1);
}

// A file the emitter cannot use leaves it empty: no particles, nothing to update or draw.
TEST_F(EffectFiles, BadFilesLeaveAnEmptyEmitter) {
  std::vector<unsigned char> good = Bytes(Write("good.eff", CalmEffect()));
  std::vector<unsigned char> shortFile(good.begin(), good.end() - 1);
  std::vector<unsigned char> longFile = good;
  longFile.push_back(0);
  EffectFile zero = CalmEffect();
  zero.count = 0;
  EffectFile negative = CalmEffect();
  negative.count = -5;
  EffectFile huge = CalmEffect();
  huge.count = kMaxParticles + 1;

  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing", Path("absent.eff")},
      {"empty", WriteBytes("empty.eff", {})},
      {"95 bytes", WriteBytes("short.eff", shortFile)},
      {"97 bytes", WriteBytes("long.eff", longFile)},
      {"count 0", Write("zero.eff", zero)},
      {"negative count", Write("negative.eff", negative)},
      {"count above the limit", Write("huge.eff", huge)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Emitter emitter;
    emitter.LoadEffect(Path("good.eff").c_str());
    ASSERT_EQ(emitter.count, 3);
    emitter.LoadEffect(c.path.c_str());
    EXPECT_EQ(emitter.count, 0);
    EXPECT_EQ(emitter.blendMode, 0);
    // One slot past the count holds a dead particle that any step would bring back to life.
    GiveOneSpareSlot(emitter);
    emitter.life[0] = -1.0f;
    emitter.respawn = 1;
    emitter.initialLife = 0.75f;
    emitter.Update(5.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(emitter.life[0], -1.0f) << "the update touched a particle the emitter does not have";
    EXPECT_EQ(emitter.vx[0], 0.0f);
  }
}

// A range of 0 would make rand() % range undefined: its random part is 0 instead.
TEST_F(EffectFiles, ZeroRangesDrawNoRandomPart) {
  EffectFile e = CalmEffect();
  e.fadeRange = 0;
  e.velocityRange[0] = e.velocityRange[1] = e.velocityRange[2] = 0;
  e.velocityOffset[0] = 2.0f;
  e.velocityOffset[1] = -3.0f;
  Emitter emitter;
  emitter.LoadEffect(Write("zero_range.eff", e).c_str());
  ASSERT_EQ(emitter.count, 3);
  EXPECT_FLOAT_EQ(emitter.fade[0], 0.25f);
  emitter.Update(0.0f, 10.0f, 20.0f, 30.0f);  // every particle restarts
  EXPECT_FLOAT_EQ(emitter.vx[0], 8.0f);
  EXPECT_FLOAT_EQ(emitter.vy[0], 23.0f);
  EXPECT_FLOAT_EQ(emitter.vz[0], 30.0f);

  e.fadeRange = 5;
  e.fadeDivisor = 0.0f;  // would divide by zero
  emitter.LoadEffect(Write("zero_divisor.eff", e).c_str());
  EXPECT_FLOAT_EQ(emitter.fade[2], 0.25f);
}

class EmitterSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("calm_" + std::to_string(::getpid()) + ".eff")).string();
    ASSERT_TRUE(WriteEffectFile(path_.c_str(), CalmEffect()));
    emitter_.LoadEffect(path_.c_str());
    ASSERT_EQ(emitter_.count, 3);
  }
  void TearDown() override { fs::remove(path_); }

  std::string path_;
  Emitter emitter_;
};

TEST_F(EmitterSteps, InitGivesEveryParticleItsStartValues) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(emitter_.active[i], 1);
    EXPECT_EQ(emitter_.life[i], 0.0f);
    EXPECT_FLOAT_EQ(emitter_.fade[i], 0.25f);
    EXPECT_FLOAT_EQ(emitter_.size[i], 0.5f);
    EXPECT_FLOAT_EQ(emitter_.motionFactor[i], 1.0f);  // the initial life
  }
  for (const auto& c : emitter_.colour) EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(emitter_.respawn, 1);
}

TEST_F(EmitterSteps, SubStepsFollowTheFrameFactor) {
  const struct {
    float factor;
    int steps;
  } cases[] = {{0.0f, 1}, {2.4f, 1}, {2.5f, 2}, {5.0f, 3}, {12.4f, 5}, {12.5f, 6}, {20.0f, 6},
               {-3.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  emitter_.respawn = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    emitter_.life[0] = 10.0f;
    emitter_.Update(c.factor, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(emitter_.life[0], 10.0f - 0.25f * static_cast<float>(c.steps));
  }
}

TEST_F(EmitterSteps, AParticleRestartsOnlyOnceItsLifeIsBelowZero) {
  emitter_.initialLife = 0.75f;
  emitter_.life[0] = 0.25f;
  emitter_.Update(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(emitter_.life[0], 0.0f);  // exactly 0 is still alive
  emitter_.Update(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(emitter_.life[0], 0.75f);  // restarted with the caller's new initial life
  EXPECT_FLOAT_EQ(emitter_.motionFactor[0], 1.0f);
  EXPECT_FLOAT_EQ(emitter_.size[0], 0.5f);
}

TEST_F(EmitterSteps, WithoutRespawnTheDeadStayDeadAndTheLivingFadeOut) {
  emitter_.respawn = 0;
  emitter_.life[0] = 0.5f;   // alive
  emitter_.life[1] = -0.1f;  // dead
  emitter_.Update(2.5f, 0.0f, 0.0f, 0.0f);  // two sub-steps
  EXPECT_FLOAT_EQ(emitter_.life[0], 0.0f);
  EXPECT_FLOAT_EQ(emitter_.life[1], -0.6f);
  emitter_.Update(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(emitter_.life[0], -0.25f);
}

TEST_F(EmitterSteps, ARestartTakesTheBaseVelocityOfThatUpdate) {
  emitter_.Update(0.0f, 4.0f, 6.0f, -8.0f);  // all three restart in their first sub-step
  EXPECT_FLOAT_EQ(emitter_.vx[1], 4.0f);
  EXPECT_FLOAT_EQ(emitter_.vy[1], 6.0f);
  EXPECT_FLOAT_EQ(emitter_.vz[1], -8.0f);
  EXPECT_EQ(emitter_.x[1], 0.0f);
  // The next sub-step moves the particle by velocity x scale x motion factor.
  emitter_.Update(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(emitter_.x[1], 2.0f);
  EXPECT_FLOAT_EQ(emitter_.z[1], -4.0f);
}

TEST_F(EmitterSteps, SizeOvershootsItsMaximumByAtMostOneGrowth) {
  emitter_.respawn = 0;
  emitter_.maxSize = 0.95f;  // not a whole number of growths above the start size
  emitter_.life[0] = 100.0f;
  float largest = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    emitter_.Update(1.0f, 0.0f, 0.0f, 0.0f);
    largest = std::max(largest, emitter_.size[0]);
  }
  EXPECT_GE(largest, 0.95f);
  EXPECT_LE(largest, 0.95f + 0.125f);
}

TEST(Sprites, FaceTheEyeAndShrinkWhenSeenFromAbove) {
  const double p[3] = {1.0, 2.0, 3.0};
  double c[4][3];
  // Eye level: a square on one corner, half diagonals of the full size, in the plane facing the eye.
  const double ahead[3] = {1.0, 2.0, 13.0};
  ASSERT_TRUE(SpriteCorners(p, ahead, 0.5, c));
  const double expected[4][3] = {{1.0, 2.5, 3.0}, {0.5, 2.0, 3.0}, {1.5, 2.0, 3.0}, {1.0, 1.5, 3.0}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[k][i], expected[k][i], 1e-12) << k << "," << i;
  // Half-way up (45 degrees) the half diagonals shrink with the horizontal part of the view.
  const double raised[3] = {1.0, 12.0, 13.0};
  ASSERT_TRUE(SpriteCorners(p, raised, 0.5, c));
  EXPECT_NEAR(std::hypot(c[1][0] - p[0], c[1][1] - p[1], c[1][2] - p[2]), 0.5 * std::sqrt(0.5), 1e-12);
  // Straight above it is a point.
  const double above[3] = {1.0, 50.0, 3.0};
  ASSERT_TRUE(SpriteCorners(p, above, 0.5, c));
  for (auto& corner : c)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(corner[i], p[i], 1e-12);
  // An eye at the particle has no direction: nothing is drawn.
  EXPECT_FALSE(SpriteCorners(p, p, 0.5, c));
}

// The shipped files: the counts, blend modes and ranges the emitters and the random draws need.
TEST(ShippedEffects, LoadWithUsableParameters) {
  const struct {
    const char* path;
    int blendMode;
  } files[] = {{"base/effects/firepipe.eff", 1},
               {"base/effects/smokepipe.eff", 0},
               {"base/effects/smoke.eff", 1},
               {"base/effects/dust.eff", 0}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    EffectFile e;
    ASSERT_TRUE(ReadEffectFile(f.path, &e));
    EXPECT_GE(e.count, 1);
    EXPECT_LE(e.count, 64);
    EXPECT_EQ(e.blendMode, f.blendMode);
    EXPECT_EQ(e.firstBlendMode, e.blendMode);
    for (int r : e.velocityRange) EXPECT_GT(r, 0);
    EXPECT_GT(e.fadeRange, 0);
    EXPECT_NE(e.fadeDivisor, 0.0f);
    EXPECT_GT(e.fadeBase, 0.0f);  // a fade of 0 would never die and never restart
    EXPECT_GT(e.fadeScale, 0.0f);
    EXPECT_GT(e.maxSize, e.initialSize);
    EXPECT_GT(e.initialLife, 0.0f);
  }
}

}  // namespace
