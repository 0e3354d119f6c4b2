// The small math types the game shares: Vector3, Matrix4 (column-major, as OpenGL takes it),
// Vec3d, and the helpers over the physics layer's neV3 that the driving code steers by.
// No state: every function here runs on either thread.
#pragma once

#include <cstdint>

#include "physics/ne_math.h"

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  void Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
  }
  float Length() const;
  // Divides by the length in place; a zero vector stays zero.
  void Normalize();
  Vector3 operator-(const Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
};

double DotProduct(const Vector3& a, const Vector3& b);
Vector3 CrossProduct(const Vector3& a, const Vector3& b);

// Sixteen floats in column-major order: row r, column c at index 4c + r; 12, 13, 14 hold the
// translation. Default-constructed as the identity.
struct Matrix4 {
  float m[16];

  constexpr Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  // The sixteen values row by row, stored transposed into the column order.
  constexpr Matrix4(float r0c0, float r0c1, float r0c2, float r0c3, float r1c0, float r1c1, float r1c2,
                    float r1c3, float r2c0, float r2c1, float r2c2, float r2c3, float r3c0, float r3c1,
                    float r3c2, float r3c3)
      : m{r0c0, r1c0, r2c0, r3c0, r0c1, r1c1, r2c1, r3c1, r0c2, r1c2, r2c2, r3c2, r0c3, r1c3, r2c3, r3c3} {}

  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }

  void SetIdentity();
  // The view matrix of the OpenGL utility look-at for the same arguments.
  void LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
  // The projection matrix of the OpenGL utility perspective for the same arguments.
  void Perspective(float fovyDegrees, float aspect, float zNear, float zFar);
  // The point (x, y, z, 1) transformed, without the fourth row.
  Vector3 TransformPoint(float x, float y, float z) const;
  // The direction transformed: no translation.
  Vector3 TransformVector(float x, float y, float z) const;
};

struct Vec3d {
  double x;
  double y;
  double z;
};

double Vec3dLength(Vec3d v);
Vec3d Vec3dNormalize(Vec3d v);  // a zero vector stays zero
Vec3d Vec3dCross(Vec3d a, Vec3d b);
Vec3d Vec3dSubtract(Vec3d a, Vec3d b);

// The exact length, with none of the small-vector threshold of neV3::Length.
float V3Length(neV3 v);
// x, y and z divided by V3Length, the fourth word copied; a zero vector stays zero.
neV3 V3Normalized(neV3 v);
float V3Distance(neV3 a, neV3 b);
float AbsFloat(float f);
// Truncates toward zero. Not-a-number gives 0 and values beyond the 32-bit range the nearest end.
std::int32_t FloatToInt(float f);

// The signed turn in radians from the heading of a to the heading of b, wrapped into [-pi, pi].
// A heading is the angle about +y from +x toward -z, taken with the length over all three
// components. A zero-length argument gives 0.
float HeadingDelta(neV3 a, neV3 b);
// The same in single precision on copies normalised by neV3::Normalize, so a vector whose squared
// length is below 1e-6 counts as zero (and the result is 0).
float HeadingDeltaNormalized(neV3 a, neV3 b);
