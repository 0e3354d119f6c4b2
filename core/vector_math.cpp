/*
 * Implements the shared vector, matrix and heading helpers as plain arithmetic. The normalising
 * functions defined here take the length first and return early when it is exactly zero, so
 * nothing is divided by zero. The matrix builders fill the column-major array that the two
 * transform functions read back. The heading functions turn two directions into angles, subtract
 * them and wrap the difference to the shorter way round.
 */
#include "core/vector_math.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

float Vector3::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector3::Normalize() {
  const float length = Length();
  // Also taken when the components are so small that their squares underflow to zero; the vector
  // then stays as it is.
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;
}

// Widening one factor makes each product and the sum double, so LookAt rounds its translation to
// float only once.
double DotProduct(const Vector3& a, const Vector3& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void Matrix4::SetIdentity() { *this = Matrix4(); }

// The view looks down -z, so f points from the centre back to the eye. With the eye at (0, 0, 5)
// and the centre at the origin, f is (0, 0, 1) and the origin lands at z = -5. The up vector must
// not be parallel to f, or s and u become zero.
void Matrix4::LookAt(const Vector3& eye, const Vector3& centre, const Vector3& up) {
  Vector3 f = eye - centre;
  f.Normalize();
  Vector3 s = CrossProduct(up, f);
  s.Normalize();
  Vector3 u = CrossProduct(f, s);
  u.Normalize();
  *this = Matrix4(s.x, s.y, s.z, static_cast<float>(-DotProduct(s, eye)),  //
                  u.x, u.y, u.z, static_cast<float>(-DotProduct(u, eye)),  //
                  f.x, f.y, f.z, static_cast<float>(-DotProduct(f, eye)),  //
                  0, 0, 0, 1);
}

void Matrix4::Perspective(float fovyDegrees, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovyDegrees / 2.0f * kPi / 180.0f);
  for (float& element : m) element = 0.0f;
  m[0] = f / aspect;                              // row 0, column 0
  m[5] = f;                                       // row 1, column 1
  // These two terms map -zNear to -1 and -zFar to 1 after the divide by w = -z. For 1 and 3 they
  // are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
  m[10] = (zNear + zFar) / (zNear - zFar);        // row 2, column 2
  m[14] = 2.0f * zNear * zFar / (zNear - zFar);   // row 2, column 3
  m[11] = -1.0f;                                  // row 3, column 2
}

// There is no divide by w, so the result suits view and model matrices but not one from
// Perspective.
Vector3 Matrix4::TransformPoint(float x, float y, float z) const {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

Vector3 Matrix4::TransformVector(float x, float y, float z) const {
  return {m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z};
}

double Vec3dLength(Vec3d v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3d Vec3dNormalize(Vec3d v) {
  const double length = Vec3dLength(v);
  if (length == 0.0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

Vec3d Vec3dCross(Vec3d a, Vec3d b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3d Vec3dSubtract(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float V3Length(neV3 v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

neV3 V3Normalized(neV3 v) {
  const float length = V3Length(v);
  if (length == 0.0f) return v;
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
  return v;
}

float V3Distance(neV3 a, neV3 b) { return V3Length(b - a); }

float AbsFloat(float f) { return f >= 0.0f ? f : -f; }

std::int32_t FloatToInt(float f) {
  // Casting a float outside the 32-bit range (or not-a-number) is undefined: saturate instead.
  if (std::isnan(f)) return 0;
  // INT32_MAX has no exact float, so the test uses 2 to the power 31; the next float below,
  // 2147483520, still casts.
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(f);
}

namespace {

// The heading about +y from +x toward -z, in double precision, with the exact length.
double Heading(const neV3& v) {
  // acos covers only 0 to pi, so the sign of z picks the half: (0, 0, -1) gives pi/2, (0, 0, 1)
  // gives -pi/2. A zero vector gives 0 / 0, not-a-number.
  const double h = std::acos(static_cast<double>(v[0]) / static_cast<double>(V3Length(v)));
  return v[2] > 0.0f ? -h : h;
}

// The same in single precision with the physics layer's thresholded length.
float HeadingSingle(const neV3& v) {
  const float h = std::acos(v[0] / v.Length());
  return v[2] > 0.0f ? -h : h;
}

}  // namespace

float HeadingDelta(neV3 a, neV3 b) {
  double d = Heading(b) - Heading(a);
  // Two headings differ by at most a full turn, so one correction is enough: from 170 to -170
  // degrees is -340, which becomes +20.
  if (d > kPi) d = -std::fabs(static_cast<float>(kTwoPi - d));
  if (d < -kPi) d = std::fabs(kTwoPi - std::fabs(d));
  // Comparisons with not-a-number are false, so it passes both wraps unchanged and is caught here.
  if (std::isnan(d)) return 0.0f;
  return static_cast<float>(d);
}

float HeadingDeltaNormalized(neV3 a, neV3 b) {
  a.Normalize();
  b.Normalize();
  float d = HeadingSingle(b) - HeadingSingle(a);
  if (d > kPi) d = -std::fabs(kTwoPi - d);
  if (d < -kPi) d = std::fabs(kTwoPi + d);
  // A vector below the threshold has no heading: count the turn as none rather than not-a-number.
  if (std::isnan(d)) return 0.0f;
  return d;
}
