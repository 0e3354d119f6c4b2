// Where the racing cars' wheels and their supports sit, lean, steer and turn in the car's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "render/racer_cars.h"

namespace {

constexpr float kTolerance = 1e-4f;

Vector3 Centre(const Matrix4& m) { return m.TransformPoint(0.0f, 0.0f, 0.0f); }

TEST(WheelPartTransform, MountPointsFromWheelBaseAndDrop) {
  struct Case {
    int wheel;
    float drop;
    Vector3 centre;
  };
  // Wheel base 4.2 front and rear: axles at +-4.2 / 1.67 x 0.77.
  const Case cases[] = {
      {0, 0.0f, {1.9365269f, 0.495f, 1.15f}},    {1, 0.0f, {1.9365269f, 0.495f, -1.15f}},
      {2, 0.47f, {-1.9365269f, 0.025f, 1.15f}},  {3, 1.25f, {-1.9365269f, -0.755f, -1.15f}},
  };
  for (const Case& c : cases) {
    for (bool spin : {true, false}) {
      const Vector3 p = Centre(WheelPartTransform(c.wheel, 4.2f, 4.2f, c.drop, 0.3f, 75.0f, spin));
      EXPECT_NEAR(p.x, c.centre.x, kTolerance) << "wheel " << c.wheel;
      EXPECT_NEAR(p.y, c.centre.y, kTolerance) << "wheel " << c.wheel;
      EXPECT_NEAR(p.z, c.centre.z, kTolerance) << "wheel " << c.wheel;
    }
  }
  // Front and rear take their own wheel base value.
  EXPECT_NEAR(Centre(WheelPartTransform(0, 3.34f, 1.0f, 0, 0, 0, true)).x, 1.54f, kTolerance);
  EXPECT_NEAR(Centre(WheelPartTransform(2, 1.0f, 3.34f, 0, 0, 0, true)).x, -1.54f, kTolerance);
}

// The heading of the wheel's rolling direction (the model's +x) about the car's y axis.
float HeadingDegrees(const Matrix4& m) {
  const Vector3 forward = m.TransformVector(1.0f, 0.0f, 0.0f);
  return static_cast<float>(std::atan2(-forward.z, forward.x) * 180.0 / 3.14159265358979323846);
}

// The camber, applied before the steering, tilts the measured heading by a few hundredths.
TEST(WheelPartTransform, OnlyFrontWheelsSteer) {
  for (float steer : {1.0f, 0.7f, -0.7f}) {
    for (int w = 0; w < 4; ++w) {
      const float expected = w < 2 ? steer * 57.324f : 0.0f;
      EXPECT_NEAR(HeadingDegrees(WheelPartTransform(w, 4, 4, 0, steer, 0, true)), expected, 0.05f)
          << "wheel " << w << ", steer " << steer;
      EXPECT_NEAR(HeadingDegrees(WheelPartTransform(w, 4, 4, 0, steer, 0, false)), expected, 0.05f)
          << "support " << w;
    }
  }
}

TEST(WheelPartTransform, CamberLeansTopsInwardAndLeftWheelsFaceLeft) {
  for (int w = 0; w < 4; ++w) {
    const Matrix4 m = WheelPartTransform(w, 4, 4, 0, 0, 0, true);
    const bool right = w % 2 == 0;
    const Vector3 face = m.TransformVector(0.0f, 0.0f, 1.0f);  // the model's outer face
    EXPECT_EQ(face.z > 0.0f, right) << "wheel " << w << " looks outward";
    // The top of the tyre (whichever model point ends up highest) leans 2 degrees inward.
    Vector3 top = m.TransformVector(0.0f, 1.0f, 0.0f);
    if (top.y < 0.0f) top = m.TransformVector(0.0f, -1.0f, 0.0f);
    const float inward = right ? -top.z : top.z;
    EXPECT_NEAR(std::asin(inward) * 180.0f / 3.14159265f, 2.0f, 1e-3f) << "wheel " << w;
  }
}

TEST(WheelPartTransform, EqualSpinTurnsAllWheelsTheSameWayAndSupportsStayPut) {
  for (int w = 0; w < 4; ++w) {
    const Matrix4 still = WheelPartTransform(w, 4, 4, 0, 0, 0, true);
    const Matrix4 turned = WheelPartTransform(w, 4, 4, 0, 0, 30, true);
    // A point on the rim, in the model: where it goes in the car's x-y plane.
    const Vector3 c = Centre(still);
    const Vector3 a = still.TransformPoint(0.3f, 0.0f, 0.0f);
    const Vector3 b = turned.TransformPoint(0.3f, 0.0f, 0.0f);
    const double before = std::atan2(a.y - c.y, a.x - c.x), after = std::atan2(b.y - c.y, b.x - c.x);
    double turn = (after - before) * 180.0 / 3.14159265358979323846;
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    EXPECT_NEAR(turn, 30.0, 0.1) << "wheel " << w;
    const Matrix4 support = WheelPartTransform(w, 4, 4, 0, 0, 30, false);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(support.m[i], still.m[i], kTolerance) << "support " << w;
  }
}

}  // namespace
