/*
 * Produces repeatable random numbers in two ways: Rng steps a 64-bit state, while LatticeHash maps
 * a point and a key to a value with no state at all. ValueNoise blends the hashes of the four
 * corners of a cell, and Fbm sums it over octaves. The Rng draws all go through NextU32, so the
 * order of calls decides the results.
 */
#include "tools/noise.h"

#include <cmath>

std::uint32_t Rng::NextU32() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Rng::Uniform() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

int Rng::Below(int n) { return static_cast<int>(NextU32() % static_cast<std::uint32_t>(n)); }

float Rng::Normal() {
  float s = 0.0f;
  for (int i = 0; i < 4; ++i) s += Uniform();
  // Four uniforms have mean 2 and variance 4/12, so scaling by the root of 3 gives deviation 1,
  // with limits near -3.46 and 3.46.
  return (s - 2.0f) * 1.7320508f;
}

float LatticeHash(int x, int y, std::uint32_t key) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    key * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

namespace {
int Wrap(int v, int period) {
  if (period <= 0) return v;
  v %= period;
  // The remainder keeps the sign of v: with period 4, -1 stays -1 and becomes 3 here.
  return v < 0 ? v + period : v;
}
float Smooth(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
}  // namespace

float ValueNoise(float x, float y, std::uint32_t key, int periodX, int periodY) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
  const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
  const float a = LatticeHash(x0, y0, key), b = LatticeHash(x1, y0, key);
  const float c = LatticeHash(x0, y1, key), d = LatticeHash(x1, y1, key);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float Fbm(float x, float y, std::uint32_t key, int octaves, int periodX, int periodY) {
  float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x, y, key + static_cast<std::uint32_t>(o) * 101u, periodX, periodY);
    norm += amplitude;
    x *= 2.0f;
    y *= 2.0f;
    periodX *= 2;
    periodY *= 2;
    amplitude *= 0.5f;
  }
  return sum / norm;
}
