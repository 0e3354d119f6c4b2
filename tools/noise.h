// Deterministic randomness for the generator: a small counter-based generator and lattice noise.
// Every job starts its own generator from a fixed key, so output never depends on thread order.
#pragma once

#include <cstdint>

class Rng {
 public:
  explicit Rng(std::uint64_t key) : state_(key * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t NextU32();
  float Uniform();                    // [0, 1)
  float Range(float lo, float hi);    // [lo, hi)
  int Below(int n);                   // 0 .. n-1, n > 0
  float Signed() { return Range(-1.0f, 1.0f); }
  float Normal();                     // mean 0, deviation about 1

 private:
  std::uint64_t state_;
};

// Hash of a lattice point and a key, in [0, 1).
float LatticeHash(int x, int y, std::uint32_t key);
// Smooth value noise in [0, 1); a period above 0 makes the noise tile with that many cells.
float ValueNoise(float x, float y, std::uint32_t key, int periodX = 0, int periodY = 0);
// Sum of octaves of value noise, about [0, 1); periods double with each octave.
float Fbm(float x, float y, std::uint32_t key, int octaves, int periodX = 0, int periodY = 0);
