#pragma once
// The game's sound effects. One-shots start and end at silence; the two engine
// sounds are loops of whole firing cycles built round the loop, so they play
// seamlessly at any pitch the game gives them.

#include <cmath>
#include <vector>

#include "Dsp.h"
#include "Instruments.h"

namespace rr::assetgen {

namespace detail {

inline void mixAt(std::vector<float>& out, const Note& note, size_t start, double gain) {
  for (size_t i = 0; i < note.size() && start + i < out.size(); ++i)
    out[start + i] += static_cast<float>(note[i] * gain);
}

// Cleans a one-shot: no DC, no click at either end, a fixed peak.
inline Sound finishOneShot(std::vector<float> s, int rate, float peak, double fadeOut = 0.02) {
  s = dcBlock(s, rate, false);
  fadeEdges(s, rate, 0.001, fadeOut);
  normalise(s, peak);
  return Sound{rate, std::move(s), false};
}

// One dry crack: a cluster of bandpassed noise ticks, a hollow knock under
// them, and a few splinters after.
inline void crack(std::vector<float>& out, int rate, size_t at, double level, Rng& rng) {
  const double centre = rng.range(1600, 4200);
  const double knockHz = rng.range(240, 420);
  const int ticks = 2 + rng.below(3);
  for (int k = 0; k < ticks; ++k) {
    const size_t start = at + static_cast<size_t>(rng.range(0, 0.004) * rate);
    const double tau = rng.range(0.0015, 0.005);
    const double amp = level * (k == 0 ? 1.0 : rng.range(0.4, 0.9));
    Svf f;
    f.set(centre * rng.range(0.8, 1.25), 1.3, rate);
    Osc knock;
    const size_t len = static_cast<size_t>(tau * 8 * rate) + static_cast<size_t>(0.06 * rate);
    for (size_t i = 0; i < len && start + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      f.tick(rng.bipolar());
      double s = 2.2 * f.band * percEnv(t, 0.0002, tau);
      if (k == 0) s += 0.5 * knock.sine(knockHz / rate) * percEnv(t, 0.0005, 0.012);
      out[start + i] += static_cast<float>(s * amp);
    }
  }
  // Splinters: tiny grains scattered over the next 25 ms.
  const int grains = 4 + rng.below(6);
  for (int g = 0; g < grains; ++g) {
    const size_t start = at + static_cast<size_t>(rng.range(0.003, 0.028) * rate);
    const size_t len = static_cast<size_t>(rng.range(0.0003, 0.0012) * rate) + 2;
    const double amp = level * rng.range(0.1, 0.35);
    for (size_t i = 0; i < len && start + i < out.size(); ++i)
      out[start + i] += static_cast<float>(rng.bipolar() * amp * (1.0 - static_cast<double>(i) / len));
  }
}

// A heavy low impact: a falling sine under a burst of dark noise.
inline void thud(std::vector<float>& out, int rate, size_t at, double level, double fromHz, double toHz,
                 double tau, Rng& rng) {
  Osc o;
  OnePole dark;
  dark.set(450, rate);
  const size_t len = static_cast<size_t>(tau * 7 * rate);
  for (size_t i = 0; i < len && at + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = toHz + (fromHz - toHz) * std::exp(-t / 0.04);
    double s = o.sine(f / rate) * percEnv(t, 0.001, tau);
    s += 1.5 * dark.lowpass(rng.bipolar()) * percEnv(t, 0.0005, 0.03);
    out[at + i] += static_cast<float>(std::tanh(1.8 * s) * level);
  }
}

struct EngineVoice {
  int period = 240;       // samples per firing at the clip's own pitch
  int cycles = 92;        // firings in the loop
  double thump = 1.0;     // the low pressure pulse of each firing
  double pulseWidth = 0.4;  // its length, as a share of the period
  double bark = 0.6;      // the exhaust's ringing
  double barkHz[2] = {430, 1180};
  double clatter = 0.08;  // valve and chain noise
  double muffler = 3200;  // lowpass on the whole
  double jitter = 0.1;    // firing-to-firing variation in strength
  uint64_t seed = 1;
};

// An engine loop: one pressure pulse per firing with the exhaust ringing after
// it, written round the loop so the last firing's ring carries into the first.
inline Sound engineLoop(const EngineVoice& v, int rate) {
  const size_t n = static_cast<size_t>(v.period) * static_cast<size_t>(v.cycles);
  std::vector<float> s(n, 0.f);
  Rng rng(v.seed);
  const double periodSeconds = static_cast<double>(v.period) / rate;
  for (int c = 0; c < v.cycles; ++c) {
    const double strength = 1.0 + v.jitter * rng.bipolar();
    const double offset = rng.range(-1.0, 1.0);  // a sample either way, no drift
    const size_t start = static_cast<size_t>(c) * static_cast<size_t>(v.period);
    Osc ring0, ring1;
    const size_t len = static_cast<size_t>(v.period) * 3;
    for (size_t i = 0; i < len; ++i) {
      const double t = (static_cast<double>(i) - offset) / rate;
      if (t < 0) continue;
      // The pressure pulse: a skewed half-sine over part of the period.
      const double w = v.pulseWidth * periodSeconds;
      double x = 0;
      if (t < w) x += v.thump * std::sin(kPi * std::pow(t / w, 0.6));
      const double env = percEnv(t, 0.0003, 0.0032);
      x += v.bark * env * (ring0.sine(v.barkHz[0] / rate) + 0.5 * ring1.sine(v.barkHz[1] / rate));
      s[(start + i) % n] += static_cast<float>(x * strength);
    }
  }
  // Mechanical clatter, gated by the firing, filtered round the loop.
  std::vector<float> noise(n);
  for (float& x : noise) x = static_cast<float>(rng.bipolar());
  Svf band;
  band.set(2800, 0.9, rate);
  noise = processBuffer(noise, true, [&](float x) {
    band.tick(x);
    return band.band;
  });
  for (size_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i % static_cast<size_t>(v.period)) / v.period;
    s[i] += static_cast<float>(noise[i] * v.clatter * (0.4 + 0.6 * std::exp(-phase * 6.0)));
  }
  Svf muffler;
  muffler.set(v.muffler, 0.7, rate);
  s = processBuffer(s, true, [&](float x) {
    muffler.tick(x);
    return std::tanh(1.5 * muffler.low);
  });
  s = dcBlock(s, rate, true);
  normalise(s, 0.85f);
  return Sound{rate, std::move(s), true};
}

}  // namespace detail

inline Sound clickSound() {
  const int rate = 44100;
  std::vector<float> s(static_cast<size_t>(0.07 * rate), 0.f);
  Osc a, b;
  Rng rng(11);
  OnePole hp;
  hp.set(3000, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double x = a.sine(2300.0 / rate) * percEnv(t, 0.0004, 0.006);
    x += 0.45 * b.sine(1150.0 / rate) * percEnv(t, 0.0004, 0.012);
    x += 0.5 * hp.highpass(rng.bipolar()) * percEnv(t, 0.0002, 0.0012);
    s[i] = static_cast<float>(x);
  }
  return detail::finishOneShot(std::move(s), rate, 0.7f, 0.005);
}

// A short brass fanfare: a rising arpeggio into a held major chord, sparkles on top.
inline Sound finishSound() {
  const int rate = 44100;
  std::vector<float> s(static_cast<size_t>(2.6 * rate), 0.f);
  const LeadVoice brass{700, 3800, 0.18, 1.1, 9, 0.0, 0.0, Adsr{0.02, 0.3, 0.75, 0.18}};
  const LeadVoice held{900, 2500, 0.4, 1.0, 9, 0.006, 0.0, Adsr{0.04, 0.5, 0.8, 0.35}};
  const double steps[4][2] = {{0.00, 67}, {0.13, 72}, {0.26, 76}, {0.39, 79}};
  for (const auto& st : steps)
    detail::mixAt(s, lead(rate, midiToHz(st[1]), 0.11, 1.0, brass), static_cast<size_t>(st[0] * rate), 0.5);
  for (int note : {72, 76, 79, 84})
    detail::mixAt(s, lead(rate, midiToHz(note), 0.95, 1.0, held), static_cast<size_t>(0.55 * rate), 0.3);
  for (int k = 0; k < 5; ++k)
    detail::mixAt(s, bell(rate, midiToHz(96 + (k % 3) * 4), 0.5, 2.0, 1.5, 0.25),
                  static_cast<size_t>((0.55 + 0.09 * k) * rate), 0.15);
  std::vector<float> wet = reverb(s, rate, false, 0.8, 0.7, 0.4);
  for (size_t i = 0; i < s.size(); ++i) s[i] += 0.3f * wet[i];
  return detail::finishOneShot(std::move(s), rate, 0.89f, 0.1);
}

// Checkpoint: a glassy rising fifth on a harmonic bell, C then G.
inline Sound checkpointSound() {
  const int rate = 44100;
  std::vector<float> s(static_cast<size_t>(1.1 * rate), 0.f);
  detail::mixAt(s, bell(rate, midiToHz(84), 1.0, 2.0, 1.6, 0.28), 0, 0.6);
  detail::mixAt(s, bell(rate, midiToHz(91), 1.0, 2.0, 1.6, 0.32), static_cast<size_t>(0.11 * rate), 0.7);
  detail::mixAt(s, bell(rate, midiToHz(96), 0.6, 3.0, 0.8, 0.2), static_cast<size_t>(0.11 * rate), 0.25);
  return detail::finishOneShot(std::move(s), rate, 0.85f, 0.1);
}

// Coin: a quick two-note pulse blip, B then the E a fourth above.
inline Sound coinSound() {
  const int rate = 44100;
  std::vector<float> s(static_cast<size_t>(0.42 * rate), 0.f);
  Osc o;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double hz = t < 0.065 ? 987.77 : 1318.51;
    const double env = t < 0.065 ? 1.0 : std::exp(-(t - 0.065) / 0.09);
    s[i] = static_cast<float>(o.square(hz / rate, 0.25) * env * 0.5);
  }
  OnePole soften;
  soften.set(7000, rate);
  for (float& x : s) x = static_cast<float>(soften.lowpass(x));
  return detail::finishOneShot(std::move(s), rate, 0.7f, 0.03);
}

inline Sound motorSound() {
  detail::EngineVoice v;
  v.seed = 0x4d4f544f;
  return detail::engineLoop(v, 22050);
}

inline Sound boatSound() {
  detail::EngineVoice v;
  v.period = 400;  // a slower, deeper outboard
  v.cycles = 110;
  v.thump = 1.0;
  v.pulseWidth = 0.22;
  v.bark = 0.6;
  v.barkHz[0] = 260;
  v.barkHz[1] = 720;
  v.clatter = 0.12;
  v.muffler = 2400;
  v.jitter = 0.15;
  v.seed = 0x424f4154;
  Sound s = detail::engineLoop(v, 22050);
  // Water lapping at the hull: noise swelling three times round the loop.
  const size_t n = s.samples.size();
  Rng rng(77);
  std::vector<float> water(n);
  for (float& x : water) x = static_cast<float>(rng.bipolar());
  Svf f;
  f.set(900, 0.8, s.rate);
  water = processBuffer(water, true, [&](float x) {
    f.tick(x);
    return f.band;
  });
  for (size_t i = 0; i < n; ++i) {
    const double ph = static_cast<double>(i) / static_cast<double>(n);
    const double swell = 0.5 + 0.5 * std::sin(kTwoPi * 3.0 * ph) * std::sin(kTwoPi * 2.0 * ph + 1.0);
    s.samples[i] += static_cast<float>(water[i] * 0.35 * swell);
  }
  normalise(s.samples, 0.85f);
  return s;
}

inline Sound crashBonesSound() {
  const int rate = 44100;
  std::vector<float> s(static_cast<size_t>(0.8 * rate), 0.f);
  Rng rng(0xb0e5);
  double t = 0.004;
  for (int k = 0; k < 7 && t < 0.6; ++k) {
    detail::crack(s, rate, static_cast<size_t>(t * rate), k == 0 ? 1.0 : rng.range(0.45, 0.9), rng);
    t += rng.range(0.035, 0.11);
  }
  return detail::finishOneShot(std::move(s), rate, 0.9f, 0.05);
}

inline Sound crashHitSound() {
  const int rate = 22050;
  std::vector<float> s(static_cast<size_t>(1.3 * rate), 0.f);
  Rng rng(0x417);
  detail::thud(s, rate, 0, 1.0, 130, 38, 0.22, rng);
  // The bike's metal clanks in the hit.
  const double clank[3] = {523, 1271, 2313};
  Osc osc[3];
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double x = 0;
    for (int k = 0; k < 3; ++k) x += osc[k].sine(clank[k] / rate) * percEnv(t, 0.001, 0.12 / (k + 1));
    s[i] += static_cast<float>(0.18 * x);
  }
  // Then a short scrape of gravel.
  Svf grit;
  grit.set(1800, 0.7, rate);
  for (size_t i = static_cast<size_t>(0.05 * rate); i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate - 0.05;
    grit.tick(rng.bipolar() * (0.6 + 0.4 * rng.uniform()));
    s[i] += static_cast<float>(0.35 * grit.band * percEnv(t, 0.04, 0.18));
  }
  return detail::finishOneShot(std::move(s), rate, 0.92f, 0.08);
}

// Crowd: many voices, each a buzzing glottal tone through two vowel formants,
// pitch rising into a cheer and sagging after, over the hiss of the stands.
inline Sound crowdSound() {
  const int rate = 22050;
  const double length = 3.4;
  std::vector<float> s(static_cast<size_t>(length * rate), 0.f);
  Rng rng(0xc40d);
  const double vowels[5][2] = {{730, 1090}, {570, 840}, {530, 1840}, {660, 1700}, {440, 1020}};
  for (int voice = 0; voice < 44; ++voice) {
    const bool high = rng.chance(0.45);
    const double base = high ? rng.range(190, 290) : rng.range(95, 160);
    const double* vowel = vowels[rng.below(5)];
    const double onset = rng.range(0.0, 0.5);
    const double peakAt = onset + rng.range(0.3, 0.8);
    const double end = rng.range(2.3, 3.2);
    const double amp = rng.range(0.5, 1.0);
    const double wobbleHz = rng.range(3.0, 7.0);
    Osc glottal, wobble;
    Svf f1, f2;
    f1.set(vowel[0] * rng.range(0.9, 1.1), 5.0, rate);
    f2.set(vowel[1] * rng.range(0.9, 1.1), 6.0, rate);
    for (size_t i = static_cast<size_t>(onset * rate); i < s.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      if (t > end) break;
      // Rise to the cheer, then sag.
      const double contour = t < peakAt ? 1.0 + 0.35 * (t - onset) / (peakAt - onset)
                                        : 1.35 - 0.3 * std::min(1.0, (t - peakAt) / 1.2);
      const double hz = base * contour * (1.0 + 0.015 * wobble.sine(wobbleHz / rate));
      const double src = glottal.saw(hz / rate);
      f1.tick(src);
      f2.tick(src);
      const double env = std::min(1.0, (t - onset) / 0.25) * std::min(1.0, (end - t) / 0.6);
      s[i] += static_cast<float>((f1.band + 0.6 * f2.band) * env * amp * 0.1);
    }
  }
  Svf hiss;
  hiss.set(1600, 0.5, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    hiss.tick(rng.bipolar());
    const double env = std::min(1.0, t / 0.3) * std::min(1.0, std::max(0.0, length - t) / 1.0);
    s[i] += static_cast<float>(hiss.band * 0.35 * env);
  }
  // A scatter of hand claps.
  for (int k = 0; k < 30; ++k) {
    const double at = rng.range(0.3, 2.4);
    detail::mixAt(s, clap(rate, rng.range(0.1, 0.3), rng.next()), static_cast<size_t>(at * rate), 0.5);
  }
  return detail::finishOneShot(std::move(s), rate, 0.8f, 0.3);
}

// Whoosh: noise through a band that sweeps up and back while the air swells and fades.
inline Sound jumpSound() {
  const int rate = 22050;
  const double length = 0.7;
  std::vector<float> s(static_cast<size_t>(length * rate), 0.f);
  Rng rng(0x1a3f);
  Svf f;
  for (size_t i = 0; i < s.size(); ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(s.size());
    if (i % 8 == 0) f.set(350 + 1700 * std::sin(kPi * std::pow(u, 0.7)), 1.8, rate);
    f.tick(rng.bipolar());
    const double env = std::pow(std::sin(kPi * std::pow(u, 0.6)), 2.0);
    s[i] = static_cast<float>(f.band * env);
  }
  return detail::finishOneShot(std::move(s), rate, 0.8f, 0.03);
}

// Splash: a dark slap, a hissing wash, and bubbles that chirp upwards.
inline Sound splashSound() {
  const int rate = 22050;
  std::vector<float> s(static_cast<size_t>(1.5 * rate), 0.f);
  Rng rng(0x5b1a);
  OnePole slap;
  slap.set(1200, rate);
  Svf wash;
  wash.set(2600, 0.6, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double n = rng.bipolar();
    wash.tick(n);
    s[i] = static_cast<float>(1.4 * slap.lowpass(n) * percEnv(t, 0.002, 0.09) +
                              0.7 * wash.band * percEnv(t, 0.01, 0.3));
  }
  for (int b = 0; b < 45; ++b) {
    const double at = 0.03 + std::pow(rng.uniform(), 1.8) * 1.0;
    const double f0 = rng.range(500, 2600);
    const double tau = rng.range(0.008, 0.03);
    const double amp = rng.range(0.1, 0.35) * std::exp(-at * 1.5);
    Osc o;
    const size_t start = static_cast<size_t>(at * rate);
    for (size_t i = 0; i < static_cast<size_t>(tau * 6 * rate) && start + i < s.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      s[start + i] += static_cast<float>(o.sine(f0 * (1.0 + 3.0 * t / 0.05) / rate) * percEnv(t, 0.001, tau) * amp);
    }
  }
  return detail::finishOneShot(std::move(s), rate, 0.85f, 0.1);
}

// Leaves: bright noise shaken by a swarm of tiny grains, with a couple of twigs.
inline Sound treeSound() {
  const int rate = 22050;
  const double length = 1.3;
  std::vector<float> s(static_cast<size_t>(length * rate), 0.f);
  Rng rng(0x7ee);
  std::vector<float> shake(s.size(), 0.f);
  for (int g = 0; g < 260; ++g) {
    const double at = std::pow(rng.uniform(), 1.3) * (length - 0.15);
    const double len = rng.range(0.003, 0.015);
    const double amp = rng.range(0.3, 1.0);
    const size_t start = static_cast<size_t>(at * rate);
    for (size_t i = 0; i < static_cast<size_t>(len * rate) && start + i < shake.size(); ++i)
      shake[start + i] += static_cast<float>(amp * std::sin(kPi * static_cast<double>(i) / (len * rate)));
  }
  Svf f;
  f.set(4200, 0.6, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    f.tick(rng.bipolar());
    const double bed = std::min(1.0, t / 0.05) * std::exp(-t / 0.5);
    s[i] = static_cast<float>(f.band * (0.25 * bed + 0.5 * shake[i]));
  }
  std::vector<float> twigs(s.size(), 0.f);
  for (double at : {0.06, 0.21, 0.47}) detail::crack(twigs, rate, static_cast<size_t>(at * rate), 0.5, rng);
  for (size_t i = 0; i < s.size(); ++i) s[i] += 0.35f * twigs[i];
  return detail::finishOneShot(std::move(s), rate, 0.8f, 0.1);
}

// Something heavy landing: a thud, then two smaller bounces.
inline Sound dropSound() {
  const int rate = 22050;
  std::vector<float> s(static_cast<size_t>(0.9 * rate), 0.f);
  Rng rng(0xd20b);
  detail::thud(s, rate, 0, 1.0, 110, 45, 0.14, rng);
  detail::thud(s, rate, static_cast<size_t>(0.27 * rate), 0.35, 120, 50, 0.08, rng);
  detail::thud(s, rate, static_cast<size_t>(0.43 * rate), 0.12, 120, 55, 0.05, rng);
  return detail::finishOneShot(std::move(s), rate, 0.9f, 0.05);
}

// TNT: a deep falling boom under a burst of noise whose brightness dies away,
// rolling rumble and falling debris.
inline Sound explosionSound() {
  const int rate = 22050;
  const double length = 3.0;
  std::vector<float> s(static_cast<size_t>(length * rate), 0.f);
  Rng rng(0xe4b);
  Osc boom;
  Svf f;
  OnePole roll;
  roll.set(6, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    if (i % 8 == 0) f.set(150 + 6000 * std::exp(-t / 0.18), 0.7, rate);
    f.tick(rng.bipolar());
    const double rumble = 1.0 + 4.0 * roll.lowpass(rng.bipolar());
    double x = 1.3 * f.low * percEnv(t, 0.002, 0.55) * rumble;
    x += 1.1 * boom.sine((28.0 + 45.0 * std::exp(-t / 0.12)) / rate) * percEnv(t, 0.004, 0.6);
    s[i] = static_cast<float>(std::tanh(1.6 * x));
  }
  for (int k = 0; k < 40; ++k) {
    const double at = 0.15 + std::pow(rng.uniform(), 1.6) * 1.6;
    const size_t start = static_cast<size_t>(at * rate);
    const size_t len = static_cast<size_t>(rng.range(0.002, 0.01) * rate);
    const double amp = rng.range(0.05, 0.2) * std::exp(-at);
    for (size_t i = 0; i < len && start + i < s.size(); ++i)
      s[start + i] += static_cast<float>(rng.bipolar() * amp * (1.0 - static_cast<double>(i) / len));
  }
  std::vector<float> wet = reverb(s, rate, false, 1.3, 0.75, 0.6);
  for (size_t i = 0; i < s.size(); ++i) s[i] += 0.25f * wet[i];
  return detail::finishOneShot(std::move(s), rate, 0.95f, 0.3);
}

}  // namespace rr::assetgen
