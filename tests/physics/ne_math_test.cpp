/*
 * Pins down the conventions of the vector, matrix and transform types: turning direction, order of
 * rotations, composition, and the fate of the fourth word. Each test turns or combines unit
 * vectors whose result can be worked out by hand, mostly by quarter turns.
 */
#include "physics/ne_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265f;

void ExpectNear(const neV3& v, float x, float y, float z) {
  EXPECT_NEAR(v[0], x, 1e-6f);
  EXPECT_NEAR(v[1], y, 1e-6f);
  EXPECT_NEAR(v[2], z, 1e-6f);
}

TEST(NeMath, PositiveYawTurnsForwardTowardMinusZ) {
  neM3 m;
  m.RotateXYZ(neV3::Make(0, kPi / 2, 0));
  ExpectNear(m[0], 0, 0, -1);  // forward axis after a quarter turn
  ExpectNear(m[2], 1, 0, 0);
  neV3 v = neV3::Make(1, 0, 0);
  v.RotateY(kPi / 2);
  ExpectNear(v, 0, 0, -1);
  ExpectNear(m * neV3::Make(0, 0, 1), 1, 0, 0);
}

TEST(NeMath, RotationsAboutXAndZAreRightHanded) {
  neV3 y = neV3::Make(0, 1, 0);
  y.RotateX(kPi / 2);
  ExpectNear(y, 0, 0, 1);
  neV3 x = neV3::Make(1, 0, 0);
  x.RotateZ(kPi / 2);
  ExpectNear(x, 0, 1, 0);
  // RotateXYZ applies x first, then y, then z.
  neM3 m;
  // The order shows in the result: y goes to z by the x turn, and the z turn leaves it there. With
  // z first it would end at -x.
  m.RotateXYZ(neV3::Make(kPi / 2, 0, kPi / 2));
  ExpectNear(m * neV3::Make(0, 1, 0), 0, 0, 1);
}

TEST(NeMath, LengthAndNormalizeHaveTheSmallVectorThreshold) {
  // The true length is about 0.0007, which is below the threshold and reads as zero.
  EXPECT_EQ(neV3::Make(0.0005f, 0.0005f, 0).Length(), 0.0f);
  EXPECT_NEAR(neV3::Make(3, 4, 0).Length(), 5.0f, 1e-6f);
  neV3 tiny{{0.0001f, 0, 0, 7.0f}};
  tiny.Normalize();
  ExpectNear(tiny, 0, 0, 0);
  EXPECT_EQ(tiny[3], 7.0f);  // the fourth word is left alone
}

TEST(NeMath, TransformsComposeAsRotationThenTranslation) {
  neT3 a;
  a.SetIdentity();
  a.rot.RotateXYZ(neV3::Make(0, kPi / 2, 0));
  a.pos = neV3::Make(10, 0, 0);
  ExpectNear(a * neV3::Make(1, 0, 0), 10, 0, -1);
  neT3 b;
  b.SetIdentity();
  b.pos = neV3::Make(0, 0, 2);
  // b moves the origin to (0,0,2), a turns that to (2,0,0) and adds 10.
  ExpectNear((a * b) * neV3::Make(0, 0, 0), 12, 0, 0);
  neM3 t;
  t.SetTranspose(a.rot);
  // For a pure rotation the transpose is the inverse.
  ExpectNear(t * (a.rot * neV3::Make(1, 2, 3)), 1, 2, 3);
  ExpectNear(a.rot.TransposeMulV3(a.rot * neV3::Make(1, 2, 3)), 1, 2, 3);
}

TEST(NeMath, RemoveComponentAndArithmeticClearTheFourthWord) {
  neV3 v{{1, 2, 3, 9}};
  v.RemoveComponent(neV3::Make(0, 1, 0));
  ExpectNear(v, 1, 0, 3);
  neV3 sum = neV3{{1, 1, 1, 5}} + neV3{{1, 1, 1, 5}};
  EXPECT_EQ(sum[3], 0.0f);
  ExpectNear(neV3::Make(1, 0, 0).Cross(neV3::Make(0, 1, 0)), 0, 0, 1);
}

}  // namespace
