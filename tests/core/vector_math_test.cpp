/*
 * Fixes the conventions of the matrix, vector and heading functions with numbers worked by hand:
 * storage order, signs, wrapping and the results for zero or extreme input. Headings and rotations
 * share one rule, that a positive angle about +y turns +x toward -z, and the last test ties the
 * two together. The functions are called directly and the tests share no state.
 */
#include "core/vector_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "race/vector_rotations.h"

namespace {

constexpr float kPi = 3.14159265f;

neV3 V(float x, float y, float z) { return neV3::Make(x, y, z); }
// The unit vector of heading h: the angle about +y from +x toward -z.
neV3 WithHeading(float h) { return V(std::cos(h), 0, -std::sin(h)); }

// The tolerance is absolute and applies to each component; passing 0 demands exact values.
void ExpectNear(const Vector3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(Matrix4, IsColumnMajorAndTheIdentityByDefault) {
  const Matrix4 identity;
  // The diagonal of a 4 x 4 array lies at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  ExpectNear(identity.TransformPoint(1, 2, 3), 1, 2, 3);

  // Given row by row, stored column by column.
  const Matrix4 rows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  // The first row given, 1 2 3 4, lands at indices 0, 4, 8 and 12.
  const float expected[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rows[i], expected[i]) << i;

  // The translation sits in 12, 13, 14: points take it, directions do not.
  Matrix4 moved;
  moved[12] = 10;
  moved[13] = 20;
  moved[14] = 30;
  moved[4] = 2;  // row 0, column 1: x gains twice y
  // x is 1 + 2 * 1 + 10 = 13, while y and z gain only their translation. As a direction, x is 1 +
  // 2 = 3.
  ExpectNear(moved.TransformPoint(1, 1, 1), 13, 21, 31);
  ExpectNear(moved.TransformVector(1, 1, 1), 3, 1, 1);
  // Must clear both the translation and the off-diagonal term set above.
  moved.SetIdentity();
  ExpectNear(moved.TransformPoint(1, 1, 1), 1, 1, 1);
}

TEST(Matrix4, LookAtMovesTheEyeToTheOriginLookingDownMinusZ) {
  // centre - eye is (3, 0, -4), so forward is (0.6, 0, -0.8) and forward x up is (0.8, 0, 0.6),
  // the direction that must become +x in the view.
  const Vector3 eye(1, 2, 3), centre(4, 2, -1), up(0, 1, 0);
  Matrix4 view;
  view.LookAt(eye, centre, up);
  ExpectNear(view.TransformPoint(eye.x, eye.y, eye.z), 0, 0, 0);
  ExpectNear(view.TransformPoint(centre.x, centre.y, centre.z), 0, 0, -5);  // |centre - eye| = 5
  // Up stays up and the view's right is world up x forward.
  ExpectNear(view.TransformVector(0, 1, 0), 0, 1, 0);
  ExpectNear(view.TransformVector(0.8f, 0, 0.6f), 1, 0, 0);
  // Elements 3, 7, 11 and 15 form the bottom row; 0 0 0 1 keeps w at 1 for points.
  EXPECT_EQ(view[3], 0.0f);
  EXPECT_EQ(view[7], 0.0f);
  EXPECT_EQ(view[11], 0.0f);
  EXPECT_EQ(view[15], 1.0f);
}

TEST(Matrix4, PerspectiveMatchesTheStandardProjection) {
  Matrix4 projection;
  projection.Perspective(90, 2, 1, 100);
  // A 90 degree field of view gives a y scale of 1 / tan(45) = 1, and the aspect of 2 halves it
  // for x. The depth terms are -(100 + 1) / 99 and -2 * 100 * 1 / 99.
  const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99, -1, 0, 0, -200.0f / 99, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-6f) << i;
  // The near and far planes land on -1 and +1 after the divide by w = -z.
  for (const float z : {-1.0f, -100.0f}) {
    // At z = -1 this is (101 - 200) / 99 = -1 with w = 1. At z = -100 it is (10100 - 200) / 99 =
    // 100 with w = 100.
    const float clipZ = projection[10] * z + projection[14];
    const float clipW = projection[11] * z;
    EXPECT_NEAR(clipZ / clipW, z == -1.0f ? -1.0f : 1.0f, 1e-5f);
  }
}

TEST(VectorMath, ProductsAndNormalise) {
  // 4 - 10 + 18 = 12, exact in floating point.
  EXPECT_EQ(DotProduct(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0);
  ExpectNear(CrossProduct(Vector3(1, 0, 0), Vector3(0, 1, 0)), 0, 0, 1);
  ExpectNear(CrossProduct(Vector3(0, 1, 0), Vector3(0, 0, 1)), 1, 0, 0);
  Vector3 v(3, 0, 4);
  EXPECT_FLOAT_EQ(v.Length(), 5);
  v.Normalize();
  ExpectNear(v, 0.6f, 0, 0.8f);
  ExpectNear(-(Vector3(1, 2, 3) - Vector3(0, 0, 1)), -1, -2, -2);
  Vector3 zero;
  // A zero vector has no direction, so it must stay exactly zero rather than be divided by its
  // length.
  zero.Normalize();
  ExpectNear(zero, 0, 0, 0, 0);

  const Vec3d d = Vec3dNormalize(Vec3dSubtract({0, 5, 0}, {0, 1, 0}));
  EXPECT_DOUBLE_EQ(d.y, 1.0);
  EXPECT_DOUBLE_EQ(Vec3dLength(Vec3d{2, 3, 6}), 7.0);
  // z x x = +y, the right-handed order that the two float cross products above also follow.
  const Vec3d r = Vec3dCross({0, 0, 1}, {1, 0, 0});
  EXPECT_DOUBLE_EQ(r.y, 1.0);
  const Vec3d still = Vec3dNormalize({0, 0, 0});
  EXPECT_EQ(still.x, 0.0);
}

TEST(VectorMath, LengthsOfNeV3AreExactAndKeepTheFourthWord) {
  // No small-vector threshold here, unlike neV3::Length.
  EXPECT_NEAR(V3Length(V(0.0003f, 0.0004f, 0)), 0.0005f, 1e-9f);
  // The member function treats this length of 0.0005 as zero, so the two are not interchangeable
  // for tiny vectors.
  EXPECT_EQ(V(0.0003f, 0.0004f, 0).Length(), 0.0f);
  EXPECT_FLOAT_EQ(V3Distance(V(1, 1, 1), V(4, 5, 1)), 5.0f);
  // Only x, y and z take part: 2 / 2 = 1, and the fourth word 7 passes through undivided.
  const neV3 n = V3Normalized(neV3{{0, 0, 2, 7}});
  EXPECT_EQ(n[2], 1.0f);
  EXPECT_EQ(n[3], 7.0f);
  const neV3 zero = V3Normalized(neV3{});
  EXPECT_EQ(zero[0], 0.0f);
  // Dividing by a zero length would give 0 / 0, which is NaN.
  EXPECT_FALSE(std::isnan(zero[0]));
  EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
}

TEST(VectorMath, FloatToIntTruncatesTowardZeroAndSaturates) {
  // A plain C++ cast is undefined for values outside the integer's range and for NaN, so these
  // results have to be produced deliberately. 1e10 is above 2147483647 and is held at that limit.
  const struct {
    float in;
    std::int32_t out;
  } cases[] = {{2.7f, 2},
               {-2.7f, -2},
               {-0.5f, 0},
               {1e10f, INT32_MAX},
               {-1e10f, INT32_MIN},
               {std::numeric_limits<float>::infinity(), INT32_MAX},
               {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(FloatToInt(c.in), c.out) << c.in;
}

TEST(VectorMath, HeadingDifferenceIsSignedAndWrapped) {
  const float quarter = kPi / 2;
  // Going from 3 to -3 is a raw change of -6; adding a full turn gives about +0.283, the short way
  // round. In the row where y counts, the dot product is 1 and the lengths are 1 and sqrt(2), so
  // the angle is 45 degrees although both vectors point along +x when seen from above.
  const struct {
    const char* name;
    neV3 a, b;
    float delta, deltaNormalized;
  } cases[] = {
      {"+x to -z turns left", V(1, 0, 0), V(0, 0, -1), quarter, quarter},
      {"-z to +x turns right", V(0, 0, -1), V(1, 0, 0), -quarter, -quarter},
      {"3 to -3 wraps forward", WithHeading(3.0f), WithHeading(-3.0f), 2 * kPi - 6.0f, 2 * kPi - 6.0f},
      {"-3 to 3 wraps back", WithHeading(-3.0f), WithHeading(3.0f), 6.0f - 2 * kPi, 6.0f - 2 * kPi},
      {"lengths do not matter", V(5, 0, 0), V(0, 0, 0.25f), -quarter, -quarter},
      {"y counts in the length", V(1, 0, 0), V(1, 1, 0), kPi / 4, kPi / 4},
      {"zero vector", V(0, 0, 0), V(1, 0, 0), 0, 0},
      // Below the physics layer's threshold only the normalised form sees no heading.
      {"tiny vector", V(0, 0, -0.0004f), V(1, 0, 0), -quarter, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(HeadingDelta(c.a, c.b), c.delta, 1e-5f) << c.name;
    EXPECT_NEAR(HeadingDeltaNormalized(c.a, c.b), c.deltaNormalized, 1e-5f) << c.name;
  }
  // The two step sizes differ, so the pairs cover many combinations, including those whose raw
  // difference passes half a turn.
  for (float h = -3.1f; h < 3.1f; h += 0.37f) {
    for (float g = -3.1f; g < 3.1f; g += 0.29f) {
      const float d = HeadingDelta(WithHeading(h), WithHeading(g));
      EXPECT_GE(d, -kPi) << h << " " << g;
      EXPECT_LE(d, kPi) << h << " " << g;
      // The result may differ from g - h by whole turns only. For a raw difference of 6, d is
      // about -0.283, and the gap of -2 pi leaves a remainder of 0.
      EXPECT_NEAR(std::remainder(d - (g - h), 2 * kPi), 0.0f, 1e-4f) << h << " " << g;
    }
  }
}

TEST(VectorRotations, PositiveTurnAboutYTakesForwardToMinusZ) {
  // The fourth word is set to 3 to show that a rotation leaves it untouched.
  neV3 v{{1, 0, 0, 3}};
  RotateAboutY(v, kPi / 2);
  EXPECT_NEAR(v[0], 0, 1e-6f);
  EXPECT_NEAR(v[2], -1, 1e-6f);
  EXPECT_EQ(v[3], 3.0f);
  // A turn by a positive angle is a positive heading change.
  const neV3 before = V(0.6f, 0, 0.8f);
  neV3 after = before;
  RotateAboutY(after, 0.5f);
  // Ties the two conventions together: rotating by 0.5 must be measured as a heading change of
  // +0.5, not -0.5.
  EXPECT_NEAR(HeadingDelta(before, after), 0.5f, 1e-5f);
  neV3 up = V(0, 1, 0);
  // About x, +y turns toward +z; about z, +x turns toward +y. Together with the y case, all three
  // follow the right-hand rule.
  RotateAboutX(up, kPi / 2);
  EXPECT_NEAR(up[2], 1, 1e-6f);
  neV3 x = V(1, 0, 0);
  RotateAboutZ(x, kPi / 2);
  EXPECT_NEAR(x[1], 1, 1e-6f);
}

}  // namespace
