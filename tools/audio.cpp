/*
 * Generates, filters, shapes and converts sample buffers. Floats flow through the in-place filters
 * and envelopes, then Normalise sets the level and MakeMono or MakeStereo turns them into PCM.
 * Level setting belongs after filtering, which can change the peak. Looping buffers have their own
 * variants that carry filter state or phase across the seam.
 */
#include "tools/audio.h"

#include <algorithm>
#include <cmath>

#include "tools/noise.h"

namespace {
// Process has no a0 term, so every coefficient is divided by it here.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad f;
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
  return f;
}
}  // namespace

Biquad LowPass(double hz, double q, int rate) {
  // The coefficients sum to the same value above and below, 2 - 2c, so a constant signal passes at
  // gain 1.
  const double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}
Biquad HighPass(double hz, double q, int rate) {
  const double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}
Biquad BandPass(double hz, double q, int rate) {
  const double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalised(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}
Biquad PeakEq(double hz, double q, double gainDb, int rate) {
  // Dividing by 40 rather than 20 gives the square root of the gain, because it enters both
  // numerator and denominator. At +6 dB a is about 1.41 and the centre gain about 2; at 0 dB the
  // two sides match and the signal is unchanged.
  const double a = std::pow(10.0, gainDb / 40), w = kTwoPi * hz / rate, c = std::cos(w),
               alpha = std::sin(w) / (2 * q);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

void Filter(Samples& x, Biquad f) {
  for (float& s : x) s = f.Process(s);
}

void FilterLoop(Samples& x, Biquad f) {
  // Runs only to settle the state in f; the buffer must stay unfiltered for the second pass.
  for (float s : x) f.Process(s);
  for (float& s : x) s = f.Process(s);
}

void Smooth(Samples& x, double hz, int rate, bool loop) {
  // Share of the gap to the input closed per sample: 100 Hz at 22050 gives about 0.028.
  const double k = 1.0 - std::exp(-kTwoPi * hz / rate);
  double y = 0;
  if (loop)
    for (float s : x) y += k * (s - y);
  else if (!x.empty())
    y = x[0];
  for (float& s : x) {
    y += k * (s - y);
    s = static_cast<float>(y);
  }
}

Samples WhiteNoise(int n, std::uint64_t key) {
  Rng rng(key);
  Samples x(static_cast<std::size_t>(n));
  for (float& s : x) s = rng.Signed();
  return x;
}

Samples SlowLoopNoise(int n, int points, std::uint64_t key) {
  Rng rng(key);
  std::vector<float> v(static_cast<std::size_t>(points));
  for (float& p : v) p = rng.Signed();
  Samples x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // With 100 samples and 4 points, sample 90 lies at 3.6 and blends v[3] with v[0]; that wrap
    // closes the loop. points must be above zero.
    const double pos = static_cast<double>(i) * points / n;
    const int a = static_cast<int>(pos);
    const double t = pos - a;
    const double w = 0.5 - 0.5 * std::cos(t * 3.141592653589793);
    x[i] = static_cast<float>(v[a % points] * (1 - w) + v[(a + 1) % points] * w);
  }
  return x;
}

std::vector<double> Phase(const std::vector<double>& hz, int rate) {
  std::vector<double> phase(hz.size());
  double p = 0;
  for (std::size_t i = 0; i < hz.size(); ++i) {
    // Stored before advancing, so the first phase is 0. Summing steps keeps the phase continuous
    // when the frequency changes.
    phase[i] = p;
    p += hz[i] / rate;
  }
  return phase;
}

std::vector<double> LoopPhase(const std::vector<double>& hz, int rate) {
  double total = 0;
  for (double f : hz) total += f / rate;
  // A total of 99.6 cycles rounds to 100, scaling each frequency by about 1.004. The floor of one
  // cycle means a very short or low sound is raised further: 0.3 cycles become 1.
  const double cycles = std::max(1.0, std::round(total));
  const double k = total > 0 ? cycles / total : 1.0;
  std::vector<double> phase(hz.size());
  double p = 0;
  for (std::size_t i = 0; i < hz.size(); ++i) {
    phase[i] = p;
    p += k * hz[i] / rate;
  }
  return phase;
}

// Testing t first means a zero attack gives 1 from t = 0 on without dividing.
float Attack(float t, float attack) { return t >= attack ? 1.0f : std::max(0.0f, t / attack); }
float Decay(float t, float tau) { return std::exp(-t / tau); }

void FadeEdges(Samples& x, int rate, float fadeIn, float fadeOut) {
  const int n = static_cast<int>(x.size());
  // Fades longer than the sound are cut to its length. Where the two overlap, their gains
  // multiply.
  const int a = std::min(n, static_cast<int>(fadeIn * rate)), b = std::min(n, static_cast<int>(fadeOut * rate));
  for (int i = 0; i < a; ++i) x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * i / a));
  for (int i = 0; i < b; ++i) x[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.141592653589793 * i / b));
}

float Peak(const Samples& x) {
  float p = 0;
  for (float s : x) p = std::max(p, std::fabs(s));
  return p;
}

float Rms(const Samples& x) {
  double s = 0;
  for (float v : x) s += static_cast<double>(v) * v;
  return x.empty() ? 0.0f : static_cast<float>(std::sqrt(s / x.size()));
}

void Normalise(Samples& x, float peakDb) {
  const float p = Peak(x);
  // Silence has no peak to scale from and stays as it is.
  if (p <= 0) return;
  // For -6 dB and a peak of 0.8, k is 0.501 / 0.8, about 0.63.
  const float k = std::pow(10.0f, peakDb / 20.0f) / p;
  for (float& s : x) s *= k;
}

namespace {
std::int16_t ToPcm(float v) {
  // Clamping first prevents overflow of the 16-bit range. The scale is symmetric, so -1 becomes
  // -32767.
  const float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::lround(s));
}
}  // namespace

WavSound MakeMono(const Samples& x, int rate) {
  WavSound w;
  w.channels = 1;
  w.sampleRate = rate;
  w.samples.reserve(x.size());
  for (float s : x) w.samples.push_back(ToPcm(s));
  return w;
}

WavSound MakeStereo(const Samples& left, const Samples& right, int rate) {
  WavSound w;
  w.channels = 2;
  w.sampleRate = rate;
  // Extra samples of the longer side are dropped, keeping the interleaved left-right pairs
  // complete.
  const std::size_t n = std::min(left.size(), right.size());
  w.samples.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    w.samples.push_back(ToPcm(left[i]));
    w.samples.push_back(ToPcm(right[i]));
  }
  return w;
}
