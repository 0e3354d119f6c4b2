// Sound synthesis helpers of the generator: filters, periodic noise and phase, envelopes and the
// conversion to 16-bit PCM. A looping sound is built from parts that are periodic over the
// buffer, so its end joins its start without a click.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/wav_file.h"

constexpr int kSoundRate = 22050;
constexpr int kMusicRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

using Samples = std::vector<float>;

// Second-order filter (the usual audio-cookbook forms).
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;
  float Process(float x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float>(y);
  }
};
Biquad LowPass(double hz, double q, int rate);
Biquad HighPass(double hz, double q, int rate);
Biquad BandPass(double hz, double q, int rate);  // peak gain 1
Biquad PeakEq(double hz, double q, double gainDb, int rate);

// Filters a buffer in place.
void Filter(Samples& x, Biquad f);
// Filters a looping buffer: the filter runs over the buffer twice and keeps the second pass, so
// its state at the start is the state the end leaves (the seam stays continuous).
void FilterLoop(Samples& x, Biquad f);
// One-pole smoothing (hz = corner), for a looping buffer when `loop`.
void Smooth(Samples& x, double hz, int rate, bool loop);

// White noise in [-1, 1] from a fixed key.
Samples WhiteNoise(int n, std::uint64_t key);
// Slowly varying looping noise in [-1, 1]: `points` random values over the buffer, joined by
// cosine interpolation, periodic over the buffer.
Samples SlowLoopNoise(int n, int points, std::uint64_t key);

// Phase (in cycles) of an oscillator whose frequency per sample is given; the frequencies are
// scaled by a tiny factor so that the buffer holds a whole number of cycles (loops cleanly).
std::vector<double> LoopPhase(const std::vector<double>& hz, int rate);
// Same without the whole-cycle correction (one-shot sounds).
std::vector<double> Phase(const std::vector<double>& hz, int rate);

// Envelope helpers (t in seconds).
float Attack(float t, float attack);  // 0 -> 1 over the attack
float Decay(float t, float tau);      // exp(-t / tau)
// Raised-cosine fade over the first and last `fade` seconds of a one-shot sound.
void FadeEdges(Samples& x, int rate, float fadeIn, float fadeOut);

// Soft saturation.
inline float SoftClip(float x) { return x / (1.0f + (x < 0 ? -x : x)); }

float Peak(const Samples& x);
float Rms(const Samples& x);
// Scales so the peak is `peakDb` dBFS.
void Normalise(Samples& x, float peakDb);
// 16-bit PCM; stereo takes left and right of equal length.
WavSound MakeMono(const Samples& x, int rate);
WavSound MakeStereo(const Samples& left, const Samples& right, int rate);
