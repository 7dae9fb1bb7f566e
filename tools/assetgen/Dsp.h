#pragma once
// Building blocks for the sound generators: a seeded random source, band-limited
// oscillators, envelopes, filters, and the loop-aware reverb and echo.
//
// Everything is deterministic: the random source is our own (the standard
// distributions differ between library versions), and no step reads the clock.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace rr::assetgen {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A mono sound ready to write: samples in [-1, 1].
struct Sound {
  int rate = 22050;
  std::vector<float> samples;
  bool loops = false;  // meant to be played looped; the end joins the start
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// splitmix64: tiny, fast, and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  double bipolar() { return 2.0 * uniform() - 1.0; }
  int below(int n) { return static_cast<int>(uniform() * n); }
  bool chance(double p) { return uniform() < p; }

 private:
  uint64_t state_;
};

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// PolyBLEP correction for a discontinuity at phase 0 (phase and step in cycles).
inline double polyBlep(double t, double dt) {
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

// Phase-accumulating oscillator; frequency may change every sample.
struct Osc {
  double phase = 0.0;  // cycles, [0, 1)
  void advance(double dt) {
    phase += dt;
    phase -= std::floor(phase);
  }
  double sine(double dt) {
    const double v = std::sin(kTwoPi * phase);
    advance(dt);
    return v;
  }
  double saw(double dt) {
    const double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
    advance(dt);
    return v;
  }
  double square(double dt, double width = 0.5) {
    double v = phase < width ? 1.0 : -1.0;
    v += polyBlep(phase, dt);
    double t2 = phase + 1.0 - width;
    t2 -= std::floor(t2);
    v -= polyBlep(t2, dt);
    advance(dt);
    return v;
  }
  double triangle(double dt) {
    const double v = 1.0 - 4.0 * std::abs(phase - 0.5);
    advance(dt);
    return v;
  }
};

// An exponentially decaying sine by complex rotation: no sin() or exp() per sample.
struct DampedSine {
  double re = 1.0, im = 0.0, cr = 1.0, ci = 0.0;
  DampedSine(double hz, double tau, int rate) {
    const double r = std::exp(-1.0 / (tau * rate));
    cr = r * std::cos(kTwoPi * hz / rate);
    ci = r * std::sin(kTwoPi * hz / rate);
  }
  double tick() {
    const double v = im;
    const double nr = re * cr - im * ci;
    im = re * ci + im * cr;
    re = nr;
    return v;
  }
};

// Attack-decay-sustain-release, linear attack, exponential decay and release.
// `gate` is how long the note is held, in seconds.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
  double at(double t, double gate) const {
    auto held = [&](double u) {
      if (u < attack) return u / attack;
      return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < gate) return held(t);
    return held(gate) * std::exp(-(t - gate) / release);
  }
  // Time after which the level is below about -60 dB.
  double length(double gate) const { return gate + 7.0 * release; }
};

// Percussive envelope: short linear attack then exponential decay with time constant tau.
inline double percEnv(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Zero-delay-feedback state variable filter (low, band and high outputs at once).
struct Svf {
  double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
  double ic1 = 0, ic2 = 0;
  double low = 0, band = 0, high = 0;
  void set(double cutoff, double q, double rate) {
    cutoff = std::clamp(cutoff, 10.0, rate * 0.49);
    g = std::tan(kPi * cutoff / rate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void tick(double v0) {
    const double v3 = v0 - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = v0 - k * v1 - v2;
  }
};

struct OnePole {
  double a = 1.0, y = 0.0;
  void set(double cutoff, double rate) { a = 1.0 - std::exp(-kTwoPi * cutoff / rate); }
  double lowpass(double x) { return y += a * (x - y); }
  double highpass(double x) { return x - lowpass(x); }
};

// Runs a stateful effect over a buffer. For a loop the effect runs over the
// buffer twice and keeps the second pass: its state at the start then equals
// its state at the end, so tails wrap round and the seam is seamless.
template <class Tick>
std::vector<float> processBuffer(const std::vector<float>& in, bool loop, Tick&& tick) {
  std::vector<float> out(in.size());
  if (loop)
    for (float x : in) tick(x);
  for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(tick(in[i]));
  return out;
}

// A small plate-like reverb: four damped combs in parallel, two allpasses in
// series. `size` scales the delay lengths, `feedback` the decay, `damp` the
// high-frequency loss per round trip.
inline std::vector<float> reverb(const std::vector<float>& in, int rate, bool loop, double size,
                                 double feedback, double damp) {
  struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    double lp = 0;
  };
  const double scale = size * rate / 44100.0;
  const int combLengths[4] = {1557, 1617, 1491, 1422};
  const int allpassLengths[2] = {556, 441};
  Line combs[4], allpasses[2];
  for (int i = 0; i < 4; ++i)
    combs[i].buf.assign(std::max<size_t>(1, static_cast<size_t>(combLengths[i] * scale)), 0.f);
  for (int i = 0; i < 2; ++i)
    allpasses[i].buf.assign(std::max<size_t>(1, static_cast<size_t>(allpassLengths[i] * scale)),
                            0.f);
  return processBuffer(in, loop, [&](float x) {
    double sum = 0;
    for (Line& c : combs) {
      const double y = c.buf[c.pos];
      c.lp = y * (1.0 - damp) + c.lp * damp;
      c.buf[c.pos] = static_cast<float>(x + c.lp * feedback);
      if (++c.pos == c.buf.size()) c.pos = 0;
      sum += y;
    }
    double v = sum * 0.25;
    for (Line& a : allpasses) {
      const double b = a.buf[a.pos];
      a.buf[a.pos] = static_cast<float>(v + b * 0.5);
      if (++a.pos == a.buf.size()) a.pos = 0;
      v = b - v * 0.5;
    }
    return v;
  });
}

// Feedback echo with a darkening repeat.
inline std::vector<float> echo(const std::vector<float>& in, int rate, bool loop, double seconds,
                               double feedback, double toneHz) {
  std::vector<float> line(std::max<size_t>(1, static_cast<size_t>(seconds * rate)), 0.f);
  size_t pos = 0;
  OnePole tone;
  tone.set(toneHz, rate);
  return processBuffer(in, loop, [&](float x) {
    const double y = line[pos];
    line[pos] = static_cast<float>(x + tone.lowpass(y) * feedback);
    if (++pos == line.size()) pos = 0;
    return y;
  });
}

// Removes DC and sub-audio rumble.
inline std::vector<float> dcBlock(const std::vector<float>& in, int rate, bool loop) {
  double x1 = 0, y1 = 0;
  const double r = 1.0 - kTwoPi * 20.0 / rate;
  return processBuffer(in, loop, [&](float x) {
    const double y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    return y;
  });
}

inline float peakOf(const std::vector<float>& s) {
  float p = 0.f;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

// Scales so the loudest sample sits at `peak` (below full scale).
inline void normalise(std::vector<float>& s, float peak) {
  const float p = peakOf(s);
  if (p <= 0.f) return;
  const float g = peak / p;
  for (float& v : s) v *= g;
}

// Fades the first and last few milliseconds of a one-shot so it starts and
// ends without a click.
inline void fadeEdges(std::vector<float>& s, int rate, double inSeconds, double outSeconds) {
  const size_t nIn = std::min(s.size(), static_cast<size_t>(inSeconds * rate));
  const size_t nOut = std::min(s.size(), static_cast<size_t>(outSeconds * rate));
  for (size_t i = 0; i < nIn; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(nIn);
  for (size_t i = 0; i < nOut; ++i)
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(nOut);
}

}  // namespace rr::assetgen
