// The five music loops of base/music/: a calm menu piece and four driving tracks, composed from
// chord progressions and step patterns and played by small synthesised instruments. Every note,
// echo and reverb tail wraps around the loop, so the end runs into the start without a seam.
//
// Index: [SECTION] instruments · [SECTION] effects · [SECTION] songs · [SECTION] rendering · [SECTION] jobs
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/audio.h"
#include "tools/generator.h"
#include "tools/noise.h"

namespace {

constexpr int kRate = kMusicRate;

// Equal temperament with note 69 at 440 Hz; 12 notes down halve the frequency, so note 45 is 110
// Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A stereo loop being rendered; writes wrap around.
struct Loop {
  // Length in samples; l and r must have this size, and it must be above zero before Add is
  // called.
  int n = 0;
  Samples l, r;
  void Add(long long at, float left, float right) {
    // The remainder of a negative number is negative in C++, hence the second step: with n = 100,
    // position -3 becomes 97.
    const int i = static_cast<int>(((at % n) + n) % n);
    l[i] += left;
    r[i] += right;
  }
};

// [SECTION] instruments

// Band-limited sawtooth step (polyBLEP).
double Blep(double t, double dt) {
  // Here t is the phase from 0 to 1 and dt its advance per sample. The correction is nonzero
  // within one sample of the wrap: -1 at phase 0 and close to +1 just before 1. Saw subtracts it,
  // so both sides of its jump meet at 0 instead of leaping from 1 to -1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}
double Saw(double phase, double dt) { return 2.0 * phase - 1.0 - Blep(phase, dt); }
double Square(double phase, double dt, double width) {
  // The rising edge sits at phase 0 and the falling one at phase = width. Shifting by 1 - width
  // moves the falling edge to a wrap of p2, so the same correction fits with its sign reversed.
  double v = phase < width ? 1.0 : -1.0;
  v += Blep(phase, dt);
  double p2 = phase + (1.0 - width);
  p2 -= std::floor(p2);
  v -= Blep(p2, dt);
  return v;
}

// A mono voice rendered into a scratch buffer and then panned into the loop.
void Place(Loop& loop, long long at, const Samples& voice, float gain, float pan) {
  // Equal-power panning for pan from -1 to 1: the squares of both gains add up to gain squared.
  // The centre gives each side about 0.71 of the gain, so a voice keeps its loudness wherever it
  // is placed.
  const float gl = gain * std::sqrt(0.5f * (1.0f - pan)), gr = gain * std::sqrt(0.5f * (1.0f + pan));
  for (std::size_t i = 0; i < voice.size(); ++i) loop.Add(at + static_cast<long long>(i), voice[i] * gl, voice[i] * gr);
}

Samples Kick(float punch) {
  const int n = static_cast<int>(0.4 * kRate);
  Samples x(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch drops from 155 Hz toward 45 Hz. Because it changes all the time, the phase is
    // summed up sample by sample; multiplying the current frequency by t would give a different
    // pitch curve.
    const double hz = 45 + 110 * std::exp(-t / 0.035);
    phase += hz / kRate;
    x[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.16) * std::min(1.0, t / 0.001));
  }
  Samples click = WhiteNoise(200, 901);
  for (int i = 0; i < 200; ++i) {
    const float t = static_cast<float>(i) / kRate;
    x[i] += punch * 0.3f * click[i] * Decay(t, 0.0015f) * Attack(t, 0.0006f);
  }
  return x;
}

Samples Snare(std::uint64_t key) {
  const int n = static_cast<int>(0.3 * kRate);
  Samples noise = WhiteNoise(n, key);
  Filter(noise, BandPass(2200, 0.6, kRate));
  Samples x(n);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    x[i] = (1.4f * noise[i] * Decay(t, 0.07f) + 0.6f * std::sin(static_cast<float>(kTwoPi) * 190.0f * t) * Decay(t, 0.05f)) *
           Attack(t, 0.0008f);
  }
  return x;
}

Samples Hat(float tau, std::uint64_t key) {
  // Lasts seven times tau but at most half a second: a tau of 0.025 gives 0.175 s, while 0.12
  // would give 0.84 s and is cut to 0.5 s.
  const int n = static_cast<int>(std::min(0.5f, tau * 7) * kRate);
  Samples x = WhiteNoise(n, key);
  Filter(x, HighPass(7000, 0.7, kRate));
  Filter(x, PeakEq(10000, 1.0, 4.0, kRate));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    x[i] *= Decay(t, tau) * Attack(t, 0.0005f);
  }
  return x;
}

// Bass: a saw and a square an octave down through a low-pass that opens with each note.
Samples Bass(int midi, double seconds, float bright) {
  // The extra 0.05 s holds the release, about four of its 0.012 s time constants.
  const int n = static_cast<int>(seconds * kRate) + static_cast<int>(0.05 * kRate);
  const double hz = NoteHz(midi), dt = hz / kRate;
  Samples x(n);
  double p1 = 0, p2 = 0;
  Biquad lp = LowPass(400, 1.2, kRate);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The cutoff moves once per 32 samples. Just the five coefficients are copied, so whatever
    // else lp keeps between samples carries on; replacing the whole filter would start it afresh
    // in the middle of a note.
    if (i % 32 == 0) {
      // With bright at 0.8 the cutoff starts at 1240 Hz and sinks toward 120 Hz.
      const double cutoff = 120 + bright * 1400 * std::exp(-t / 0.12);
      const Biquad g = LowPass(cutoff, 1.4, kRate);
      lp.b0 = g.b0; lp.b1 = g.b1; lp.b2 = g.b2; lp.a1 = g.a1; lp.a2 = g.a2;
    }
    const double v = 0.6 * Saw(p1, dt) + 0.5 * Square(p2, dt * 0.5, 0.5);
    p1 += dt;
    p1 -= std::floor(p1);
    p2 += dt * 0.5;
    p2 -= std::floor(p2);
    // The release factor is 1 at t = seconds, so the level falls from where it stands without a
    // jump.
    const double env = std::min(1.0, t / 0.004) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.012));
    x[i] = lp.Process(static_cast<float>(v * env));
  }
  return x;
}

// Pad: three detuned saws per note, slow attack and release, soft filter.
Samples Pad(const std::vector<int>& notes, double seconds, float cutoff) {
  // The buffer runs three release times past the chord, 2.4 s, by which point the level is near 5
  // percent. This tail overlaps the slow attack of the next chord, and at the end of the loop it
  // wraps into the start.
  const double release = 0.8;
  const int n = static_cast<int>((seconds + release * 3) * kRate);
  Samples x(n, 0.0f);
  // In fractions of a semitone; the slight differences make the three saws beat against each
  // other.
  const double detune[] = {-0.11, 0.0, 0.12};
  for (int note : notes)
    for (double d : detune) {
      const double hz = NoteHz(note) * std::pow(2.0, d / 12.0), dt = hz / kRate;
      // Start phases are spread by note and detune so the saws don't all jump together, yet stay
      // the same on each run. Note 57 with -0.11 gives 7.468, so it starts at 0.468; floor also
      // keeps a negative sum within 0 to 1.
      double phase = (note * 0.137 + d * 3.1) - std::floor(note * 0.137 + d * 3.1);
      for (int i = 0; i < n; ++i) {
        x[i] += static_cast<float>(Saw(phase, dt));
        phase += dt;
        phase -= std::floor(phase);
      }
    }
  Filter(x, LowPass(cutoff, 0.7, kRate));
  Filter(x, LowPass(cutoff * 1.5f, 0.7, kRate));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t / 0.6) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / release));
    // Dividing by the number of saws keeps a five-note chord from being scaled louder than a
    // four-note one.
    x[i] *= static_cast<float>(env / (notes.size() * 3));
  }
  return x;
}

// Electric piano: a two-operator FM tone with a bell-like attack.
Samples Piano(int midi, double seconds) {
  const int n = static_cast<int>((seconds + 1.2) * kRate);
  const double hz = NoteHz(midi);
  Samples x(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The modulation depth falls from 2.0 to 0.2, so the tone starts bright and mellows toward a
    // plain sine. Modulator and carrier share one frequency, which keeps the overtones harmonic.
    const double index = 1.8 * std::exp(-t / 0.25) + 0.2;
    const double v = std::sin(kTwoPi * hz * t + index * std::sin(kTwoPi * hz * t));
    const double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.9) * (t < seconds ? 1.0 : std::exp(-(t - seconds) / 0.15));
    x[i] = static_cast<float>(v * env);
  }
  return x;
}

// Pluck/arp/lead: a pulse wave through a decaying low-pass.
Samples Pluck(int midi, double seconds, float decay, float bright, float width) {
  const int n = static_cast<int>((seconds + 0.1) * kRate);
  const double hz = NoteHz(midi), dt = hz / kRate;
  Samples x(n);
  double phase = 0, phase2 = 0.3;
  Biquad lp = LowPass(2000, 0.9, kRate);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 32 == 0) {
      // With bright at 0.6 the cutoff falls from 3300 Hz toward 300 Hz. As in Bass, only
      // coefficients are replaced.
      const Biquad g = LowPass(300 + bright * 5000 * std::exp(-t / decay), 1.0, kRate);
      lp.b0 = g.b0; lp.b1 = g.b1; lp.b2 = g.b2; lp.a1 = g.a1; lp.a2 = g.a2;
    }
    // The saw runs 0.4 percent sharp, about 7 cents, and starts at another phase, so it drifts
    // slowly against the pulse.
    const double v = 0.5 * Square(phase, dt, width) + 0.5 * Saw(phase2, dt * 1.004);
    phase += dt;
    phase -= std::floor(phase);
    phase2 += dt * 1.004;
    phase2 -= std::floor(phase2);
    // One term covers the held part and the other the release. Both contain the same decay and the
    // release factor begins at 1, so they join smoothly at t = seconds.
    const double env = std::min(1.0, t / 0.003) * (t < seconds ? std::exp(-t / (decay * 4)) : 0.0) +
                       (t >= seconds ? std::exp(-t / (decay * 4)) * std::exp(-(t - seconds) / 0.03) : 0.0);
    x[i] = lp.Process(static_cast<float>(v * env));
  }
  return x;
}

// [SECTION] effects

// Ping-pong echo over the loop (run twice round, so the echoes of the end land in the start).
void Echo(Samples& l, Samples& r, int delay, float feedback, float mix, const Samples& sendL, const Samples& sendR) {
  const int n = static_cast<int>(l.size());
  // The delay is in samples and must be at least 1, since it is both the buffer size and the
  // divisor for pos.
  std::vector<float> bufL(delay, 0.0f), bufR(delay, 0.0f);
  Samples outL(n, 0.0f), outR(n, 0.0f);
  int pos = 0;
  // The first pass just charges the delay lines. The second starts with the echoes left over from
  // the end of the loop and is the one recorded.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      const float dl = bufL[pos], dr = bufR[pos];
      // The send enters the left line as mono, and each line feeds the other. One sound returns
      // left after one delay at full level, right after two at feedback, then left after three at
      // feedback squared: 1, 0.45 and about 0.2 for a feedback of 0.45.
      bufL[pos] = 0.5f * (sendL[i] + sendR[i]) + feedback * dr;
      bufR[pos] = feedback * dl;
      pos = (pos + 1) % delay;
      if (pass == 1) {
        outL[i] = dl;
        outR[i] = dr;
      }
    }
  for (int i = 0; i < n; ++i) {
    l[i] += mix * outL[i];
    r[i] += mix * outR[i];
  }
}

// A small Schroeder reverb: parallel combs into series all-passes, run twice round the loop.
void Reverb(Samples& l, Samples& r, const Samples& send, float mix) {
  const int n = static_cast<int>(l.size());
  // Delay lengths in samples. They differ within a side so that the repeats don't pile up at the
  // same moments, and between the sides so that a mono send comes out different left and right.
  const int combs[2][4] = {{1557, 1617, 1491, 1422}, {1277, 1356, 1188, 1116}};
  const int allpasses[2] = {556, 441};
  for (int side = 0; side < 2; ++side) {
    Samples wet(n, 0.0f);
    for (int c = 0; c < 4; ++c) {
      const int len = combs[side][c] + 23 * side;
      std::vector<float> buf(len, 0.0f);
      float damp = 0;
      int pos = 0;
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
          const float y = buf[pos];
          // A one-pole low-pass inside the feedback path makes high frequencies die away sooner.
          // Together with the factor 0.8 it keeps the loop gain below 1, so the tail fades instead
          // of growing.
          damp = 0.7f * y + 0.3f * damp;
          buf[pos] = send[i] + 0.8f * damp;
          pos = (pos + 1) % len;
          if (pass == 1) wet[i] += y * 0.25f;
        }
    }
    for (int a = 0; a < 2; ++a) {
      const int len = allpasses[a] + 17 * side;
      std::vector<float> buf(len, 0.0f);
      int pos = 0;
      Samples out(n);
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
          const float b = buf[pos];
          const float in = wet[i];
          buf[pos] = in + 0.5f * b;
          pos = (pos + 1) % len;
          if (pass == 1) out[i] = b - 0.5f * in;
        }
      wet = out;
    }
    Samples& dst = side == 0 ? l : r;
    for (int i = 0; i < n; ++i) dst[i] += mix * wet[i];
  }
}

// [SECTION] songs

struct Chord {
  int root;                 // midi note of the bass root
  std::vector<int> tones;   // pad voicing, midi notes
};

// RenderSong reads the patterns by step without checking their length, so each needs 16
// characters. The chord list must not be empty, because the chord index is taken modulo its size.
struct Song {
  std::string file;
  double bpm;
  int bars;
  int barsPerChord;
  std::vector<Chord> chords;
  // 16 steps per bar; '.' rest. Drums: 'x' hit, 'o' soft hit.
  std::string kick, snare, hat, openHat;
  // Bass: digits are offsets in the chord's tones from the root ('0' root, '1' octave up, '5' fifth),
  // '-' holds the previous note.
  std::string bass;
  std::string arp;  // digits index the pad tones, an octave up
  // Low-pass cutoff in Hz.
  float padCutoff = 1800;
  bool piano = false;   // the menu piece plays electric piano instead of plucks
  bool lead = true;
  int drumsFromBar = 0; // bars before this have no drums (an intro inside the loop)
  std::uint64_t key = 1;
  // How late the odd steps come, as a fraction of one step.
  float swing = 0;
};

// Offsets are in semitones: Tones(57, {0, 3, 7, 10}) gives 57, 60, 64, 67.
std::vector<int> Tones(int root, std::initializer_list<int> offsets) {
  std::vector<int> t;
  for (int o : offsets) t.push_back(root + o);
  return t;
}

std::vector<Song> Songs() {
  std::vector<Song> songs;
  {  // menu: slow, warm, A minor
    Song s;
    s.file = "music/menu.wav";
    s.bpm = 84;
    s.bars = 16;
    s.barsPerChord = 2;
    s.chords = {{45, Tones(57, {0, 3, 7, 10, 14})}, {41, Tones(53, {0, 4, 7, 11, 16})},
                {48, Tones(60, {0, 4, 7, 11, 14})}, {43, Tones(55, {0, 4, 7, 9, 14})}};
    s.kick = "x.........x.....";
    s.snare = "....o.......o...";
    s.hat = "..o...o...o...o.";
    s.openHat = "................";
    // Reads as a root held for 8 steps, a fifth for 4 and a root for 4.
    s.bass = "0-------5---0---";
    s.arp = "0.2.4.3.1.2.4.2.";
    s.padCutoff = 1400;
    s.piano = true;
    s.lead = false;
    s.drumsFromBar = 4;
    s.key = 1001;
    // A step at 84 bpm lasts about 179 ms, so odd steps come about 21 ms late.
    s.swing = 0.12f;
    songs.push_back(s);
  }
  {  // 1: night drive, E minor
    Song s;
    s.file = "music/1.wav";
    s.bpm = 118;
    s.bars = 24;
    s.barsPerChord = 2;
    // The lead takes its key from the first chord, whose first two tones must therefore be root
    // and third: 52 and 55 lie 3 apart, so the scale is minor. Later chords may start on another
    // tone, as the second does with offset 4.
    s.chords = {{40, Tones(52, {0, 3, 7, 12})}, {36, Tones(48, {4, 7, 12, 16})},
                {43, Tones(55, {0, 4, 7, 12})}, {38, Tones(50, {4, 7, 12, 16})}};
    s.kick = "x...x...x...x...";
    s.snare = "....x.......x...";
    s.hat = "x.x.x.x.x.x.x.x.";
    s.openHat = "..x...x...x...x.";
    s.bass = "0.1.0.1.0.1.0.15";
    s.arp = "0123012301230123";
    s.padCutoff = 2200;
    s.drumsFromBar = 2;
    s.key = 1002;
    songs.push_back(s);
  }
  {  // 2: dark and pumping, D minor
    Song s;
    s.file = "music/2.wav";
    s.bpm = 128;
    s.bars = 24;
    s.barsPerChord = 2;
    s.chords = {{38, Tones(50, {0, 3, 7, 10})}, {34, Tones(46, {4, 7, 11, 16})},
                {41, Tones(53, {0, 4, 7, 12})}, {36, Tones(48, {4, 7, 10, 14})}};
    s.kick = "x...x...x...x...";
    s.snare = "....x.......x..o";
    s.hat = "..x...x...x...x.";
    s.openHat = "................";
    s.bass = ".0.0.0.0.0.0.0.1";
    s.arp = "0.2.1.3.2.0.3.1.";
    s.padCutoff = 1600;
    s.drumsFromBar = 0;
    s.key = 1003;
    songs.push_back(s);
  }
  {  // 3: loose and funky, A minor
    Song s;
    s.file = "music/3.wav";
    s.bpm = 100;
    s.bars = 20;
    s.barsPerChord = 1;
    // At one bar per chord, an entry listed twice lasts two bars, which makes a pattern of 2 + 2 +
    // 1 + 1 bars.
    s.chords = {{45, Tones(57, {0, 3, 7, 10})}, {45, Tones(57, {0, 3, 7, 10})},
                {50, Tones(57, {5, 9, 12, 14})}, {50, Tones(57, {5, 9, 12, 14})},
                {41, Tones(53, {0, 4, 7, 11})}, {43, Tones(55, {0, 4, 7, 10})}};
    s.kick = "x.....x...x.....";
    s.snare = "....x..o.o..x...";
    s.hat = "x.xxx.x.x.xxx.x.";
    s.openHat = "......x.......x.";
    s.bass = "0..0..1.-.0.5.1.";
    s.arp = "3.2...1.0...2.1.";
    s.padCutoff = 2000;
    s.drumsFromBar = 2;
    s.key = 1004;
    s.swing = 0.18f;
    songs.push_back(s);
  }
  {  // 4: fast, F sharp minor
    Song s;
    s.file = "music/4.wav";
    s.bpm = 140;
    s.bars = 32;
    s.barsPerChord = 2;
    s.chords = {{42, Tones(54, {0, 3, 7, 12})}, {38, Tones(50, {4, 7, 12, 16})},
                {45, Tones(57, {0, 4, 7, 12})}, {40, Tones(52, {4, 7, 11, 16})}};
    s.kick = "x...x...x...x.x.";
    s.snare = "....x.......x...";
    s.hat = "xxxxxxxxxxxxxxxx";
    s.openHat = "..x...x...x...x.";
    s.bass = "0101010101010101";
    s.arp = "0213021302130213";
    s.padCutoff = 2600;
    s.drumsFromBar = 4;
    s.key = 1005;
    songs.push_back(s);
  }
  return songs;
}

// [SECTION] rendering

int ChordTone(const Chord& c, char digit) {
  switch (digit) {
    case '1': return c.root + 12;
    case '5': return c.root + 7;
    // Covers '0' and any digit without a case of its own.
    default: return c.root;
  }
}

// A melody for the lead: chord tones on the strong steps, scale steps between, from a fixed key.
std::vector<int> Melody(const Song& s, const std::vector<int>& scale, Rng& rng) {
  const int steps = s.bars * 16;
  std::vector<int> notes(steps, -1);
  // Begins on the third degree an octave up, so the scale needs at least three entries.
  int current = scale[2] + 12;
  // A four-bar phrase, played twice in each half, varied the second time.
  std::vector<int> phrase(64, -1);
  for (int i = 0; i < 64; ++i) {
    // Odd steps are skipped 70 percent of the time, and a quarter of what remains falls away next,
    // leaving notes on about 75 percent of even steps and 22 percent of odd ones. Even steps don't
    // draw the first number, so reordering these tests changes every melody.
    if (i % 2 == 1 && rng.Uniform() < 0.7f) continue;
    if (rng.Uniform() < 0.25f) continue;
    const int move = rng.Below(5) - 2;
    // Finds the scale position of the current note, so that the move counts scale steps rather
    // than semitones. Clamping holds the line within the scale's range.
    int idx = 0;
    for (int k = 0; k < static_cast<int>(scale.size()); ++k)
      if (std::abs(scale[k] + 12 - current) < std::abs(scale[idx] + 12 - current)) idx = k;
    idx = std::clamp(idx + move, 0, static_cast<int>(scale.size()) - 1);
    current = scale[idx] + 12;
    phrase[i] = current;
  }
  for (int i = 0; i < steps; ++i) {
    const int bar = i / 16;
    if (bar < s.bars / 2) continue;  // the lead plays in the second half of the loop
    // Counted from the start of the second half, so the phrase begins on its first step there: in
    // a 24-bar song, step 192 at bar 12 reads phrase[0].
    const int inPhrase = (i - s.bars / 2 * 16) % 64;
    notes[i] = phrase[inPhrase];
    // The variation drops the note on step 14 in the last four bars of each eight, counted from
    // the start of the loop.
    if ((bar % 8) >= 4 && inPhrase % 16 == 14) notes[i] = -1;
  }
  return notes;
}

void RenderSong(const Song& s, Samples& left, Samples& right) {
  // A step is a quarter of a beat, 0.15 s at 100 bpm.
  const double stepSeconds = 60.0 / s.bpm / 4.0;
  const int steps = s.bars * 16;
  Loop loop;
  // Length and step positions are each rounded from exact times, so rounding errors don't add up
  // over the loop.
  loop.n = static_cast<int>(std::lround(steps * stepSeconds * kRate));
  loop.l.assign(loop.n, 0.0f);
  loop.r.assign(loop.n, 0.0f);
  // Copied while loop is still silent, which gives a buffer of the same length.
  Loop send = loop;   // echo send
  Samples reverbSend(loop.n, 0.0f);
  // One generator serves both the hat levels and, afterwards, the melody. Adding or removing a hat
  // hit therefore changes the lead's notes too.
  Rng rng(s.key);
  auto stepAt = [&](int step) {
    double t = step * stepSeconds;
    if (step % 2 == 1) t += s.swing * stepSeconds;
    return static_cast<long long>(std::lround(t * kRate));
  };
  const Samples kick = Kick(1.0f), snare = Snare(s.key + 1), hat = Hat(0.025f, s.key + 2), openHat = Hat(0.12f, s.key + 3);
  // Side-chain pumping from the kick: the pad and bass duck a little on every kick.
  Samples duck(loop.n, 1.0f);
  for (int step = 0; step < steps; ++step) {
    const int bar = step / 16, inBar = step % 16;
    // With two bars per chord, bar 5 takes chord 2, and the list repeats when it runs out.
    const Chord& chord = s.chords[(bar / s.barsPerChord) % s.chords.size()];
    const long long at = stepAt(step);
    const bool drums = bar >= s.drumsFromBar;
    if (drums && s.kick[inBar] == 'x') {
      Place(loop, at, kick, 0.9f, 0.0f);
      // The dip starts at 0.55 and climbs back to 1 within a quarter second. Taking the minimum
      // keeps the deeper value where two kicks overlap, and the index wraps so a late kick also
      // ducks the start.
      for (int i = 0; i < static_cast<int>(0.25 * kRate); ++i) {
        const int idx = static_cast<int>((at + i) % loop.n);
        duck[idx] = std::min(duck[idx], static_cast<float>(0.55 + 0.45 * std::min(1.0, i / (0.25 * kRate))));
      }
    }
    if (drums && s.snare[inBar] != '.') {
      const float g = s.snare[inBar] == 'x' ? 0.45f : 0.2f;
      Place(loop, at, snare, g, 0.05f);
      for (std::size_t i = 0; i < snare.size(); ++i) reverbSend[(at + static_cast<long long>(i)) % loop.n] += 0.5f * g * snare[i];
    }
    if (drums && s.hat[inBar] != '.') Place(loop, at, hat, (inBar % 4 == 0 ? 0.16f : 0.11f) * (0.85f + 0.3f * rng.Uniform()), 0.3f);
    if (drums && s.openHat[inBar] != '.') Place(loop, at, openHat, 0.1f, -0.3f);
    // Bass.
    const char b = s.bass[inBar];
    if (b != '.' && b != '-') {
      // A hold stops at the bar line, so a '-' at the start of a bar does not extend the previous
      // bar's note.
      int len = 1;
      while (inBar + len < 16 && s.bass[inBar + len] == '-') ++len;
      const Samples voice = Bass(ChordTone(chord, b), len * stepSeconds * 0.9, s.piano ? 0.3f : 0.8f);
      Place(loop, at, voice, s.piano ? 0.35f : 0.32f, 0.0f);
    }
    // Pad: one long chord per chord change.
    if (inBar == 0 && bar % s.barsPerChord == 0) {
      const Samples pad = Pad(chord.tones, s.barsPerChord * 16 * stepSeconds, s.padCutoff);
      Place(loop, at, pad, s.piano ? 0.5f : 0.38f, 0.0f);
      for (std::size_t i = 0; i < pad.size(); ++i) reverbSend[(at + static_cast<long long>(i)) % loop.n] += 0.15f * pad[i];
    }
    // Arpeggio or piano.
    const char a = s.arp[inBar];
    if (a != '.') {
      // Digits past the last tone wrap around to the first. Plucks sound an octave above the pad,
      // while the piano stays at its pitch.
      const int tone = chord.tones[(a - '0') % chord.tones.size()] + (s.piano ? 0 : 12);
      const Samples voice = s.piano ? Piano(tone, stepSeconds * 2) : Pluck(tone, stepSeconds * 0.8, 0.05f, 0.6f, 0.3f);
      const float g = s.piano ? 0.22f : 0.1f;
      const float pan = (inBar % 4 < 2) ? -0.35f : 0.35f;
      Place(loop, at, voice, g, pan);
      // Sent centred, since Echo mixes both sides to mono anyway.
      Place(send, at, voice, g * 0.6f, 0.0f);
    }
  }
  // Lead melody on the minor/major scale of the first chord.
  if (s.lead) {
    const int tonic = s.chords[0].tones[0];
    const bool minor = s.chords[0].tones[1] - s.chords[0].tones[0] == 3;
    const int steps7[2][7] = {{0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}};
    // Two octaves, 14 notes. Melody adds another octave, so a minor scale on tonic 52 spans 64 to
    // 86.
    std::vector<int> scale;
    for (int o = 0; o < 2; ++o)
      for (int k = 0; k < 7; ++k) scale.push_back(tonic + steps7[minor ? 1 : 0][k] + 12 * o);
    const std::vector<int> melody = Melody(s, scale, rng);
    for (int step = 0; step < steps; ++step) {
      if (melody[step] < 0) continue;
      // A note lasts until the next one begins, but for four steps at most.
      int len = 1;
      while (step + len < steps && len < 4 && melody[step + len] < 0) ++len;
      const Samples voice = Pluck(melody[step], len * stepSeconds * 0.95, 0.25f, 0.5f, 0.5f);
      Place(loop, stepAt(step), voice, 0.13f, 0.1f);
      Place(send, stepAt(step), voice, 0.08f, 0.0f);
      for (std::size_t i = 0; i < voice.size(); ++i)
        reverbSend[(stepAt(step) + static_cast<long long>(i)) % loop.n] += 0.1f * voice[i];
    }
  }
  for (int i = 0; i < loop.n; ++i) {
    // Applied to the whole dry mix, with the dip softened: 0.55 becomes a gain of 0.865. Echo and
    // reverb are added afterwards, so they aren't ducked.
    loop.l[i] *= 0.7f + 0.3f * duck[i];
    loop.r[i] *= 0.7f + 0.3f * duck[i];
  }
  // Three steps, a dotted eighth note, so the echoes fall between the beats.
  const int echoDelay = static_cast<int>(std::lround(stepSeconds * 3 * kRate));
  Echo(loop.l, loop.r, echoDelay, 0.45f, 0.8f, send.l, send.r);
  Reverb(loop.l, loop.r, reverbSend, s.piano ? 0.5f : 0.35f);
  FilterLoop(loop.l, HighPass(28, 0.7, kRate));
  FilterLoop(loop.r, HighPass(28, 0.7, kRate));
  // One peak for both channels keeps their balance.
  const float peak = std::max(Peak(loop.l), Peak(loop.r));
  for (int i = 0; i < loop.n; ++i) {
    // Soft saturation: the peak lands at 0.55, while a sample at half the peak comes out near 0.40
    // instead of 0.275, so quieter parts gain loudness.
    loop.l[i] = 0.55f * std::tanh(1.6f * loop.l[i] / peak) / std::tanh(1.6f);
    loop.r[i] = 0.55f * std::tanh(1.6f * loop.r[i] / peak) / std::tanh(1.6f);
  }
  left = std::move(loop.l);
  right = std::move(loop.r);
}

}  // namespace

// [SECTION] jobs

void AddMusicJobs(JobList& jobs) {
  // Each job captures its own copy of the song, because the list from Songs() is gone once this
  // loop ends.
  for (const Song& s : Songs())
    jobs.push_back({s.file, [s](JobResult& out) {
                      Samples l, r;
                      RenderSong(s, l, r);
                      AddWav(out, s.file, MakeStereo(l, r, kRate));
                    }});
}
