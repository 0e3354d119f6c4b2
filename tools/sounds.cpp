// The 47 sound files of base/sound/: engines, tyres, wind, scraping, crashes, siren, horns, race
// signals, the city ambience and the menu sounds, all synthesised here.
//
// Index: [SECTION] building blocks · [SECTION] engines · [SECTION] loops · [SECTION] impacts ·
//        [SECTION] signals · [SECTION] ambience · [SECTION] menu sounds · [SECTION] jobs
#include <algorithm>
#include <cmath>

#include "tools/audio.h"
#include "tools/generator.h"
#include "tools/noise.h"

namespace {

constexpr int kRate = kSoundRate;
// Peak levels in decibels, where the gain is 10^(dB / 20): -6 is about 0.50 of full scale and -11
// about 0.28.
constexpr float kRacePeakDb = -6.0f;
constexpr float kMenuPeakDb = -11.0f;

int Samples_(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// [SECTION] building blocks

struct Mode {
  // One decaying sine: frequency in Hz, the time in seconds for it to fall to 37 percent, and its
  // starting strength.
  float hz, tau, gain;
};

// Adds a decaying resonance bank (a struck object) at `start` seconds; wraps when `loop`. A
// millisecond's attack keeps the strike from clicking.
void AddModes(Samples& x, float start, const std::vector<Mode>& modes, float gain, bool loop = false) {
  const int n = static_cast<int>(x.size());
  const double s0 = start * kRate;
  // The strike may fall between two samples. Starting at the next whole sample and measuring t
  // from the exact start keeps t from going negative and preserves the strike's timing.
  const int first = static_cast<int>(std::ceil(s0));
  float longest = 0;
  for (const Mode& m : modes) longest = std::max(longest, m.tau);
  // After seven time constants a mode is down to about 0.1 percent, so the slowest mode sets the
  // length. A loop writes at most one full turn of the buffer; a one-shot stops where the buffer
  // ends.
  const int len = std::min(static_cast<int>(longest * 7 * kRate) + 1, loop ? n : n - std::max(0, first));
  for (int i = 0; i < len; ++i) {
    int idx = first + i;
    if (loop) idx %= n;
    if (idx < 0 || idx >= n) break;
    const double t = (first + i - s0) / kRate;
    double v = 0;
    for (const Mode& m : modes) v += m.gain * std::exp(-t / m.tau) * std::sin(kTwoPi * m.hz * t);
    x[idx] += static_cast<float>(gain * v * std::min(1.0, t / 0.001));
  }
}

// Adds a burst of band-limited noise with an exponential decay.
void AddNoiseBurst(Samples& x, float start, float tau, float hz, float q, float gain, std::uint64_t key,
                   float attack = 0.001f, bool loop = false) {
  const int n = static_cast<int>(x.size());
  // The burst also runs for seven time constants, and the cap at n keeps a looping burst from
  // overlapping itself.
  const int len = std::min(n, static_cast<int>(tau * 7 * kRate) + 1);
  Samples burst = WhiteNoise(len, key);
  // The noise is filtered before its envelope is applied, so the attack and decay stay sharp
  // instead of being smeared by the filter.
  Filter(burst, BandPass(hz, q, kRate));
  const int first = static_cast<int>(start * kRate);
  for (int i = 0; i < len; ++i) {
    int idx = first + i;
    // The second modulo brings a negative index back into the buffer, which a single % would leave
    // negative.
    if (loop) idx = ((idx % n) + n) % n;
    if (idx < 0 || idx >= n) break;
    const float t = static_cast<float>(i) / kRate;
    x[idx] += gain * burst[i] * Attack(t, attack) * Decay(t, tau);
  }
}

// Band-pass whose centre follows hz(t) (t in 0..1 over the buffer).
template <class Fn>
void SweptBandPass(Samples& x, Fn hz, float q) {
  Biquad f = BandPass(hz(0.0f), q, kRate);
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Working out coefficients is costly, so they are renewed every 16 samples, close enough
    // together for the sweep to sound smooth.
    if (i % 16 == 0) {
      const Biquad g = BandPass(hz(static_cast<float>(i) / n), q, kRate);
      // Only the coefficients are copied. Assigning g to f as a whole would also replace the
      // filter's running state and cause a click at each renewal.
      f.b0 = g.b0;
      f.b1 = g.b1;
      f.b2 = g.b2;
      f.a1 = g.a1;
      f.a2 = g.a2;
    }
    x[i] = f.Process(x[i]);
  }
}

// A tone with a list of harmonic weights over a frequency track (Hz per sample).
Samples Harmonics(const std::vector<double>& hz, const std::vector<float>& weights, bool loop) {
  // Phase is counted in cycles and accumulated over the track, because multiplying a changing
  // frequency by the time would give the wrong pitch. When a loop's phase gains a whole number of
  // cycles, its whole multiples close at the seam too.
  const std::vector<double> phase = loop ? LoopPhase(hz, kRate) : Phase(hz, kRate);
  Samples x(hz.size());
  for (std::size_t i = 0; i < hz.size(); ++i) {
    double v = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
      // Harmonics near half the sample rate would fold back as false tones. Frequencies rise with
      // k, so the first one over the limit ends the loop. At 22050 samples a second the limit is
      // about 9922 Hz, which drops a seventh harmonic once the base passes 1417 Hz.
      if (hz[i] * (k + 1) > kRate * 0.45) break;
      v += weights[k] * std::sin(kTwoPi * phase[i] * (k + 1));
    }
    x[i] = static_cast<float>(v);
  }
  return x;
}

// Takes out any constant offset, such as tanh leaves on an uneven waveform, with a 25 Hz
// high-pass. The loop flag must match the buffer's use: filtering a loop as a one-shot would start
// from silence and leave a step at the seam.
void RemoveDc(Samples& x, bool loop) {
  if (loop)
    FilterLoop(x, HighPass(25, 0.7, kRate));
  else
    Filter(x, HighPass(25, 0.7, kRate));
}

// [SECTION] engines

// An engine as repeated combustion pulses: one engine cycle of `firings` pulses lasts `cycle`
// samples (a whole number, so the loop holds whole cycles), each pulse a bank of decaying
// resonances plus a burst of combustion noise.
struct Engine {
  // Samples in one engine cycle. With four firings, 802 samples put the pulses 200.5 samples
  // apart; the fraction is kept until each pulse is placed.
  int cycle = 802;
  int firings = 4;
  // Engine cycles in the buffer, whose length is cycle times cycles: 802 * 55 = 44110 samples.
  int cycles = 55;
  // Loudness of each firing. Both firing lists are read modulo their size, so a list shorter than
  // firings repeats.
  std::vector<float> firingGain = {1, 1, 1, 1};
  std::vector<float> firingShift = {0, 0, 0, 0};  // fraction of a firing interval
  std::vector<Mode> pulse;
  // Level, band and decay time of the combustion noise that follows each pulse.
  float noiseGain = 0.1f, noiseHz = 900, noiseQ = 0.8f, noiseTau = 0.004f;
  // Strength of the tanh saturation: higher values flatten the peaks and add overtones, which
  // lowPass then trims.
  float drive = 1.5f;
  float lowPass = 3000;
  float wobble = 0.06f;  // slow loudness variation
  // Both noise seeds derive from this, as key * 7 + 3 and key * 7 + 5, so engines with different
  // keys use different seeds.
  std::uint64_t key = 1;
};

// Builds one cycle of tonal pulses and a matching noise envelope, repeats them over the loop under
// noise that differs from cycle to cycle, then saturates, filters and levels the result.
Samples SynthEngine(const Engine& e) {
  const int p = e.cycle, n = p * e.cycles;
  // One engine cycle of pulses, wrapped.
  Samples one(static_cast<std::size_t>(p), 0.0f), envelope(static_cast<std::size_t>(p), 0.0f);
  for (int j = 0; j < e.firings; ++j) {
    // Position of the firing in samples, moved by its share of an interval. For firing 1 of the
    // player's engine it is (1 + 0.03) * 802 / 4 = 206.5, so the first sample written is 207. The
    // first shift must not be negative, or the wrapped index below would be negative too.
    const double start = (j + e.firingShift[j % e.firingShift.size()]) * static_cast<double>(p) / e.firings;
    const float g = e.firingGain[j % e.firingGain.size()];
    float longest = 0;
    for (const Mode& m : e.pulse) longest = std::max(longest, m.tau);
    // Tails may outlast the cycle by up to four cycles and are folded back onto it. That sum is
    // what a steadily running engine sounds like, with earlier pulses still ringing under new
    // ones.
    const int len = std::min(static_cast<int>(longest * 8 * kRate) + 1, 4 * p);
    const int first = static_cast<int>(std::ceil(start));
    for (int i = 0; i < len; ++i) {
      const double t = (first + i - start) / kRate;
      double v = 0;
      for (const Mode& m : e.pulse) v += m.gain * std::exp(-t / m.tau) * std::sin(kTwoPi * m.hz * t);
      one[(first + i) % p] += static_cast<float>(g * v);
      // The envelope records when the noise should be loud; the noise itself is multiplied in
      // later.
      envelope[(first + i) % p] += static_cast<float>(g * std::exp(-t / e.noiseTau));
    }
  }
  // This noise spans the entire loop rather than one cycle, so repeats of the same pulses do not
  // sound mechanical.
  Samples noise = WhiteNoise(n, e.key * 7 + 3);
  FilterLoop(noise, BandPass(e.noiseHz, e.noiseQ, kRate));
  const Samples slow = SlowLoopNoise(n, e.cycles / 3 + 2, e.key * 7 + 5);
  Samples x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float v = one[i % p] + e.noiseGain * 4.0f * noise[i] * envelope[i % p];
    x[i] = v * (1.0f + e.wobble * slow[i]);
  }
  // Dividing by the peak first makes drive act equally whatever the pulse gains add up to. The
  // division by tanh(drive) keeps full scale at 1: with drive 2, a half-scale sample becomes 0.76
  // / 0.96, about 0.79.
  const float peak = Peak(x);
  for (float& s : x) s = std::tanh(e.drive * s / peak) / std::tanh(e.drive);
  FilterLoop(x, LowPass(e.lowPass, 0.7, kRate));
  RemoveDc(x, true);
  // Levelling comes last because both filters change the peak.
  Normalise(x, kRacePeakDb);
  return x;
}

// The whole number of cycles nearest the wanted time, and at least one. At 22050 samples a second,
// 2 s of 802-sample cycles is 54.99, rounded to 55.
int CyclesFor(int cycle, float seconds) { return std::max(1, static_cast<int>(std::lround(seconds * kRate / cycle))); }

// The player's car: an in-line four firing about 110 times a second at pitch 1 (802 samples a
// cycle of four firings). The three layers share the firing pattern and differ in tone.
Engine PlayerEngine() {
  // Cycle, cycle count, firing pattern and key are set here and not in the layers, so the three
  // buffers have equal length, pulses at the same positions and the same noise seeds. Changing one
  // of these in a single layer would pull it out of step.
  Engine e;
  e.cycle = 802;
  e.cycles = CyclesFor(e.cycle, 2.0f);
  e.firingGain = {1.0f, 0.86f, 0.95f, 0.8f};
  e.firingShift = {0.0f, 0.03f, -0.02f, 0.04f};
  e.key = 11;
  return e;
}

Samples EngineLow() {
  Engine e = PlayerEngine();
  // The strongest modes sit near the firing rate and its double, with one an octave below for
  // weight; the 700 Hz low-pass leaves little else.
  e.pulse = {{105, 0.012f, 1.0f}, {210, 0.006f, 0.45f}, {52, 0.02f, 0.5f}};
  e.noiseGain = 0.04f;
  e.noiseHz = 300;
  e.drive = 1.3f;
  e.lowPass = 700;
  return SynthEngine(e);
}

Samples EngineMid() {
  Engine e = PlayerEngine();
  // Octaves from 110 to 880 Hz with shorter decays than the low layer, so separate firings stand
  // out more.
  e.pulse = {{220, 0.006f, 1.0f}, {440, 0.0035f, 0.6f}, {880, 0.002f, 0.35f}, {110, 0.01f, 0.5f}};
  e.noiseGain = 0.12f;
  e.noiseHz = 800;
  e.noiseQ = 1.0f;
  e.drive = 2.2f;
  e.lowPass = 2600;
  return SynthEngine(e);
}

Samples EngineHigh() {
  Engine e = PlayerEngine();
  // Modes of 1 to 5 ms, strong noise and the highest drive of the three layers give the bright,
  // rough top end.
  e.pulse = {{660, 0.0025f, 1.0f}, {1320, 0.0016f, 0.7f}, {2400, 0.0009f, 0.45f}, {220, 0.005f, 0.5f}};
  e.noiseGain = 0.3f;
  e.noiseHz = 2200;
  e.noiseQ = 0.7f;
  e.noiseTau = 0.003f;
  e.drive = 3.5f;
  e.lowPass = 5500;
  return SynthEngine(e);
}

// Opponents: about 133 firings a second at pitch 1, three characters.
Samples RivalEngine(int which) {
  Engine e;
  e.key = 21 + static_cast<std::uint64_t>(which);
  // Values other than 0 and 1 take the six-cylinder branch.
  switch (which) {
    case 0:  // a busy four
      e.cycle = 663;
      e.pulse = {{170, 0.007f, 1.0f}, {340, 0.004f, 0.7f}, {720, 0.002f, 0.4f}, {1500, 0.001f, 0.2f}};
      e.firingGain = {1.0f, 0.9f, 0.96f, 0.88f};
      e.noiseGain = 0.12f;
      e.noiseHz = 1100;
      e.drive = 2.4f;
      e.lowPass = 4000;
      break;
    case 1:  // a lumpy, burbling four with uneven firing
      e.cycle = 663;
      e.pulse = {{125, 0.01f, 1.0f}, {260, 0.005f, 0.6f}, {530, 0.003f, 0.3f}};
      e.firingGain = {1.0f, 0.7f, 0.92f, 0.62f};
      // Shifts of up to a tenth of an interval and gains down to 0.62 break the even beat, which
      // is heard as a burble.
      e.firingShift = {0.0f, 0.08f, -0.05f, 0.1f};
      e.noiseGain = 0.08f;
      e.noiseHz = 600;
      e.drive = 2.0f;
      e.lowPass = 2400;
      e.wobble = 0.1f;
      break;
    default:  // a high-strung six, bright and raspy
      // Six firings in 995 samples are 165.8 apart, against 165.75 for four in 663, so all three
      // rivals share one firing rate. Changing firings without cycle would change the pitch.
      e.cycle = 995;
      e.firings = 6;
      // Both lists need six entries here; the four defaults would otherwise repeat across the six
      // firings.
      e.firingGain = {1.0f, 0.93f, 0.97f, 0.9f, 0.98f, 0.92f};
      e.firingShift = {0, 0.02f, -0.01f, 0.015f, -0.02f, 0.01f};
      e.pulse = {{400, 0.004f, 1.0f}, {900, 0.0022f, 0.7f}, {1800, 0.0012f, 0.45f}, {3000, 0.0007f, 0.25f}};
      e.noiseGain = 0.22f;
      e.noiseHz = 2500;
      e.drive = 3.2f;
      e.lowPass = 6000;
      break;
  }
  // This must follow the switch, since the count depends on the chosen cycle: at 22050 samples a
  // second it is 67 for 663 and 44 for 995.
  e.cycles = CyclesFor(e.cycle, 2.0f);
  return SynthEngine(e);
}

// The city car: a diesel four, about 120 firings a second at pitch 1, with the sharp knock of
// diesel combustion on every firing.
Samples CityEngine() {
  Engine e;
  e.cycle = 735;
  e.cycles = CyclesFor(e.cycle, 2.0f);
  e.firingGain = {1.0f, 0.9f, 0.95f, 0.85f};
  // The two low modes carry the body. The high ones last about half a millisecond, so they are
  // heard as a knock and not as a tone. The firing shifts keep their zero defaults, so the beat is
  // even.
  e.pulse = {{90, 0.012f, 1.0f}, {190, 0.006f, 0.55f}, {2800, 0.0006f, 0.2f}, {4100, 0.0004f, 0.12f}};
  e.noiseGain = 0.14f;
  e.noiseHz = 3000;
  e.noiseQ = 1.2f;
  e.noiseTau = 0.0015f;
  e.drive = 2.0f;
  e.lowPass = 5000;
  e.key = 31;
  return SynthEngine(e);
}

// [SECTION] loops

Samples Squeal(float baseHz, std::uint64_t key) {
  // Three wavering partials are mixed with noise of about the same pitch. The noise calls use key,
  // key + 1 and key + 2, so keys given to separate squeals should be at least three apart.
  const int n = Samples_(2.0f);
  const Samples wander = SlowLoopNoise(n, 14, key);
  const Samples level = SlowLoopNoise(n, 10, key + 1);
  Samples x(static_cast<std::size_t>(n), 0.0f);
  // Ratios that are not whole numbers make the partials rub against each other rather than merge
  // into one musical note.
  const float partials[] = {1.0f, 1.52f, 2.03f};
  const float gains[] = {1.0f, 0.45f, 0.25f};
  for (int k = 0; k < 3; ++k) {
    std::vector<double> hz(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      // The 6 Hz vibrato makes 12 whole turns in the 2 s buffer, so the pitch meets itself at the
      // seam; another rate or length must keep that. Adding k staggers the vibrato between
      // partials, while the random drift is common to all three.
      hz[i] = baseHz * partials[k] * (1.0 + 0.012 * std::sin(kTwoPi * 6.0 * t + k) + 0.03 * wander[i]);
    }
    const std::vector<double> phase = LoopPhase(hz, kRate);
    for (int i = 0; i < n; ++i) x[i] += gains[k] * static_cast<float>(std::sin(kTwoPi * phase[i]));
  }
  Samples band = WhiteNoise(n, key + 2);
  FilterLoop(band, BandPass(baseHz * 1.2f, 1.2, kRate));
  for (int i = 0; i < n; ++i) x[i] = (x[i] * 0.55f + band[i] * 1.6f) * (0.75f + 0.25f * level[i]);
  // Saturation ties tone and noise together and rounds off peaks where the partials line up.
  for (float& s : x) s = std::tanh(1.5f * s);
  RemoveDc(x, true);
  Normalise(x, kRacePeakDb);
  return x;
}

Samples Wind() {
  const int n = Samples_(4.0f);
  Samples lowBand = WhiteNoise(n, 41), highBand = WhiteNoise(n, 42);
  // The loop variant of the filter is needed for each band, since an ordinary start from silence
  // would be heard at every repeat.
  FilterLoop(lowBand, BandPass(320, 0.6, kRate));
  FilterLoop(lowBand, LowPass(900, 0.7, kRate));
  FilterLoop(highBand, BandPass(1100, 1.1, kRate));
  const Samples gust = SlowLoopNoise(n, 9, 43), swirl = SlowLoopNoise(n, 17, 44);
  Samples x(static_cast<std::size_t>(n));
  // The low band varies gently under gust, while the high band depends far more on swirl. The two
  // slow curves have separate seeds, so the bands do not swell together.
  for (int i = 0; i < n; ++i)
    x[i] = lowBand[i] * (0.8f + 0.2f * gust[i]) + 0.5f * highBand[i] * (0.55f + 0.45f * swirl[i]);
  RemoveDc(x, true);
  Normalise(x, kRacePeakDb);
  return x;
}

Samples Friction() {
  const int n = Samples_(2.0f);
  Rng rng(51);
  Samples excite = WhiteNoise(n, 52);
  const Samples pressure = SlowLoopNoise(n, 12, 53);
  for (int i = 0; i < n; ++i) excite[i] *= 0.35f * (0.7f + 0.3f * pressure[i]);
  // Stick-slip: short grains spread over the loop.
  for (int g = 0; g < 90; ++g) {
    // Grains land at random places and wrap at the end of the buffer, so the seam is as busy as
    // the rest. The order of the random draws is part of the sound: adding or moving one changes
    // all grains after it.
    const int at = rng.Below(n);
    const float amp = rng.Range(0.3f, 1.0f);
    // Forty samples are about 1.8 ms at 22050 samples a second, three time constants, by which
    // time the grain has decayed to about 5 percent.
    for (int i = 0; i < 40; ++i) excite[(at + i) % n] += amp * Decay(static_cast<float>(i) / kRate, 0.0006f) * rng.Signed();
  }
  Samples x(static_cast<std::size_t>(n), 0.0f);
  // Only frequency and gain are read here. The decay is left at 0 because the ringing comes from
  // the narrow filters below, not from AddModes.
  const Mode modes[] = {{1130, 0, 1.0f}, {2270, 0, 0.8f}, {3710, 0, 0.6f}, {5190, 0, 0.45f}, {6890, 0, 0.3f}};
  // Each resonance filters its own copy of the same excitation, and the results are added.
  // Filtering one buffer in sequence would leave almost nothing, as the bands barely overlap.
  for (const Mode& m : modes) {
    Samples band = excite;
    FilterLoop(band, BandPass(m.hz, 18, kRate));
    for (int i = 0; i < n; ++i) x[i] += m.gain * band[i];
  }
  Samples hiss = excite;
  FilterLoop(hiss, HighPass(2500, 0.7, kRate));
  for (int i = 0; i < n; ++i) x[i] = std::tanh(2.0f * (x[i] * 2.0f + 0.5f * hiss[i]));
  RemoveDc(x, true);
  Normalise(x, kRacePeakDb);
  return x;
}

// A police wail: up and down between 650 and 1450 Hz every 3 s; the buffer holds two wails.
Samples Siren() {
  const float period = 3.0f;
  const int n = Samples_(2 * period);
  std::vector<double> hz(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Position within the current wail, from 0 to just under 1. The buffer holds exactly two
    // periods, so the pitch is back at 650 Hz at the seam.
    const double u = std::fmod(static_cast<double>(i) / kRate, period) / period;
    // The exponent moves the top of the wail forward: 1450 Hz is reached where u^0.85 is 0.5, at u
    // = 0.44, so the pitch climbs for about 1.3 s and falls for about 1.7 s.
    hz[i] = 650 + 800 * (0.5 - 0.5 * std::cos(kTwoPi * std::pow(u, 0.85)));
  }
  Samples x = Harmonics(hz, {1.0f, 0.1f, 0.33f, 0.05f, 0.2f, 0.03f, 0.12f}, true);
  FilterLoop(x, PeakEq(1800, 1.0, 4.0, kRate));
  for (float& s : x) s = std::tanh(1.4f * s);
  RemoveDc(x, true);
  Normalise(x, kRacePeakDb);
  return x;
}

// [SECTION] impacts

Samples LightKnock() {
  Samples x(static_cast<std::size_t>(Samples_(0.32f)), 0.0f);
  std::vector<double> hz(x.size());
  // The pitch drops quickly from 145 Hz towards 55 Hz, which the ear takes as a thump. After 0.03
  // s it is 55 + 90 / e, about 88 Hz.
  for (std::size_t i = 0; i < hz.size(); ++i) hz[i] = 55 + 90 * std::exp(-static_cast<double>(i) / kRate / 0.03);
  const std::vector<double> phase = Phase(hz, kRate);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    x[i] = std::sin(static_cast<float>(kTwoPi * phase[i])) * Attack(t, 0.002f) * Decay(t, 0.06f);
  }
  // A short noise burst supplies the contact, and the quiet modes after it add a slight ring from
  // the bodywork.
  AddNoiseBurst(x, 0.0f, 0.018f, 500, 0.7f, 0.8f, 61);
  AddModes(x, 0.002f, {{310, 0.05f, 0.15f}, {730, 0.03f, 0.1f}}, 1.0f);
  // Fading the tail brings the buffer down to silence, so cutting it off at 0.32 s makes no click.
  FadeEdges(x, kRate, 0.0f, 0.05f);
  Normalise(x, kRacePeakDb);
  return x;
}

Samples HeavyCrash() {
  Samples x(static_cast<std::size_t>(Samples_(0.95f)), 0.0f);
  Rng rng(71);
  // Layers of the crash: a deep thud, two noise bursts for the crunch, ringing metal a few
  // milliseconds later, then falling debris.
  AddModes(x, 0.0f, {{48, 0.09f, 1.0f}, {95, 0.06f, 0.6f}}, 1.0f);
  AddNoiseBurst(x, 0.0f, 0.12f, 900, 0.5f, 1.3f, 72);
  AddNoiseBurst(x, 0.005f, 0.05f, 3500, 0.8f, 0.6f, 73);
  AddModes(x, 0.003f, {{311, 0.35f, 0.3f}, {587, 0.28f, 0.25f}, {893, 0.22f, 0.2f}, {1370, 0.16f, 0.15f}, {2211, 0.1f, 0.1f}},
           1.0f);
  for (int d = 0; d < 28; ++d) {
    // The power crowds the debris towards the start: a draw of 0.5 lands at about 0.29 s, not at
    // the midpoint. The latest start is 0.79 s, inside the 0.95 s buffer.
    const float at = 0.04f + 0.75f * std::pow(rng.Uniform(), 1.6f);
    // Later pieces are quieter. Since at stays below 1, the factor cannot turn negative.
    const float amp = 0.5f * (1.0f - at) * rng.Range(0.4f, 1.0f);
    AddNoiseBurst(x, at, rng.Range(0.004f, 0.02f), rng.Range(1200, 5200), 3.0f, amp, 74 + static_cast<std::uint64_t>(d));
    // Every third piece, 10 of the 28, also gets a brief metallic ring.
    if (d % 3 == 0)
      AddModes(x, at, {{rng.Range(2500, 6000), 0.03f, 0.2f * amp}, {rng.Range(3500, 8000), 0.02f, 0.15f * amp}}, 1.0f);
  }
  // The overlapping layers can add up well beyond full scale, and tanh squeezes them together
  // before the level is set.
  for (float& s : x) s = std::tanh(1.3f * s);
  FadeEdges(x, kRate, 0.0f, 0.1f);
  RemoveDc(x, false);
  Normalise(x, kRacePeakDb);
  return x;
}

// Street-object impacts. Rows 1 and 2 are heard; rows 0 and 3 are short soft taps.
Samples StreetImpact(int row, int column) {
  // Gives keys 100 to 115, one for each row and column, so each impact starts from its own random
  // sequence.
  const std::uint64_t key = 100 + static_cast<std::uint64_t>(row * 4 + column);
  Rng rng(key);
  if (row == 0 || row == 3) {
    Samples x(static_cast<std::size_t>(Samples_(0.1f)), 0.0f);
    // The column raises the pitch of the tap, from 700 Hz for column 0 to 1600 Hz for column 3.
    AddNoiseBurst(x, 0.0f, 0.01f, 700 + 300 * column, 1.0f, 1.0f, key);
    AddModes(x, 0.0f, {{180.0f + 40 * column, 0.02f, 0.6f}}, 1.0f);
    FadeEdges(x, kRate, 0.0f, 0.02f);
    Normalise(x, -14.0f);
    return x;
  }
  Samples x;
  // Rows 1 and 2 map to 4..7 and 8..11. The cases only fill x; saturation, fade and level are
  // shared after the switch.
  switch (row * 4 + column) {
    case 4: {  // a lamp post rung like a bell
      x.assign(static_cast<std::size_t>(Samples_(0.9f)), 0.0f);
      AddNoiseBurst(x, 0.0f, 0.01f, 2500, 0.8f, 0.8f, key);
      // The frequencies are not whole multiples of the lowest (1093 / 412 is 2.65), which is what
      // makes a struck bar sound like metal, and the higher ones die away sooner.
      AddModes(x, 0.0f, {{412, 0.45f, 1.0f}, {1093, 0.32f, 0.7f}, {2011, 0.22f, 0.5f}, {3211, 0.14f, 0.3f}, {4620, 0.09f, 0.2f}},
               0.8f);
      break;
    }
    case 5: {  // plastic clatter: several light knocks
      x.assign(static_cast<std::size_t>(Samples_(0.5f)), 0.0f);
      float at = 0.0f;
      // Five random gaps of at most 0.09 s put the last knock no later than 0.45 s, inside the 0.5
      // s buffer. Its strength has by then dropped to 0.3.
      for (int k = 0; k < 6; ++k) {
        const float amp = 1.0f - 0.14f * k;
        AddNoiseBurst(x, at, 0.008f, rng.Range(1500, 3000), 2.0f, amp, key + static_cast<std::uint64_t>(k));
        AddModes(x, at, {{rng.Range(600, 900), 0.02f, 0.5f * amp}, {rng.Range(1600, 2200), 0.015f, 0.3f * amp}}, 1.0f);
        at += rng.Range(0.03f, 0.09f);
      }
      break;
    }
    case 6: {  // a board: dull thud and a crack
      x.assign(static_cast<std::size_t>(Samples_(0.45f)), 0.0f);
      AddModes(x, 0.0f, {{140, 0.06f, 1.0f}, {330, 0.04f, 0.5f}, {610, 0.025f, 0.3f}}, 1.0f);
      AddNoiseBurst(x, 0.0f, 0.03f, 700, 0.6f, 0.9f, key);
      // The crack comes 60 ms after the thud, late enough to be heard as a second event.
      AddNoiseBurst(x, 0.06f, 0.015f, 3000, 0.9f, 0.7f, key + 1);
      break;
    }
    case 7: {  // a thin sign plate: bright, long ring with a wobble
      x.assign(static_cast<std::size_t>(Samples_(0.8f)), 0.0f);
      std::vector<Mode> modes;
      for (int k = 0; k < 9; ++k) modes.push_back({rng.Range(500, 5000), rng.Range(0.08f, 0.35f), rng.Range(0.2f, 0.6f)});
      AddModes(x, 0.0f, modes, 0.7f);
      AddNoiseBurst(x, 0.0f, 0.006f, 4000, 0.8f, 0.8f, key);
      // A 7 Hz swing of 30 percent in loudness imitates the plate flapping as it rings.
      for (std::size_t i = 0; i < x.size(); ++i)
        x[i] *= 1.0f + 0.3f * std::sin(static_cast<float>(kTwoPi * 7.0 * static_cast<double>(i) / kRate));
      break;
    }
    case 8: {  // glass smash
      x.assign(static_cast<std::size_t>(Samples_(0.9f)), 0.0f);
      AddNoiseBurst(x, 0.0f, 0.05f, 4500, 0.6f, 1.0f, key);
      for (int k = 0; k < 40; ++k) {
        // Splinters gather after the first burst and thin out: a draw of 0.5 gives about 0.21 s,
        // and the latest possible start is 0.71 s.
        const float at = 0.01f + 0.7f * std::pow(rng.Uniform(), 1.8f);
        const float amp = 0.6f * (1.0f - at);
        AddModes(x, at, {{rng.Range(3000, 9000), rng.Range(0.01f, 0.04f), amp}}, 1.0f);
      }
      break;
    }
    case 9: {  // a bin tumbling: hollow metal knocks
      x.assign(static_cast<std::size_t>(Samples_(0.75f)), 0.0f);
      float at = 0.0f;
      for (int k = 0; k < 4; ++k) {
        const float amp = 1.0f - 0.2f * k;
        AddModes(x, at, {{260, 0.08f, amp}, {590, 0.06f, 0.6f * amp}, {1130, 0.04f, 0.35f * amp}}, 1.0f);
        AddNoiseBurst(x, at, 0.01f, 1500, 1.0f, 0.5f * amp, key + static_cast<std::uint64_t>(k));
        // The gaps grow by 0.06 s each time, so the knocks fall at 0, 0.09, 0.24 and 0.45 s, with
        // strengths 1, 0.8, 0.6 and 0.4.
        at += 0.09f + 0.06f * k;
      }
      break;
    }
    case 10: {  // a heavy container: deep boom
      x.assign(static_cast<std::size_t>(Samples_(0.8f)), 0.0f);
      AddModes(x, 0.0f, {{62, 0.18f, 1.0f}, {118, 0.14f, 0.6f}, {233, 0.1f, 0.35f}, {447, 0.07f, 0.2f}}, 1.0f);
      AddNoiseBurst(x, 0.0f, 0.04f, 400, 0.6f, 0.8f, key);
      break;
    }
    default: {  // a fence panel: rattling links
      x.assign(static_cast<std::size_t>(Samples_(0.7f)), 0.0f);
      for (int k = 0; k < 30; ++k) {
        const float at = 0.5f * std::pow(rng.Uniform(), 1.3f);
        // With at no later than 0.5 s the factor stays at 0.3 or more, so no rattle has its sign
        // flipped.
        const float amp = 0.7f * (1.0f - at * 1.4f);
        AddModes(x, at, {{rng.Range(1800, 4200), 0.015f, amp}, {rng.Range(4000, 7000), 0.01f, 0.5f * amp}}, 1.0f);
      }
      AddModes(x, 0.0f, {{180, 0.1f, 0.6f}}, 1.0f);
      break;
    }
  }
  for (float& s : x) s = std::tanh(1.2f * s);
  FadeEdges(x, kRate, 0.0f, 0.06f);
  RemoveDc(x, false);
  // One decibel below the other race sounds, and 7 dB above the soft taps of rows 0 and 3.
  Normalise(x, kRacePeakDb - 1.0f);
  return x;
}

// [SECTION] signals

Samples CheckpointChime() {
  Samples x(static_cast<std::size_t>(Samples_(0.32f)), 0.0f);
  AddModes(x, 0.0f, {{1568, 0.12f, 1.0f}, {3136, 0.06f, 0.3f}, {4704, 0.03f, 0.1f}}, 1.0f);
  // The second note starts 45 ms later, about a musical fourth higher, while the first still
  // rings, so the two merge into one rising chime.
  AddModes(x, 0.045f, {{2093, 0.12f, 0.9f}, {4186, 0.05f, 0.25f}}, 1.0f);
  FadeEdges(x, kRate, 0.002f, 0.04f);
  Normalise(x, kRacePeakDb);
  return x;
}

Samples GearClunk() {
  Samples x(static_cast<std::size_t>(Samples_(0.15f)), 0.0f);
  AddModes(x, 0.0f, {{85, 0.03f, 1.0f}, {170, 0.02f, 0.4f}}, 1.0f);
  // The metallic click trails the thud by 4 ms: too short to hear as a gap, but enough to keep the
  // two attacks from masking each other.
  AddModes(x, 0.004f, {{1820, 0.012f, 0.35f}, {2950, 0.008f, 0.25f}}, 1.0f);
  AddNoiseBurst(x, 0.0f, 0.01f, 900, 0.8f, 0.5f, 81);
  FadeEdges(x, kRate, 0.0f, 0.03f);
  Normalise(x, kRacePeakDb - 2.0f);
  return x;
}

// Nitro: a burst that settles into a steady hiss for a full burn.
Samples Nitro() {
  const int n = Samples_(6.0f);
  Samples hiss = WhiteNoise(n, 91), body = WhiteNoise(n, 92);
  // This sound plays once from a silent start, so the plain filters are used here and not the loop
  // variants.
  Filter(hiss, HighPass(1800, 0.7, kRate));
  Filter(hiss, PeakEq(5000, 0.8, 4.0, kRate));
  Filter(body, BandPass(350, 0.6, kRate));
  const Samples flutter = SlowLoopNoise(n, 90, 93);
  Samples x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float burst = Decay(t, 0.25f);
    // Hiss starts at full strength and settles at 0.55, while the low body drops from 2.8 to 0.3.
    // The opening is therefore a roar and the rest mostly hiss.
    x[i] = hiss[i] * (0.55f + 0.45f * burst) * (0.92f + 0.08f * flutter[i]) + body[i] * (2.5f * burst + 0.3f);
    x[i] *= Attack(t, 0.03f);
  }
  FadeEdges(x, kRate, 0.0f, 0.3f);
  Normalise(x, kRacePeakDb);
  return x;
}

Samples Horn(float lowHz, float highHz, float seconds) {
  const int n = Samples_(seconds);
  Samples x(static_cast<std::size_t>(n), 0.0f);
  // Two steady notes are summed before the saturation below, which makes them interact like a real
  // two-tone horn.
  for (float f : {lowHz, highHz}) {
    const std::vector<double> hz(static_cast<std::size_t>(n), f);
    const Samples tone = Harmonics(hz, {1.0f, 0.6f, 0.45f, 0.35f, 0.25f, 0.2f, 0.15f, 0.1f, 0.08f}, false);
    for (int i = 0; i < n; ++i) x[i] += tone[i];
  }
  Filter(x, PeakEq(2200, 1.2, 6.0, kRate));
  // The peak is measured after the boost, so horns of different pitch are driven equally hard.
  const float peak = Peak(x);
  for (float& s : x) s = std::tanh(1.6f * s / peak);
  // Trims the harsh overtones that the saturation has just added.
  Filter(x, LowPass(3800, 0.7, kRate));
  for (int i = 0; i < n; ++i) x[i] *= Attack(static_cast<float>(i) / kRate, 0.012f);
  FadeEdges(x, kRate, 0.0f, 0.04f);
  Normalise(x, kRacePeakDb);
  return x;
}

// [SECTION] ambience

// City ambience, stereo and looping: a low rumble, distant traffic passing, the hum of the
// street lights and a far-off horn, all wrapped around the loop.
void Ambience(Samples& left, Samples& right) {
  const int n = Samples_(12.0f);
  left.assign(static_cast<std::size_t>(n), 0.0f);
  right.assign(static_cast<std::size_t>(n), 0.0f);
  // Separate noise for each side keeps the channels unrelated, which is heard as width; one shared
  // buffer would sound as if it came from the middle.
  Samples rumbleL = WhiteNoise(n, 201), rumbleR = WhiteNoise(n, 202);
  for (Samples* r : {&rumbleL, &rumbleR}) {
    FilterLoop(*r, LowPass(180, 0.7, kRate));
    FilterLoop(*r, LowPass(260, 0.7, kRate));
  }
  const Samples breathe = SlowLoopNoise(n, 7, 203);
  for (int i = 0; i < n; ++i) {
    // The slow curve enters the two sides with opposite signs, so the rumble leans from side to
    // side while its total stays about even.
    left[i] += 2.2f * rumbleL[i] * (0.85f + 0.15f * breathe[i]);
    right[i] += 2.2f * rumbleR[i] * (0.85f - 0.15f * breathe[i]);
  }
  // Distant cars: a swell of filtered noise moving across.
  Rng rng(204);
  for (int c = 0; c < 6; ++c) {
    // A pass lasts 3 to 6 s, less than the 12 s loop, so a car never overlaps its own start when
    // it wraps.
    const int centre = rng.Below(n), half = static_cast<int>(rng.Range(1.5f, 3.0f) * kRate);
    const bool toRight = rng.Below(2) == 1;
    Samples car = WhiteNoise(2 * half, 210 + static_cast<std::uint64_t>(c));
    Filter(car, BandPass(rng.Range(250, 600), 0.9, kRate));
    Filter(car, LowPass(1500, 0.7, kRate));
    const float level = rng.Range(0.25f, 0.5f);
    for (int i = 0; i < 2 * half; ++i) {
      const float u = static_cast<float>(i) / (2 * half);
      // The squared sine is 0 at both ends and 1 halfway, so a pass fades in and out by itself.
      // That is also why ordinary filters suffice for the car noise.
      const float env = level * std::pow(std::sin(3.14159265f * u), 2.0f);
      const float pan = toRight ? u : 1.0f - u;
      // A pass centred near the start begins before sample 0, so the index is wrapped to stay
      // positive.
      const int idx = ((centre - half + i) % n + n) % n;
      // Square-root panning keeps the total power constant: halfway across, both sides get 0.71
      // rather than 0.5, so the car does not dip in the middle.
      left[idx] += car[i] * env * std::sqrt(1.0f - pan);
      right[idx] += car[i] * env * std::sqrt(pan);
    }
  }
  // The air of a city at night: a faint, steady hiss.
  Samples airL = WhiteNoise(n, 205), airR = WhiteNoise(n, 206);
  for (Samples* a : {&airL, &airR}) {
    FilterLoop(*a, BandPass(1500, 0.5, kRate));
    FilterLoop(*a, LowPass(4000, 0.7, kRate));
  }
  for (int i = 0; i < n; ++i) {
    left[i] += 0.05f * airL[i];
    right[i] += 0.05f * airR[i];
  }
  // Hum of the lights, whole cycles over the loop.
  for (int i = 0; i < n; ++i) {
    // In 12 s, 60 Hz makes 720 whole cycles and 120 Hz makes 1440. A loop length that broke this
    // would click at the seam.
    const double t = static_cast<double>(i) / kRate;
    const float hum = static_cast<float>(0.02 * std::sin(kTwoPi * 60 * t) + 0.012 * std::sin(kTwoPi * 120 * t));
    left[i] += hum;
    right[i] += hum * 0.8f;
  }
  // A far horn, muffled, on the left.
  Samples horn = Horn(392, 494, 0.5f);
  // Cutting the top of an ordinary horn makes it sound far away, and the unequal gains below place
  // it.
  Filter(horn, LowPass(900, 0.7, kRate));
  const int at = Samples_(7.3f);
  for (std::size_t i = 0; i < horn.size(); ++i) {
    left[(at + i) % n] += 0.12f * horn[i];
    right[(at + i) % n] += 0.05f * horn[i];
  }
  FilterLoop(left, HighPass(30, 0.7, kRate));
  FilterLoop(right, HighPass(30, 0.7, kRate));
  // One gain, taken from the louder channel, serves both sides. Levelling each by its own peak
  // would undo the panning. The louder side ends at -8 dB, about 0.40.
  const float k = std::pow(10.0f, -8.0f / 20.0f) / std::max(Peak(left), Peak(right));
  for (int i = 0; i < n; ++i) {
    left[i] *= k;
    right[i] *= k;
  }
}

// [SECTION] menu sounds

// A mono design spread into stereo: a little delay and a pan give it width.
WavSound Widen(const Samples& x, float pan, float peakDb) {
  Samples l(x.size()), r(x.size());
  const int delay = 9;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The first nine samples have no earlier sample to echo, so the delayed part is zero there.
    const float d = i >= delay ? x[i - delay] : 0.0f;
    // A positive pan favours the right: 0.4 gives 0.88 on the left and 1.12 on the right. With pan
    // 0 both channels are equal.
    l[i] = x[i] * (1.0f - 0.3f * pan) + 0.15f * d;
    r[i] = x[i] * (1.0f + 0.3f * pan) + 0.15f * d;
  }
  // The tiny floor avoids a division by zero for a silent input.
  const float k = std::pow(10.0f, peakDb / 20.0f) / std::max({Peak(l), Peak(r), 1e-6f});
  for (std::size_t i = 0; i < x.size(); ++i) {
    l[i] *= k;
    r[i] *= k;
  }
  return MakeStereo(l, r, kRate);
}

Samples Beep(float hz, float seconds) {
  const int n = Samples_(seconds);
  const std::vector<double> track(static_cast<std::size_t>(n), hz);
  // Weak second and third harmonics give the beep a little body while it stays close to a pure
  // tone.
  Samples x = Harmonics(track, {1.0f, 0.18f, 0.06f}, false);
  FadeEdges(x, kRate, 0.006f, 0.05f);
  return x;
}

// Builds menu sound 1 to 10. Other indices fall to the default, which is sound 10, the long high
// beep.
WavSound MenuSound(int index) {
  switch (index) {
    case 1: {  // click
      Samples x(static_cast<std::size_t>(Samples_(0.07f)), 0.0f);
      AddNoiseBurst(x, 0.0f, 0.003f, 3000, 0.7f, 1.0f, 301);
      AddModes(x, 0.0f, {{2100, 0.012f, 0.8f}, {3400, 0.008f, 0.4f}}, 1.0f);
      FadeEdges(x, kRate, 0.0f, 0.02f);
      return Widen(x, 0.0f, kMenuPeakDb);
    }
    case 2: {  // soft tick
      Samples x(static_cast<std::size_t>(Samples_(0.045f)), 0.0f);
      AddModes(x, 0.0f, {{3200, 0.008f, 1.0f}, {5100, 0.005f, 0.3f}}, 1.0f);
      FadeEdges(x, kRate, 0.0005f, 0.015f);
      return Widen(x, 0.0f, kMenuPeakDb - 4.0f);
    }
    case 3: {  // swish
      const int n = Samples_(0.28f);
      Samples x = WhiteNoise(n, 303);
      // The band climbs from 600 towards 4000 Hz, so plain noise is heard as a rising rush.
      SweptBandPass(x, [](float u) { return 600.0f + 3400.0f * u; }, 1.6f);
      for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n;
        // The half-sine envelope starts and ends at or near zero, so no separate fade is needed. u
        // stays below 1, which keeps the sine from going negative under the fractional power.
        x[i] *= std::pow(std::sin(3.14159265f * u), 1.5f);
      }
      return Widen(x, 0.4f, kMenuPeakDb - 1.0f);
    }
    case 4: {  // confirm: two rising notes
      Samples x(static_cast<std::size_t>(Samples_(0.42f)), 0.0f);
      AddModes(x, 0.0f, {{1318.5f, 0.12f, 1.0f}, {2637, 0.05f, 0.25f}}, 1.0f);
      // The second note enters at 90 ms, a fifth above the first (1975.5 / 1318.5 is about 1.5),
      // and rings longer.
      AddModes(x, 0.09f, {{1975.5f, 0.16f, 1.0f}, {3951, 0.06f, 0.2f}}, 1.0f);
      FadeEdges(x, kRate, 0.002f, 0.05f);
      return Widen(x, 0.0f, kMenuPeakDb);
    }
    case 5: {  // buzz: refused
      const int n = Samples_(0.32f);
      const std::vector<double> track(static_cast<std::size_t>(n), 110.0);
      // Zero weights on the even harmonics leave a series close to a square wave, hence the buzz.
      Samples x = Harmonics(track, {1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f, 0.0f, 0.11f, 0.0f, 0.09f}, false);
      Filter(x, LowPass(1400, 0.8, kRate));
      for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Silencing 0.13 to 0.17 s splits the buzz into two pulses.
        x[i] *= (t < 0.13f || t > 0.17f) ? 1.0f : 0.0f;
      }
      // The gate switches within one sample, so its edges are smoothed afterwards to avoid clicks.
      Smooth(x, 4000, kRate, false);
      FadeEdges(x, kRate, 0.004f, 0.03f);
      return Widen(x, 0.0f, kMenuPeakDb - 1.0f);
    }
    case 6: {  // low thump
      Samples x(static_cast<std::size_t>(Samples_(0.2f)), 0.0f);
      AddModes(x, 0.0f, {{62, 0.06f, 1.0f}, {124, 0.03f, 0.3f}}, 1.0f);
      AddNoiseBurst(x, 0.0f, 0.004f, 900, 0.7f, 0.3f, 306);
      FadeEdges(x, kRate, 0.0f, 0.04f);
      return Widen(x, 0.0f, kMenuPeakDb);
    }
    case 7: {  // whoosh
      const int n = Samples_(0.65f);
      Samples x = WhiteNoise(n, 307);
      // The band rises from 300 to 2500 Hz at the midpoint and falls back, like something passing
      // by; the envelope peaks at the same moment.
      SweptBandPass(x, [](float u) { return 300.0f + 2200.0f * std::sin(3.14159265f * u); }, 1.1f);
      for (int i = 0; i < n; ++i) {
        const float u = static_cast<float>(i) / n;
        x[i] *= std::pow(std::sin(3.14159265f * u), 2.0f);
      }
      return Widen(x, -0.5f, kMenuPeakDb);
    }
    case 8: {  // rising tone: the race is loading
      const int n = Samples_(1.2f);
      std::vector<double> track(static_cast<std::size_t>(n));
      // An exponential rise covers equal musical steps in equal times: 180 Hz at the start, about
      // 441 Hz halfway and nearly 1080 Hz at the end.
      for (int i = 0; i < n; ++i) track[i] = 180.0 * std::pow(6.0, static_cast<double>(i) / n);
      Samples x = Harmonics(track, {1.0f, 0.5f, 0.33f, 0.25f, 0.2f}, false);
      SweptBandPass(x, [](float u) { return 400.0f + 3000.0f * u; }, 0.9f);
      FadeEdges(x, kRate, 0.15f, 0.15f);
      return Widen(x, 0.0f, kMenuPeakDb);
    }
    case 9: return Widen(Beep(880.0f, 0.2f), 0.0f, -8.0f);    // countdown "3", "2", "1"
    default: return Widen(Beep(1760.0f, 0.75f), 0.0f, -8.0f);  // "Start!" and the finish
  }
}

// [SECTION] jobs

void AddMono(JobList& jobs, const std::string& name, Samples (*make)()) {
  // The name and function pointer are captured by value because the job outlives this call.
  // Synthesis happens when the job runs, not when it is queued.
  jobs.push_back({"sound/" + name, [name, make](JobResult& out) { AddWav(out, "sound/" + name, MakeMono(make(), kRate)); }});
}

}  // namespace

// Queues 21 jobs that write 47 files between them. No job uses another's samples, and the random
// seeds are fixed in the code, so the sounds do not depend on the order in which jobs run.
void AddSoundJobs(JobList& jobs) {
  AddMono(jobs, "en0.wav", EngineLow);
  AddMono(jobs, "en1.wav", EngineMid);
  AddMono(jobs, "en2.wav", EngineHigh);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "sound/en_ot" + std::to_string(i) + ".wav";
    // AddMono accepts only functions without arguments, so sounds with parameters get their own
    // lambda. i must be captured by value, as the loop variable is gone when the job runs.
    jobs.push_back({name, [name, i](JobResult& out) { AddWav(out, name, MakeMono(RivalEngine(i), kRate)); }});
  }
  AddMono(jobs, "en_city.wav", CityEngine);
  AddMono(jobs, "cr0.wav", LightKnock);
  AddMono(jobs, "cr1.wav", HeavyCrash);
  // One job writes all 16 impacts, from crash0_0.wav to crash3_3.wav, the first digit being the
  // row and the second the column.
  jobs.push_back({"sound/crash banks", [](JobResult& out) {
                    for (int r = 0; r < 4; ++r)
                      for (int c = 0; c < 4; ++c)
                        AddWav(out, "sound/crash" + std::to_string(r) + "_" + std::to_string(c) + ".wav",
                               MakeMono(StreetImpact(r, c), kRate));
                  }});
  // The two squeals differ in base pitch, and their keys 401 and 411 leave room for the three
  // seeds each one uses.
  jobs.push_back({"sound/st1.wav", [](JobResult& out) { AddWav(out, "sound/st1.wav", MakeMono(Squeal(1250, 401), kRate)); }});
  jobs.push_back({"sound/st2.wav", [](JobResult& out) { AddWav(out, "sound/st2.wav", MakeMono(Squeal(1580, 411), kRate)); }});
  AddMono(jobs, "point.wav", CheckpointChime);
  AddMono(jobs, "gear.wav", GearClunk);
  AddMono(jobs, "nitro.wav", Nitro);
  AddMono(jobs, "wind.wav", Wind);
  AddMono(jobs, "friction.wav", Friction);
  AddMono(jobs, "siren.wav", Siren);
  jobs.push_back({"sound/signals", [](JobResult& out) {
                    AddWav(out, "sound/signal0.wav", MakeMono(Horn(420, 528, 0.42f), kRate));
                    AddWav(out, "sound/signal1.wav", MakeMono(Horn(330, 415, 0.55f), kRate));
                    AddWav(out, "sound/signal2.wav", MakeMono(Horn(523, 660, 0.32f), kRate));
                  }});
  jobs.push_back({"sound/ambient.wav", [](JobResult& out) {
                    Samples l, r;
                    Ambience(l, r);
                    AddWav(out, "sound/ambient.wav", MakeStereo(l, r, kRate));
                  }});
  jobs.push_back({"sound/menu", [](JobResult& out) {
                    // File numbers start at 1, matching the cases in MenuSound.
                    for (int i = 1; i <= 10; ++i) AddWav(out, "sound/menu" + std::to_string(i) + ".wav", MenuSound(i));
                  }});
}
