// The damage smoke's particles: emission per sub-step, ageing by the frame factor, and flight
// backwards from the point of contact along straight lines.
#include "render/damage_smoke.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int CountActive(const DamageSmoke& smoke) {
  int n = 0;
  for (int j = 0; j < smoke.count; ++j) n += smoke.active[j];
  return n;
}

// A pool whose start particles have all been retired.
DamageSmoke FreshPool() {
  DamageSmoke smoke;
  smoke.Init(nullptr);
  smoke.enabled = 0;
  smoke.Update(1.0f, neV3::Make(0, 0, 0), neV3::Make(1, 0, 0));
  return smoke;
}

TEST(DamageSmoke, StartsInvisibleAndTheFirstAgeingFreesEveryParticle) {
  DamageSmoke smoke;
  smoke.Init("ignored");
  ASSERT_EQ(smoke.count, 150);
  EXPECT_EQ(CountActive(smoke), 150);
  for (int j = 0; j < smoke.count; ++j) {
    EXPECT_EQ(smoke.life[j], 0.0f);
    EXPECT_EQ(smoke.alpha[j], 0.0f);
    EXPECT_EQ(smoke.size[j], 0.1f);
  }
  // A frame factor of 0 ages nothing, so nothing is freed either.
  smoke.Update(0.0f, neV3::Make(0, 0, 0), neV3::Make(1, 0, 0));
  EXPECT_EQ(CountActive(smoke), 150);
  smoke.Update(1.0f, neV3::Make(0, 0, 0), neV3::Make(1, 0, 0));
  EXPECT_EQ(CountActive(smoke), 0);
}

// At most count / 20 = 7 emissions per sub-step, and k + 1 sub-steps per Update with
// k = 0.4 x factor + 1 truncated, at most 5.
TEST(DamageSmoke, EmitsSevenParticlesPerSubStep) {
  const struct {
    float factor;
    int subSteps;
  } cases[] = {{0.0f, 2}, {1.0f, 2}, {2.4f, 2}, {2.5f, 3}, {7.5f, 5}, {10.0f, 6}, {40.0f, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor);
    DamageSmoke smoke = FreshPool();
    smoke.enabled = 1;
    smoke.lifeScale = 100.0f;  // lives long enough that none expires within the Update
    std::srand(5);
    smoke.Update(c.factor, neV3::Make(0, 0, 0), neV3::Make(1, 0, 0));
    // Only a particle that drew a life of exactly 0 expires at once (and may go out again).
    EXPECT_LE(CountActive(smoke), 7 * c.subSteps);
    EXPECT_GE(CountActive(smoke), 7 * c.subSteps - 2);
  }
}

// A frame longer than a tenth of a second (factor 0): the emitted particles wait where they were
// emitted; those of the last sub-step are invisible until they age.
TEST(DamageSmoke, WithFactorZeroEmittedParticlesWaitAtTheirStart) {
  DamageSmoke smoke = FreshPool();
  smoke.enabled = 1;
  smoke.lifeScale = 1.0f;
  const neV3 origin = neV3::Make(10, 2, -4);
  smoke.Update(0.0f, origin, neV3::Make(1, 0, 0));
  EXPECT_EQ(CountActive(smoke), 14);
  for (int j = 0; j < 14; ++j) {
    SCOPED_TRACE(testing::Message() << "particle " << j);
    EXPECT_EQ(smoke.age[j], 0.0f);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(smoke.startPosition[j][axis], origin[axis], 0.5f);
    // The first sub-step's seven have had an ageing step of length 0; the last seven none yet.
    const neV3 expected = j < 7 ? smoke.startPosition[j] : neV3::Make(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(smoke.position[j][axis], expected[axis]);
    if (j < 7) {
      EXPECT_EQ(smoke.alpha[j], smoke.life[j]);
    } else {
      EXPECT_LT(smoke.alpha[j], 0.0f) << "still the life it expired with: not drawn";
    }
  }
}

// Thrown against the direction of travel at 6 to 8.45 units per unit of age, and not across it
// by more than 0.375 each way; the position is the start plus velocity times age.
TEST(DamageSmoke, FliesBackwardsAlongStraightLines) {
  DamageSmoke smoke = FreshPool();
  smoke.enabled = 1;
  smoke.lifeScale = 1.0f;
  std::srand(3);
  const neV3 travel = neV3::Make(0, 0, -1);
  for (int frame = 0; frame < 20; ++frame) smoke.Update(1.0f, neV3::Make(0, 0, 0), travel);
  int checked = 0;
  for (int j = 0; j < smoke.count; ++j) {
    if (!smoke.active[j] || smoke.age[j] <= 0.0f) continue;
    SCOPED_TRACE(testing::Message() << "particle " << j);
    const neV3 v = smoke.velocity[j];
    EXPECT_GE(v[2], 6.0f);
    EXPECT_LE(v[2], 8.45f + 1e-4f);
    EXPECT_LE(std::abs(v[0]), 0.375f);
    EXPECT_LE(std::abs(v[1]), 0.375f);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(smoke.position[j][axis], smoke.startPosition[j][axis] + v[axis] * smoke.age[j], 1e-4f);
    EXPECT_EQ(smoke.alpha[j], smoke.life[j]);
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(DamageSmoke, ScaleVectorByInverseDividesEachComponent) {
  const neV3 v = ScaleVectorByInverse(neV3::Make(3, -1, 0.5f), 2.0f);
  EXPECT_FLOAT_EQ(v[0], 1.5f);
  EXPECT_FLOAT_EQ(v[1], -0.5f);
  EXPECT_FLOAT_EQ(v[2], 0.25f);
}

}  // namespace
