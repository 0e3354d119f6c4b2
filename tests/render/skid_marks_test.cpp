// Which ring slot each skid segment age reads, and its fade.
#include "render/skid_marks.h"

#include <gtest/gtest.h>

#include <climits>

TEST(SkidMarks, AgesCountBackFromTheRingHead) {
  struct Case {
    int head, age, slot;
  } const cases[] = {
      {0, 0, 399},    // nothing written yet at slot 0: the newest is the last slot
      {5, 0, 4},      // the slot before the head
      {5, 5, 399},
      {5, 399, 5},    // the oldest of a full ring is the head itself
      {0, 399, 0},
      {400, 0, 399},  // heads outside the ring (a LAN peer's record) wrap into it
      {-3, 0, 396},
      {INT_MAX, 399, 47},  // 2147483647 = 400 x 5368709 + 47
      {INT_MIN, 0, 351},   // -2147483649 = 400 x -5368710 + 351
  };
  for (const Case& c : cases) EXPECT_EQ(SkidSlotOfAge(c.head, c.age), c.slot) << c.head << " " << c.age;
  for (int head : {INT_MIN, -401, 0, 399, INT_MAX})
    for (int age : {0, 1, 200, 399}) {
      const int slot = SkidSlotOfAge(head, age);
      EXPECT_TRUE(slot >= 0 && slot < 400) << head << " " << age;
    }
}

TEST(SkidMarks, NewestAtFullStrengthOldestAlmostGone) {
  EXPECT_FLOAT_EQ(SkidAgeFade(0), 1.0f);
  EXPECT_FLOAT_EQ(SkidAgeFade(200), 0.5f);
  EXPECT_NEAR(SkidAgeFade(399), 0.0025f, 1e-6f);
}

// Tyre smoke is a grey haze whose puffs are faint on their own and fainter for a light slide.
TEST(TyreSmoke, PuffsAreSoftGreyAndLaidOnByTheirStrength) {
  const SmokeShade full = TyreSmokeShade(1.0f, 0.0f);
  EXPECT_LT(full.grey, 0.8f);
  EXPECT_LE(full.alpha, 0.35f);
  EXPECT_GT(full.alpha, 0.1f);
  EXPECT_NEAR(TyreSmokeShade(0.1f, 0.0f).alpha, 0.1f * full.alpha, 1e-6f);
  EXPECT_NEAR(TyreSmokeShade(1.0f, 0.75f).alpha, 0.25f * full.alpha, 1e-6f);
  EXPECT_EQ(TyreSmokeShade(2.0f, 0.0f).alpha, full.alpha) << "a strength beyond 1 from a LAN peer is kept in range";
}
