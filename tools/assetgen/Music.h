#pragma once
// The five music tracks, written as code: a tiny sequencer places notes from
// the instruments on a loop of whole bars. Notes that ring past the end wrap
// round to the start, and the reverb and echo run round the loop, so every
// track joins itself without a seam.

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Dsp.h"
#include "Instruments.h"

namespace rr::assetgen {

constexpr int kMusicRate = 22050;

// A seven-note scale on a root (MIDI note); degrees may be negative or span octaves.
struct Scale {
  int root;
  std::array<int, 7> steps;
  int note(int degree) const {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return root + 12 * octave + steps[static_cast<size_t>(degree - 7 * octave)];
  }
  double hz(int degree, int octaveShift = 0) const { return midiToHz(note(degree) + 12 * octaveShift); }
};
constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kPhrygian{0, 1, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kLydian{0, 2, 4, 6, 7, 9, 11};

// Reads a line written as steps separated by spaces: a scale degree starts a
// note, "_" holds the previous one, "." rests, "|" is a bar line for the reader.
// Calls play(startBeat, lengthInBeats, degree) for each note.
template <class Play>
void sequence(std::string_view line, double start, double step, Play&& play) {
  bool have = false;
  int degree = 0;
  double noteStart = 0, noteLength = 0;
  double beat = start;
  auto flush = [&] {
    if (have) play(noteStart, noteLength, degree);
    have = false;
  };
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    const std::string_view token = line.substr(i, j - i);
    i = j;
    if (token == "|") continue;
    if (token == "_") {
      if (have) noteLength += step;
    } else if (token == ".") {
      flush();
    } else {
      flush();
      have = true;
      degree = std::atoi(std::string(token).c_str());
      noteStart = beat;
      noteLength = step;
    }
    beat += step;
  }
  flush();
}

class Song {
 public:
  Song(double bpm, int bars, uint64_t seed, int beatsPerBar = 4)
      : bpm_(bpm),
        beatsPerBar_(beatsPerBar),
        bars_(bars),
        samplesPerBeat_(60.0 * kMusicRate / bpm),
        length_(static_cast<size_t>(std::llround(bars * beatsPerBar * samplesPerBeat_))),
        dry_(length_, 0.f),
        ducked_(length_, 0.f),
        verbSend_(length_, 0.f),
        echoSend_(length_, 0.f),
        rng_(seed) {}

  int rate() const { return kMusicRate; }
  double beatSeconds() const { return 60.0 / bpm_; }
  int bars() const { return bars_; }
  int beatsPerBar() const { return beatsPerBar_; }
  size_t length() const { return length_; }
  uint64_t seed() { return rng_.next(); }
  Rng& rng() { return rng_; }

  // Mixes a note in at `beat`. `verb` and `echo` are send levels; a ducked note
  // dips under the kick (the pumping of dance music).
  void place(const Note& note, double beat, double gain, double verb = 0.0, double echo = 0.0,
             bool ducked = false) {
    const size_t start = static_cast<size_t>(std::llround(beat * samplesPerBeat_)) % length_;
    std::vector<float>& target = ducked ? ducked_ : dry_;
    const size_t n = std::min(note.size(), length_);
    for (size_t i = 0; i < n; ++i) {
      const size_t at = (start + i) % length_;
      const float v = note[i] * static_cast<float>(gain);
      target[at] += v;
      if (verb > 0) verbSend_[at] += v * static_cast<float>(verb);
      if (echo > 0) echoSend_[at] += v * static_cast<float>(echo);
    }
  }

  // A continuous layer (a drone) written straight onto the dry bus.
  std::vector<float>& dry() { return dry_; }
  std::vector<float>& verbSend() { return verbSend_; }

  struct Finish {
    double reverbSize = 1.0, reverbFeedback = 0.8, reverbDamp = 0.4, reverbLevel = 0.5;
    double echoBeats = 0.75, echoFeedback = 0.35, echoLevel = 0.4;
    double duckDepth = 0.0;
  };

  Sound mixdown(const Finish& fx) {
    const double echoSeconds = fx.echoBeats * beatSeconds();
    std::vector<float> echoed = echo(echoSend_, kMusicRate, true, echoSeconds, fx.echoFeedback, 3500);
    std::vector<float> wet = verbSend_;
    for (size_t i = 0; i < length_; ++i) wet[i] += 0.3f * echoed[i];
    wet = reverb(wet, kMusicRate, true, fx.reverbSize, fx.reverbFeedback, fx.reverbDamp);
    Sound out;
    out.rate = kMusicRate;
    out.loops = true;
    out.samples.resize(length_);
    for (size_t i = 0; i < length_; ++i) {
      // Beat phase for the duck: a 6 ms dip then a recovery over ~120 ms.
      const double sinceBeat = std::fmod(static_cast<double>(i), samplesPerBeat_) / kMusicRate;
      const double dip = sinceBeat < 0.006 ? sinceBeat / 0.006 : std::exp(-(sinceBeat - 0.006) / 0.12);
      const double duck = 1.0 - fx.duckDepth * dip;
      out.samples[i] = static_cast<float>(dry_[i] + ducked_[i] * duck + wet[i] * fx.reverbLevel +
                                          echoed[i] * fx.echoLevel);
    }
    out.samples = dcBlock(out.samples, kMusicRate, true);
    // Gentle saturation keeps the peaks round, then a fixed headroom.
    normalise(out.samples, 1.0f);
    for (float& v : out.samples) v = static_cast<float>(std::tanh(1.3 * v) / std::tanh(1.3));
    normalise(out.samples, 0.89f);
    return out;
  }

 private:
  double bpm_;
  int beatsPerBar_;
  int bars_;
  double samplesPerBeat_;
  size_t length_;
  std::vector<float> dry_, ducked_, verbSend_, echoSend_;
  Rng rng_;
};

// Chord tones of the triad (or seventh) on `degree`, as frequencies.
inline std::vector<double> chordHz(const Scale& key, int degree, int tones, int octaveShift) {
  std::vector<double> hz;
  for (int k = 0; k < tones; ++k) hz.push_back(key.hz(degree + 2 * k, octaveShift));
  return hz;
}

// A loop of whole cycles: snaps a frequency so the loop holds an integer number of them.
inline double loopTuned(double hz, size_t loopSamples, int rate) {
  const double loopSeconds = static_cast<double>(loopSamples) / rate;
  return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

// ---------------------------------------------------------------------------
// Menu: bright pop in C major, a sing-along hook over I-V-vi-IV.

inline Sound menuTrack() {
  Song song(124.0, 16, 0x4d454e55);
  const int R = song.rate();
  const double beat = song.beatSeconds();
  const Scale key{60, kMajor};
  const Scale hook{72, kMajor};
  const int chords[16] = {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 3, 4, 4};
  BassVoice bassVoice;
  bassVoice.cutoff = 420;
  bassVoice.envAmount = 1500;
  for (int bar = 0; bar < 16; ++bar) {
    const double b0 = bar * 4.0;
    const int root = chords[bar];
    song.place(pad(R, chordHz(key, root, 3, 0), 4 * beat - 0.05, 0.5, 1700, 0.04, 0.25, 0.0, song.seed()),
               b0, 0.22, 0.35);
    for (int e = 0; e < 8; ++e)
      song.place(bass(R, key.hz(root, -2 + (e % 2)), 0.5 * beat * 0.7, 1.0, bassVoice), b0 + 0.5 * e,
                 0.36);
    song.place(kick(R, 1.0, 52, 0.28), b0, 0.55);
    song.place(kick(R, 0.9, 52, 0.28), b0 + 2, 0.55);
    if (bar % 2 == 1) song.place(kick(R, 0.7, 52, 0.22), b0 + 2.5, 0.5);
    song.place(clap(R, 1.0, song.seed()), b0 + 1, 0.32, 0.25);
    song.place(snare(R, 0.9, song.seed()), b0 + 3, 0.32, 0.25);
    for (int e = 0; e < 8; ++e)
      song.place(hat(R, e % 2 ? 0.8 : 0.45, false, song.seed()), b0 + 0.5 * e, 0.22);
    if (bar >= 8) {
      // A music-box arpeggio lifts the second half.
      const int arp[8] = {0, 2, 4, 7, 9, 7, 4, 2};
      for (int s = 0; s < 8; ++s)
        song.place(bell(R, hook.hz(root + arp[s], 1), 0.5, 4.0, 1.2, 0.35), b0 + 0.5 * s, 0.07, 0.3, 0.4);
    }
  }
  const LeadVoice leadVoice{1500, 3500, 0.1, 1.4, 8, 0.004, 0.0, Adsr{0.004, 0.2, 0.55, 0.1}};
  sequence(
      "4 _ 4 5 4 _ 2 0 | 1 _ 1 2 1 _ -1 _ | 0 _ 0 2 0 _ -2 _ | -2 _ -1 0 3 _ 2 _ | "
      "4 _ 4 5 4 _ 7 _ | 6 _ 5 _ 4 _ 1 _ | 5 _ 4 3 2 _ 0 _ | 1 _ _ _ . 2 1 -1 | "
      "2 _ 4 _ 7 _ 6 5 | 5 _ _ 4 3 _ 2 _ | 4 _ 2 _ 4 _ 7 _ | 6 _ _ 5 4 _ . . | "
      "2 4 7 _ 6 _ 5 4 | 5 _ 3 _ 5 _ 8 _ | 7 _ 6 _ 5 _ 4 _ | -1 _ 1 _ 2 _ 3 _",
      0.0, 0.5, [&](double at, double len, int degree) {
        song.place(lead(R, hook.hz(degree), len * beat * 0.9, 1.0, leadVoice), at, 0.26, 0.25, 0.3);
      });
  return song.mixdown({0.9, 0.78, 0.45, 0.35, 0.75, 0.3, 0.35, 0.0});
}

// ---------------------------------------------------------------------------
// Island: warm and sunny in G major, marimba lead over an off-beat comp,
// shaker sixteenths and a son clave.

inline Sound islandTrack() {
  Song song(108.0, 12, 0x49534c41);
  const int R = song.rate();
  const double beat = song.beatSeconds();
  const Scale key{67, kMajor};
  const int chords[12] = {0, 3, 4, 3, 0, 5, 3, 4, 0, 3, 4, 0};
  BassVoice warm;
  warm.cutoff = 350;
  warm.envAmount = 400;
  warm.q = 0.8;
  warm.sub = 0.75;
  warm.env = Adsr{0.006, 0.25, 0.6, 0.08};
  const double shakerVel[4] = {0.45, 0.25, 0.75, 0.3};
  for (int bar = 0; bar < 12; ++bar) {
    const double b0 = bar * 4.0;
    const int root = chords[bar];
    song.place(pad(R, chordHz(key, root, 3, -1), 4 * beat, 0.5, 900, 0.2, 0.4, 0.0, song.seed()), b0, 0.16,
               0.3);
    // Bass: root, fifth, root, fifth, octave.
    const struct { double at, len; int degree; int octave; } line[5] = {
        {0.0, 1.2, 0, -2}, {1.5, 0.4, 4, -3}, {2.0, 0.9, 0, -2}, {3.0, 0.4, 4, -3}, {3.5, 0.4, 0, -1}};
    for (const auto& n : line)
      song.place(bass(R, key.hz(root + n.degree, n.octave), n.len * beat, 1.0, warm), b0 + n.at, 0.5);
    // Off-beat marimba comp.
    for (int k = 0; k < 4; ++k)
      for (double hz : chordHz(key, root, 3, -1))
        song.place(marimba(R, hz, 0.55, song.seed()), b0 + k + 0.5, 0.16, 0.2);
    for (int s = 0; s < 16; ++s)
      song.place(shaker(R, shakerVel[s % 4], song.seed()), b0 + 0.25 * s, 0.2, 0.1);
    song.place(kick(R, 0.8, 55, 0.22), b0, 0.45);
    song.place(kick(R, 0.6, 55, 0.2), b0 + 2.5, 0.45);
    // Son clave, three side then two side.
    const double clave3[3] = {0.0, 1.5, 3.0}, clave2[2] = {1.0, 2.0};
    if (bar % 2 == 0)
      for (double c : clave3) song.place(woodblock(R, 0.8, 1900), b0 + c, 0.22, 0.3);
    else
      for (double c : clave2) song.place(woodblock(R, 0.8, 1900), b0 + c, 0.22, 0.3);
  }
  sequence(
      "4 _ 2 4 7 _ 4 2 | 5 _ 3 5 7 _ 5 _ | 4 _ 6 _ 8 _ 6 4 | 5 _ 3 _ 2 _ 0 _ | "
      "7 _ 9 7 4 _ 2 _ | 7 _ 6 4 2 _ 4 _ | 3 _ 5 _ 3 2 0 _ | 1 _ 2 3 4 _ 6 _ | "
      "7 _ _ 4 7 _ 9 _ | 10 _ 9 7 5 _ 3 _ | 8 _ 6 _ 4 _ 1 _ | 0 _ 2 _ 4 _ . .",
      0.0, 0.5, [&](double at, double len, int degree) {
        song.place(marimba(R, key.hz(degree), 1.0, song.seed()), at, 0.5, 0.25, 0.25);
        // Long notes get the marimba's roll.
        for (double r = 0.25; r + 0.1 < len; r += 0.25)
          song.place(marimba(R, key.hz(degree), 0.55, song.seed()), at + r, 0.5, 0.25, 0.25);
      });
  return song.mixdown({1.0, 0.8, 0.5, 0.35, 0.75, 0.28, 0.25, 0.0});
}

// ---------------------------------------------------------------------------
// City: driving electronic in A minor, a kick on every beat, off-beat hats,
// rolling bass under a pumping pad, stabs and an arpeggio.

inline Sound cityTrack() {
  Song song(128.0, 16, 0x43495459);
  const int R = song.rate();
  const double beat = song.beatSeconds();
  const Scale key{57, kMinor};
  const Scale high{69, kMinor};
  const int chords[4] = {0, 5, 2, 6};
  BassVoice roll;
  roll.cutoff = 300;
  roll.q = 2.2;
  roll.env = Adsr{0.002, 0.07, 0.5, 0.03};
  const LeadVoice stabVoice{900, 4200, 0.05, 1.6, 14, 0.0, 0.0, Adsr{0.002, 0.08, 0.3, 0.06}};
  const LeadVoice arpVoice{1200, 3000, 0.06, 2.0, 4, 0.0, 0.3, Adsr{0.002, 0.1, 0.4, 0.05}};
  for (int bar = 0; bar < 16; ++bar) {
    const double b0 = bar * 4.0;
    const int root = chords[bar % 4];
    song.place(pad(R, chordHz(key, root, 4, 0), 4 * beat, 0.5, 1400, 0.02, 0.2, 0.0, song.seed()), b0, 0.28,
               0.3, 0.0, true);
    // The filter on the bass opens across each four-bar phrase.
    roll.envAmount = 700 + 350 * (bar % 4);
    for (int b = 0; b < 4; ++b) {
      song.place(kick(R, 1.0, 48, 0.3), b0 + b, 0.6);
      song.place(hat(R, 0.9, true, song.seed()), b0 + b + 0.5, 0.2, 0.15);
      for (int s = 0; s < 4; ++s)
        song.place(hat(R, s == 2 ? 0.2 : 0.5, false, song.seed()), b0 + b + 0.25 * s, 0.14);
      for (int s = 1; s < 4; ++s)
        song.place(bass(R, key.hz(root, -2), 0.2 * beat, s == 2 ? 1.0 : 0.8, roll), b0 + b + 0.25 * s, 0.4);
    }
    song.place(clap(R, 1.0, song.seed()), b0 + 1, 0.36, 0.3);
    song.place(clap(R, 1.0, song.seed()), b0 + 3, 0.36, 0.3);
    if (bar >= 4) {
      const double stabs[3] = {0.75, 1.5, 2.75};
      for (double s : stabs)
        for (double hz : chordHz(key, root, 3, 1))
          song.place(lead(R, hz, 0.12, 0.6, stabVoice), b0 + s, 0.12, 0.3, 0.35);
    }
    if (bar >= 8) {
      const int arp[8] = {0, 2, 4, 7, 4, 2, 7, 9};
      for (int s = 0; s < 16; ++s)
        song.place(lead(R, high.hz(root + arp[s % 8]), 0.09, 0.7, arpVoice), b0 + 0.25 * s, 0.1, 0.15, 0.5);
    }
  }
  const LeadVoice hookVoice{1800, 3000, 0.15, 1.0, 10, 0.005, 0.0, Adsr{0.005, 0.25, 0.6, 0.12}};
  const std::string_view hookLine =
      "4 _ _ 4 _ 4 3 2 | 0 _ _ 0 _ 2 _ 0 | 4 _ _ 4 _ 4 5 6 | 7 _ 6 _ 4 _ 3 _";
  for (double start : {16.0, 48.0})
    sequence(hookLine, start, 0.5, [&](double at, double len, int degree) {
      song.place(lead(R, high.hz(degree), len * beat * 0.9, 1.0, hookVoice), at, 0.22, 0.25, 0.35);
    });
  return song.mixdown({0.8, 0.75, 0.5, 0.3, 0.75, 0.35, 0.3, 0.55});
}

// ---------------------------------------------------------------------------
// Desert: E phrygian over a drone, goblet-drum rhythm, a plucked lute line and
// a breathy flute in the second half.

inline Sound desertTrack() {
  Song song(92.0, 12, 0x44455352);
  const int R = song.rate();
  const double beat = song.beatSeconds();
  const Scale key{64, kPhrygian};
  const Scale low{40, kPhrygian};
  // Drone on E and B; a slow filter sweep twice round the loop.
  {
    std::vector<float>& dry = song.dry();
    std::vector<float>& verb = song.verbSend();
    const size_t n = song.length();
    const double drones[3] = {loopTuned(midiToHz(40), n, R), loopTuned(midiToHz(47), n, R),
                              loopTuned(midiToHz(40) * 1.004, n, R)};
    Osc osc[3];
    Svf f;
    // Two passes round the loop, writing the second: the filter then starts in
    // the state it ends in, and the tuned oscillators come back to their phase.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        if (i % 16 == 0) {
          const double sweep =
              0.5 - 0.5 * std::cos(kTwoPi * 2.0 * static_cast<double>(i) / static_cast<double>(n));
          f.set(300 + 700 * sweep, 1.5, R);
        }
        double s = 0;
        for (int k = 0; k < 3; ++k) s += osc[k].saw(drones[k] / R);
        f.tick(s / 3.0);
        if (pass == 1) {
          dry[i] += static_cast<float>(f.low * 0.16);
          verb[i] += static_cast<float>(f.low * 0.05);
        }
      }
  }
  const int roots[12] = {0, 0, 1, 0, -1, 0, 1, 0, 2, 1, 1, 0};
  for (int bar = 0; bar < 12; ++bar) {
    const double b0 = bar * 4.0;
    // Maqsum: dum tek . tek dum . tek .
    song.place(dum(R, 1.0, 95, song.seed()), b0, 0.55, 0.15);
    song.place(tek(R, 0.9, song.seed()), b0 + 0.5, 0.35, 0.2);
    song.place(tek(R, 0.8, song.seed()), b0 + 1.5, 0.35, 0.2);
    song.place(dum(R, 0.9, 95, song.seed()), b0 + 2, 0.55, 0.15);
    song.place(tek(R, 0.9, song.seed()), b0 + 3, 0.35, 0.2);
    for (double ka : {2.5, 3.5, 3.75})
      song.place(tek(R, song.rng().range(0.3, 0.5), song.seed()), b0 + ka, 0.3, 0.2);
    if (bar % 4 == 3)
      for (int s = 0; s < 4; ++s) song.place(tek(R, 0.35 + 0.12 * s, song.seed()), b0 + 3 + 0.25 * s, 0.3, 0.2);
    // Low plucked bass on one and three.
    song.place(pluck(R, low.hz(roots[bar]), 1.0, 1.6, 0.3, song.seed()), b0, 0.5, 0.2);
    song.place(pluck(R, low.hz(roots[bar]), 0.7, 1.2, 0.3, song.seed()), b0 + 2, 0.5, 0.2);
  }
  sequence(
      "0 _ _ _ 1 _ 0 _ -1 _ 0 _ _ _ . . | 2 _ 1 _ 2 _ 3 _ 4 _ _ _ 3 2 1 _ | "
      "1 _ _ _ 2 1 0 _ 1 _ _ _ 3 _ 2 _ | 0 _ _ _ _ _ _ _ -1 0 1 0 -1 _ -2 _ | "
      "-1 _ _ _ 0 _ 1 _ 2 _ 1 _ 0 _ -1 _ | 0 _ _ _ 4 _ _ _ 3 4 3 2 1 _ 0 _ | "
      "1 _ 2 _ 3 _ 5 _ 4 _ 3 _ 2 _ 1 _ | 0 _ _ _ _ _ _ _ . . . . . . . . | "
      "0 . 0 0 . 0 1 0 . . 0 . 1 . 0 . | 0 . 0 0 . 0 1 0 . . 0 . -1 . 0 . | "
      "0 . 0 0 . 0 1 0 . . 0 . 1 . 0 . | 0 . 0 0 . 0 1 0 . . 0 . 1 0 -1 .",
      0.0, 0.25, [&](double at, double len, int degree) {
        const double gain = at < 32.0 ? 0.5 : 0.3;
        song.place(pluck(R, key.hz(degree), 1.0, 0.6 + len * beat, 0.7, song.seed()), at, gain, 0.3, 0.2);
      });
  sequence("4 _ _ _ 5 _ 4 _ | 3 _ _ _ 2 _ 1 _ | 1 _ _ _ 2 _ 3 _ | 0 _ _ _ _ _ . .", 32.0, 0.5,
           [&](double at, double len, int degree) {
             song.place(flute(R, key.hz(degree, 1), len * beat * 0.95, 1.0, song.seed()), at, 0.28, 0.45, 0.3);
           });
  return song.mixdown({1.1, 0.82, 0.5, 0.4, 1.5, 0.3, 0.3, 0.0});
}

// ---------------------------------------------------------------------------
// Snow: slow and airy in D lydian, bells over a breathing pad, a music box and brushes.

inline Sound snowTrack() {
  Song song(74.0, 10, 0x534e4f57);
  const int R = song.rate();
  const double beat = song.beatSeconds();
  const Scale key{62, kLydian};
  const Scale bells{74, kLydian};
  const int chords[10] = {0, 1, 5, 4, 0, 1, 2, 4, 5, 4};
  BassVoice soft;
  soft.cutoff = 200;
  soft.envAmount = 150;
  soft.q = 0.7;
  soft.sub = 0.85;
  soft.env = Adsr{0.08, 0.8, 0.7, 0.6};
  for (int bar = 0; bar < 10; ++bar) {
    const double b0 = bar * 4.0;
    const int root = chords[bar];
    song.place(pad(R, chordHz(key, root, 4, -1), 4 * beat, 0.5, 2400, 1.0, 1.2, 0.15, song.seed()), b0, 0.3,
               0.6);
    song.place(bass(R, key.hz(root, -2), 3.6 * beat, 1.0, soft), b0, 0.4, 0.1);
    // Music box: chord tones climbing in eighths.
    const int box[8] = {0, 4, 2, 7, 4, 9, 7, 11};
    for (int s = 0; s < 8; ++s)
      song.place(bell(R, bells.hz(root + box[s], 1), 0.5 + 0.2 * (s % 2 == 0), 4.0, 1.0, 0.5), b0 + 0.5 * s,
                 0.08, 0.5, 0.35);
    song.place(brush(R, 0.8, song.seed()), b0 + 1, 0.22, 0.4);
    song.place(brush(R, 0.8, song.seed()), b0 + 3, 0.22, 0.4);
    if (bar >= 4) song.place(kick(R, 0.6, 45, 0.35), b0, 0.3, 0.1);
  }
  sequence(
      "7 _ _ _ 4 _ _ _ | 5 _ 6 _ 8 _ _ _ | 7 _ _ _ 5 _ 4 _ | 4 _ _ _ _ _ . . | "
      "2 _ 4 _ 7 _ 9 _ | 8 _ _ _ 6 _ 5 _ | 4 _ _ _ 2 _ 1 _ | 1 _ _ _ _ _ . . | "
      "5 _ 4 _ 2 _ 4 _ | 1 _ _ _ 0 _ _ _",
      0.0, 0.5, [&](double at, double, int degree) {
        song.place(bell(R, bells.hz(degree), 1.0, 3.5, 2.0, 1.4), at, 0.32, 0.55, 0.4);
      });
  return song.mixdown({1.5, 0.86, 0.35, 0.55, 0.75, 0.45, 0.35, 0.0});
}

}  // namespace rr::assetgen
