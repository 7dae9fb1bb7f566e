#pragma once
// The instruments the music is played on. Each renders one note into a fresh
// buffer that starts at the note's onset; the sequencer mixes it in.

#include <cmath>
#include <vector>

#include "Dsp.h"

namespace rr::assetgen {

using Note = std::vector<float>;

inline Note blankNote(int rate, double seconds) {
  return Note(static_cast<size_t>(std::max(1.0, seconds * rate)), 0.f);
}

// Two detuned saws (or pulses) through a lowpass whose cutoff opens at the onset.
struct LeadVoice {
  double cutoff = 1800, envAmount = 3000, envTau = 0.12, q = 1.2;
  double detuneCents = 7, vibratoDepth = 0.0, pulseWidth = 0.0;  // 0: saw
  Adsr env{0.004, 0.18, 0.6, 0.12};
};
inline Note lead(int rate, double hz, double gate, double vel, const LeadVoice& v) {
  Note out = blankNote(rate, v.env.length(gate));
  Osc a, b;
  b.phase = 0.37;
  Svf f;
  const double det = std::pow(2.0, v.detuneCents / 1200.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    if (i % 8 == 0) f.set(v.cutoff + v.envAmount * std::exp(-t / v.envTau), v.q, rate);
    const double vib = 1.0 + v.vibratoDepth * std::min(1.0, t * 3.0) * std::sin(kTwoPi * 5.5 * t);
    const double dt = hz * vib / rate;
    const double s = v.pulseWidth > 0 ? a.square(dt, v.pulseWidth) + b.square(dt * det, v.pulseWidth)
                                      : a.saw(dt) + b.saw(dt * det);
    f.tick(s * 0.5);
    out[i] = static_cast<float>(f.low * v.env.at(t, gate) * vel);
  }
  return out;
}

// A chord held on detuned saws under a gentle lowpass, with optional breathy air.
inline Note pad(int rate, const std::vector<double>& hz, double gate, double vel, double cutoff,
                double attack, double release, double air, uint64_t seed) {
  const Adsr env{attack, 0.8, 0.85, release};
  Note out = blankNote(rate, gate + 5.0 * release);
  std::vector<Osc> osc(hz.size() * 2);
  Rng rng(seed);
  for (Osc& o : osc) o.phase = rng.uniform();
  Svf f, airFilter;
  f.set(cutoff, 0.8, rate);
  airFilter.set(5500, 1.0, rate);
  const double norm = 0.5 / static_cast<double>(hz.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double s = 0;
    for (size_t k = 0; k < hz.size(); ++k) {
      s += osc[2 * k].saw(hz[k] * 0.9965 / rate);
      s += osc[2 * k + 1].saw(hz[k] * 1.0035 / rate);
    }
    f.tick(s * norm);
    double v = f.low;
    if (air > 0) {
      airFilter.tick(rng.bipolar());
      v += airFilter.band * air;
    }
    out[i] = static_cast<float>(v * env.at(t, gate) * vel);
  }
  return out;
}

// Saw or pulse bass with a sine under it and a plucky filter envelope.
struct BassVoice {
  double cutoff = 500, envAmount = 1200, envTau = 0.08, q = 1.6, sub = 0.5;
  bool pulse = false;
  Adsr env{0.003, 0.15, 0.7, 0.04};
};
inline Note bass(int rate, double hz, double gate, double vel, const BassVoice& v) {
  Note out = blankNote(rate, v.env.length(gate));
  Osc o, s;
  Svf f;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    if (i % 8 == 0) f.set(v.cutoff + v.envAmount * std::exp(-t / v.envTau), v.q, rate);
    const double dt = hz / rate;
    f.tick(v.pulse ? o.square(dt, 0.5) : o.saw(dt));
    const double x = f.low * (1.0 - v.sub) + s.sine(dt) * v.sub;
    out[i] = static_cast<float>(std::tanh(1.4 * x) * v.env.at(t, gate) * vel);
  }
  return out;
}

// Struck wooden bar: the tuned bar partials 1 : 4 : 10, higher ones dying faster,
// plus a soft mallet knock.
inline Note marimba(int rate, double hz, double vel, uint64_t seed) {
  const double tau = std::clamp(0.55 - hz / 3000.0, 0.18, 0.55);
  Note out = blankNote(rate, tau * 5.0);
  Rng rng(seed);
  OnePole knock;
  knock.set(2500, rate);
  const double ratios[3] = {1.0, 3.99, 10.1};
  const double amps[3] = {1.0, 0.32, 0.08};
  const double taus[3] = {tau, tau * 0.28, tau * 0.1};
  std::vector<DampedSine> bars;
  std::vector<double> gains;
  for (int k = 0; k < 3; ++k)
    if (hz * ratios[k] < rate * 0.45) {
      bars.emplace_back(hz * ratios[k], taus[k], rate);
      gains.push_back(amps[k]);
    }
  const size_t knockLength = static_cast<size_t>(0.006 * rate);
  for (size_t i = 0; i < out.size(); ++i) {
    double s = 0;
    for (size_t k = 0; k < bars.size(); ++k) s += gains[k] * bars[k].tick();
    s *= std::min(1.0, static_cast<double>(i) / (0.0015 * rate));
    if (i < knockLength) s += 0.4 * knock.lowpass(rng.bipolar()) * (1.0 - static_cast<double>(i) / knockLength);
    out[i] = static_cast<float>(s * 0.6 * vel);
  }
  fadeEdges(out, rate, 0.0, tau);
  return out;
}

// Frequency-modulated bell: an inharmonic modulator ratio and a brightness that
// fades faster than the tone.
inline Note bell(int rate, double hz, double vel, double ratio, double index, double tau) {
  Note out = blankNote(rate, tau * 5.0);
  Osc car;
  DampedSine mod(hz * ratio, tau * 0.35, rate), second(hz * 2.0, tau / 3.0, rate);
  const double fall = std::exp(-1.0 / (tau * rate));
  double env = 1.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double attack = std::min(1.0, static_cast<double>(i) / (0.002 * rate));
    const double c = std::sin(kTwoPi * car.phase + index * mod.tick());
    car.advance(hz / rate);
    const double s = c * env + 0.25 * second.tick();
    env *= fall;
    out[i] = static_cast<float>(s * attack * 0.5 * vel);
  }
  fadeEdges(out, rate, 0.0, tau);
  return out;
}

// Plucked string by the delay-line method (fractional delay keeps it in tune).
// `decay` is the time to fall by 60 dB; `bright` in (0, 1] colours the pluck.
inline Note pluck(int rate, double hz, double vel, double decay, double bright, uint64_t seed) {
  Note out = blankNote(rate, decay);
  Rng rng(seed);
  const double period = rate / hz;
  const double delay = period - 0.5;  // the two-point average adds half a sample
  const double gain = std::pow(0.001, 1.0 / (hz * decay));
  const size_t burst = static_cast<size_t>(period);
  OnePole colour;
  colour.set(hz * (1.0 + 12.0 * bright), rate);
  auto at = [&](double pos) -> double {
    if (pos < 0) return 0.0;
    const size_t i = static_cast<size_t>(pos);
    const double fr = pos - static_cast<double>(i);
    return out[i] * (1.0 - fr) + (i + 1 < out.size() ? out[i + 1] : 0.f) * fr;
  };
  for (size_t i = 0; i < out.size(); ++i) {
    const double excite = i < burst ? colour.lowpass(rng.bipolar()) : 0.0;
    const double d = static_cast<double>(i) - delay;
    out[i] = static_cast<float>(excite + gain * 0.5 * (at(d) + at(d - 1.0)));
  }
  // Fade the very end so a long note never stops abruptly.
  fadeEdges(out, rate, 0.0, std::min(0.3, decay * 0.3));
  for (float& s : out) s = static_cast<float>(s * vel * 0.8);
  return out;
}

// Breathy flute: a sine with a little second harmonic, breath noise tuned to the
// note, and a vibrato that comes in after the attack.
inline Note flute(int rate, double hz, double gate, double vel, uint64_t seed) {
  const Adsr env{0.09, 0.3, 0.8, 0.18};
  Note out = blankNote(rate, env.length(gate));
  Rng rng(seed);
  Osc o, o2;
  Svf breath;
  breath.set(hz * 2.0, 2.0, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double vib = 1.0 + 0.006 * std::clamp((t - 0.25) * 3.0, 0.0, 1.0) * std::sin(kTwoPi * 5.0 * t);
    breath.tick(rng.bipolar());
    const double s = o.sine(hz * vib / rate) + 0.18 * o2.sine(2.0 * hz * vib / rate) + 0.35 * breath.band;
    out[i] = static_cast<float>(s * env.at(t, gate) * 0.5 * vel);
  }
  return out;
}

// ---- drums ----

inline Note kick(int rate, double vel, double tune, double decay) {
  Note out = blankNote(rate, decay * 6.0);
  Osc o;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = tune * (1.0 + 2.5 * std::exp(-t / 0.025));
    const double s = o.sine(f / rate) * percEnv(t, 0.001, decay);
    out[i] = static_cast<float>(std::tanh(1.6 * s) * vel);
  }
  return out;
}

inline Note snare(int rate, double vel, uint64_t seed) {
  Note out = blankNote(rate, 0.6);
  Rng rng(seed);
  Svf f;
  f.set(3200, 0.7, rate);
  Osc a, b;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    const double tone = (a.sine(190.0 / rate) + 0.6 * b.sine(330.0 / rate)) * percEnv(t, 0.001, 0.05);
    out[i] = static_cast<float>((0.9 * f.band * percEnv(t, 0.001, 0.1) + 0.5 * tone) * vel);
  }
  return out;
}

inline Note clap(int rate, double vel, uint64_t seed) {
  Note out = blankNote(rate, 0.5);
  Rng rng(seed);
  Svf f;
  f.set(1200, 1.4, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    double e = 0.6 * percEnv(t - 0.02, 0.0005, 0.09);
    for (int k = 0; k < 3; ++k) e = std::max(e, percEnv(t - 0.0095 * k, 0.0005, 0.006));
    out[i] = static_cast<float>(f.band * e * 1.6 * vel);
  }
  return out;
}

inline Note hat(int rate, double vel, bool open, uint64_t seed) {
  const double tau = open ? 0.16 : 0.03;
  Note out = blankNote(rate, tau * 6.0);
  Rng rng(seed);
  Svf f;
  f.set(6500, 0.8, rate);
  // A few detuned square waves give the metallic ring under the noise.
  const double metal[4] = {317, 421, 563, 767};
  Osc osc[4];
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double m = 0;
    for (int k = 0; k < 4; ++k) m += osc[k].square(metal[k] * 7.3 / rate);
    f.tick(rng.bipolar() * 0.8 + 0.1 * m);
    out[i] = static_cast<float>(f.high * percEnv(t, 0.0008, tau) * 0.6 * vel);
  }
  return out;
}

inline Note shaker(int rate, double vel, uint64_t seed) {
  Note out = blankNote(rate, 0.2);
  Rng rng(seed);
  Svf f;
  f.set(4800, 1.1, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    out[i] = static_cast<float>(f.band * percEnv(t, 0.012, 0.035) * 0.9 * vel);
  }
  return out;
}

// Goblet drum: the deep "dum" from the centre of the head...
inline Note dum(int rate, double vel, double hz, uint64_t seed) {
  Note out = blankNote(rate, 1.4);
  Rng rng(seed);
  OnePole thump;
  thump.set(500, rate);
  Osc o;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = hz * (1.0 + 0.3 * std::exp(-t / 0.04));
    double s = o.sine(f / rate) * percEnv(t, 0.002, 0.22);
    s += 1.2 * thump.lowpass(rng.bipolar()) * percEnv(t, 0.0005, 0.012);
    out[i] = static_cast<float>(s * vel);
  }
  return out;
}

// ...and the dry "tek" from the rim.
inline Note tek(int rate, double vel, uint64_t seed) {
  Note out = blankNote(rate, 0.25);
  Rng rng(seed);
  Svf f;
  f.set(2600, 2.0, rate);
  Osc o;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    const double s = 1.2 * f.band * percEnv(t, 0.0005, 0.018) + 0.4 * o.sine(880.0 / rate) * percEnv(t, 0.0005, 0.03);
    out[i] = static_cast<float>(s * vel);
  }
  return out;
}

// Woodblock or clave: two damped sines.
inline Note woodblock(int rate, double vel, double hz) {
  Note out = blankNote(rate, 0.15);
  Osc a, b;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double s = a.sine(hz / rate) * percEnv(t, 0.0005, 0.022) + 0.4 * b.sine(hz * 2.71 / rate) * percEnv(t, 0.0005, 0.008);
    out[i] = static_cast<float>(s * 0.7 * vel);
  }
  return out;
}

// A soft brush swish.
inline Note brush(int rate, double vel, uint64_t seed) {
  Note out = blankNote(rate, 0.6);
  Rng rng(seed);
  Svf f;
  f.set(3500, 0.6, rate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    out[i] = static_cast<float>(f.band * percEnv(t, 0.03, 0.09) * 0.7 * vel);
  }
  return out;
}

}  // namespace rr::assetgen
