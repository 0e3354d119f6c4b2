// The physics layer's math types: the game uses them as its own positions, rotations and
// transforms. LAN packets carry them raw, so their layouts are fixed.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

using f32 = float;
using s32 = std::int32_t;
using u32 = std::uint32_t;
using neByte = std::uint8_t;
using neBool = bool;

// x, y, z and a fourth word that is carried but means nothing. Results of arithmetic have w = 0;
// Set, SetZero, Normalize and the rotations leave w as it was.
struct neV3 {
  f32 v[4];

  f32& operator[](int i) { return v[i]; }
  f32 operator[](int i) const { return v[i]; }
  f32 X() const { return v[0]; }
  f32 Y() const { return v[1]; }
  f32 Z() const { return v[2]; }

  neV3& Set(f32 x, f32 y, f32 z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    return *this;
  }
  neV3& SetZero() { return Set(0, 0, 0); }

  f32 Dot(const neV3& b) const { return v[0] * b.v[0] + v[1] * b.v[1] + v[2] * b.v[2]; }
  neV3 Cross(const neV3& b) const {
    return Make(v[1] * b.v[2] - v[2] * b.v[1], v[2] * b.v[0] - v[0] * b.v[2], v[0] * b.v[1] - v[1] * b.v[0]);
  }
  // 0 below a squared length of 1e-6: the steering relies on this threshold.
  f32 Length() const {
    const f32 squared = Dot(*this);
    return squared < 1e-6f ? 0.0f : std::sqrt(squared);
  }
  neV3& Normalize() {
    const f32 length = Length();
    if (length == 0.0f) return SetZero();
    return Set(v[0] / length, v[1] / length, v[2] / length);
  }
  // v -= (v . n) n, for a unit n.
  neV3& RemoveComponent(const neV3& n) {
    const f32 d = Dot(n);
    return Set(v[0] - d * n.v[0], v[1] - d * n.v[1], v[2] - d * n.v[2]);
  }
  // Right-handed rotations in place, in radians.
  neV3& RotateX(f32 a) {
    const f32 c = std::cos(a), s = std::sin(a);
    return Set(v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c);
  }
  neV3& RotateY(f32 a) {
    const f32 c = std::cos(a), s = std::sin(a);
    return Set(v[0] * c + v[2] * s, v[1], v[2] * c - v[0] * s);
  }
  neV3& RotateZ(f32 a) {
    const f32 c = std::cos(a), s = std::sin(a);
    return Set(v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]);
  }

  neV3& operator+=(const neV3& b) { return Set(v[0] + b.v[0], v[1] + b.v[1], v[2] + b.v[2]); }
  neV3& operator-=(const neV3& b) { return Set(v[0] - b.v[0], v[1] - b.v[1], v[2] - b.v[2]); }
  neV3& operator*=(f32 f) { return Set(v[0] * f, v[1] * f, v[2] * f); }
  neV3& operator/=(f32 f) { return Set(v[0] / f, v[1] / f, v[2] / f); }

  static neV3 Make(f32 x, f32 y, f32 z) { return neV3{{x, y, z, 0.0f}}; }
};

inline neV3 operator+(const neV3& a, const neV3& b) { return neV3::Make(a[0] + b[0], a[1] + b[1], a[2] + b[2]); }
inline neV3 operator-(const neV3& a, const neV3& b) { return neV3::Make(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
inline neV3 operator-(const neV3& a) { return neV3::Make(-a[0], -a[1], -a[2]); }
inline neV3 operator*(const neV3& a, f32 f) { return neV3::Make(a[0] * f, a[1] * f, a[2] * f); }
inline neV3 operator*(f32 f, const neV3& a) { return a * f; }
inline neV3 operator/(const neV3& a, f32 f) { return neV3::Make(a[0] / f, a[1] / f, a[2] / f); }

// Three columns: column i is where body axis i points in the world (0 forward, 1 up, 2 right).
struct neM3 {
  neV3 M[3];

  neV3& operator[](int column) { return M[column]; }
  const neV3& operator[](int column) const { return M[column]; }

  neM3& SetIdentity() {
    M[0] = neV3::Make(1, 0, 0);
    M[1] = neV3::Make(0, 1, 0);
    M[2] = neV3::Make(0, 0, 1);
    return *this;
  }
  neM3& SetZero() {
    M[0] = M[1] = M[2] = neV3::Make(0, 0, 0);
    return *this;
  }
  neM3& SetTranspose(const neM3& m) {
    const neM3 source = m;  // m may be this matrix
    for (int c = 0; c < 3; ++c) M[c] = neV3::Make(source.M[0][c], source.M[1][c], source.M[2][c]);
    return *this;
  }
  // M^T v.
  neV3 TransposeMulV3(const neV3& v) const { return neV3::Make(M[0].Dot(v), M[1].Dot(v), M[2].Dot(v)); }
  // Rz(a.z) Ry(a.y) Rx(a.x): x is applied first.
  neM3& RotateXYZ(const neV3& a);
};

inline neV3 operator*(const neM3& m, const neV3& v) { return m.M[0] * v[0] + m.M[1] * v[1] + m.M[2] * v[2]; }
inline neM3 operator*(const neM3& a, const neM3& b) {
  neM3 r;
  for (int c = 0; c < 3; ++c) r.M[c] = a * b.M[c];
  return r;
}

inline neM3& neM3::RotateXYZ(const neV3& a) {
  const f32 cx = std::cos(a[0]), sx = std::sin(a[0]);
  const f32 cy = std::cos(a[1]), sy = std::sin(a[1]);
  const f32 cz = std::cos(a[2]), sz = std::sin(a[2]);
  neM3 rx, ry, rz;
  rx.M[0] = neV3::Make(1, 0, 0);
  rx.M[1] = neV3::Make(0, cx, sx);
  rx.M[2] = neV3::Make(0, -sx, cx);
  ry.M[0] = neV3::Make(cy, 0, -sy);
  ry.M[1] = neV3::Make(0, 1, 0);
  ry.M[2] = neV3::Make(sy, 0, cy);
  rz.M[0] = neV3::Make(cz, sz, 0);
  rz.M[1] = neV3::Make(-sz, cz, 0);
  rz.M[2] = neV3::Make(0, 0, 1);
  *this = rz * (ry * rx);
  return *this;
}

// A rotation and a position: T p = rot p + pos.
struct neT3 {
  neM3 rot;
  neV3 pos;

  neT3& SetIdentity() {
    rot.SetIdentity();
    pos = neV3::Make(0, 0, 0);
    return *this;
  }
};

inline neV3 operator*(const neT3& t, const neV3& p) { return t.rot * p + t.pos; }
inline neT3 operator*(const neT3& a, const neT3& b) {
  neT3 r;
  r.rot = a.rot * b.rot;
  r.pos = a * b.pos;
  return r;
}

// LAN packets copy these byte for byte at offsets that are not multiples of 16: no over-alignment.
static_assert(sizeof(neV3) == 16 && alignof(neV3) == 4);
static_assert(sizeof(neM3) == 48 && alignof(neM3) == 4);
static_assert(sizeof(neT3) == 64 && alignof(neT3) == 4);
static_assert(std::is_trivially_copyable_v<neV3> && std::is_standard_layout_v<neV3> && std::is_aggregate_v<neV3>);
static_assert(std::is_trivially_copyable_v<neM3> && std::is_standard_layout_v<neM3> && std::is_aggregate_v<neM3>);
static_assert(std::is_trivially_copyable_v<neT3> && std::is_standard_layout_v<neT3> && std::is_aggregate_v<neT3>);
