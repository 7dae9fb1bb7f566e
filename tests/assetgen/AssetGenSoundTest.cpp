/*
 * Checks the WAV encoder on a handful of known samples, then holds the built sound files to what
 * the game needs of them. The parameterised tests run over the whole catalogue; the tests after
 * them measure length, pitch, energy and likeness between sounds. Apart from the two header tests,
 * samples come through generatedSound, which decodes a built file once and keeps it for later
 * tests. FreshRunMatchesTheBuiltFiles links those files to what the generator code makes in this
 * process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "../../tools/assetgen/Wav.h"
#include "AssetGenSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace rr::assetgen {
namespace {

using testing::circularCorrelation;
using testing::generatedSound;
using testing::rms;
using testing::tonePower;

// Little-endian read of four bytes: 0x22 0x56 0 0 gives 0x5622, or 22050. The top byte is widened
// to unsigned first, because shifting a promoted int by 24 could run into its sign bit. There is
// no bounds check, so the tests assert the size beforehand.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// The step across the loop point against the steps just either side of it: a
// seam stands out as a jump far bigger than its neighbours.
void expectSeamless(const Sound& s) {
  const auto& x = s.samples;
  const size_t n = x.size();
  // The loop below reaches back to x[n - 17], so a short sound would wrap the unsigned index. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GT(n, 64u);
  const double jump = std::abs(static_cast<double>(x[0]) - x[n - 1]);
  double local = 0;
  for (size_t k = 1; k <= 16; ++k) {
    local = std::max(local, std::abs(static_cast<double>(x[k]) - x[k - 1]));
    local = std::max(local, std::abs(static_cast<double>(x[n - k]) - x[n - k - 1]));
  }
  // The small constant keeps a nearly flat seam from failing on rounding: with a largest
  // neighbouring step of 0.02, a jump of up to 0.041 passes.
  EXPECT_LE(jump, 2.0 * local + 1e-3) << "loop seam jumps by " << jump;
}

TEST(AssetGenWav, HeaderAndSamplesAreMono16BitPcm) {
  const Sound s{22050, {0.f, 0.5f, -1.f, 1.5f, -0.25f}, false};
  const std::vector<uint8_t> b = encodeWav(s);
  // A 44-byte header, then five samples of two bytes.
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // The RIFF size leaves out the tag and the size field itself, hence the 8.
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(le32(b, 16), 16u);
  EXPECT_EQ(le16(b, 20), 1);  // PCM
  EXPECT_EQ(le16(b, 22), 1);  // mono
  EXPECT_EQ(le32(b, 24), 22050u);
  // Bytes per second: 22050 frames of one 2-byte sample.
  EXPECT_EQ(le32(b, 28), 44100u);
  EXPECT_EQ(le16(b, 32), 2);
  EXPECT_EQ(le16(b, 34), 16);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(le32(b, 40), 10u);
  // Samples scale by 32767 and round to nearest: 0.5 gives 16383.5, stored as 16384, and -0.25
  // gives -8191.75, stored as -8192. Full negative is therefore -32767, not -32768.
  const int16_t expected[5] = {0, 16384, -32767, 32767, -8192};  // 1.5 clamps to full scale
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 2 * i)), expected[i]) << i;
}

// ---- every sound ----

class AssetGenSound : public ::testing::TestWithParam<SoundAsset> {};

TEST_P(AssetGenSound, FileIsMonoPcmTheGameLoads) {
  const std::vector<uint8_t> b =
      testing::readFile(testing::generatedPath(GetParam().folder, GetParam().name + ".wav"));
  // readFile gives an empty vector for a file it can't open, so a missing sound stops here, before
  // the header reads.
  ASSERT_GE(b.size(), 44u) << "run the build: the generator writes " << GetParam().name;
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(le16(b, 20), 1);
  EXPECT_EQ(le16(b, 22), 1);
  EXPECT_EQ(le16(b, 34), 16);
  const uint32_t rate = le32(b, 24);
  EXPECT_TRUE(rate == 22050 || rate == 44100) << rate;
  EXPECT_EQ(le32(b, 28), rate * 2);
  EXPECT_EQ(le32(b, 40), b.size() - 44);

  Log log;
  // The game's own loader must agree with the header fields read by hand above.
  const auto clip = AudioClip::fromWavBytes(GetParam().name, b, log);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(static_cast<uint32_t>(clip->sampleRate()), rate);
  EXPECT_EQ(static_cast<size_t>(clip->frames()), (b.size() - 44) / 2);
}

TEST_P(AssetGenSound, IsLoudWithoutClipping) {
  const Sound& s = generatedSound(GetParam().name);
  ASSERT_FALSE(s.samples.empty());
  float peak = 0;
  for (float v : s.samples) peak = std::max(peak, std::abs(v));
  // Decoding divides by 32767, so a sample clamped at positive full scale comes back as exactly
  // 1.0. Staying below that shows nothing hit the limit.
  EXPECT_LT(peak, 1.0f) << "samples reach full scale: clipped";
  EXPECT_GE(peak, 0.5f);
}

TEST_P(AssetGenSound, LoopsJoinAndOneShotsStartAndEndInSilence) {
  const Sound& s = generatedSound(GetParam().name);
  ASSERT_FALSE(s.samples.empty());
  // The flag comes from the catalogue entry, as the decoder doesn't take it from the WAV.
  if (s.loops) {
    expectSeamless(s);
    // No fade hiding the seam: both ends play at the track's own level.
    const size_t edge = static_cast<size_t>(0.1 * s.rate);
    const double whole = rms(s.samples, 0, s.samples.size());
    EXPECT_GT(rms(s.samples, 0, edge), 0.25 * whole);
    EXPECT_GT(rms(s.samples, s.samples.size() - edge, edge), 0.25 * whole);
  } else {
    EXPECT_LT(std::abs(s.samples.front()), 0.01f);
    // The last 10 ms, 220 samples at 22050. An RMS of 0.003 is about 98 steps of 16-bit PCM.
    const size_t tail = static_cast<size_t>(0.01 * s.rate);
    EXPECT_LT(rms(s.samples, s.samples.size() - tail, tail), 0.003);
  }
}

INSTANTIATE_TEST_SUITE_P(All, AssetGenSound, ::testing::ValuesIn(soundAssets()),
                         [](const ::testing::TestParamInfo<SoundAsset>& param) { return param.param.name; });

// A fresh run in this process matches the build's run sample for sample (to
// one step of rounding: the tool is compiled with different optimisation).
// Music renders slowly in an unoptimised test build, so one track stands in
// for the shared sequencer.
TEST(AssetGenSounds, FreshRunMatchesTheBuiltFiles) {
  for (const SoundAsset& asset : soundAssets()) {
    if (asset.folder == "music" && asset.name != "desert") continue;
    SCOPED_TRACE(asset.name);
    const Sound again = asset.make();
    const Sound& built = generatedSound(asset.name);
    EXPECT_EQ(again.loops, asset.loops);
    EXPECT_EQ(again.rate, built.rate);
    // Must stop the test on a mismatch, since the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(again.samples.size(), built.samples.size());
    // Largest difference in 16-bit steps. Multiplying the built sample by 32767 and rounding
    // undoes the decoder's division and gives back the stored integer.
    int worst = 0;
    for (size_t i = 0; i < again.samples.size(); ++i)
      worst = std::max(worst, std::abs(toPcm16(again.samples[i]) -
                                       static_cast<int>(std::lround(built.samples[i] * 32767.f))));
    EXPECT_LE(worst, 1);
  }
}

// ---- what each kind of sound must be ----

TEST(AssetGenMusic, TracksAreLoopsOfTwentyToFortySecondsAndDifferent) {
  // Pointers into generatedSound's cache stay valid while later calls add to it, because std::map
  // doesn't move its elements.
  std::vector<const Sound*> tracks;
  for (const SoundAsset& a : soundAssets())
    if (a.folder == "music") tracks.push_back(&generatedSound(a.name));
  ASSERT_EQ(tracks.size(), 5u);
  for (const Sound* t : tracks) {
    EXPECT_EQ(t->rate, 22050);
    EXPECT_TRUE(t->loops);
    EXPECT_GE(t->seconds(), 20.0);
    EXPECT_LE(t->seconds(), 40.0);
  }
  // Unrelated pieces barely correlate; a track wired twice correlates fully.
  for (size_t i = 0; i < tracks.size(); ++i)
    for (size_t j = i + 1; j < tracks.size(); ++j) {
      // Tracks may differ in length, so only the span both have is compared.
      const size_t n = std::min(tracks[i]->samples.size(), tracks[j]->samples.size());
      double xy = 0, xx = 0, yy = 0;
      for (size_t k = 0; k < n; ++k) {
        xy += static_cast<double>(tracks[i]->samples[k]) * tracks[j]->samples[k];
        xx += static_cast<double>(tracks[i]->samples[k]) * tracks[i]->samples[k];
        yy += static_cast<double>(tracks[j]->samples[k]) * tracks[j]->samples[k];
      }
      // The normalised value runs from -1 to 1, and the same track twice gives 1. Taking the
      // absolute value also catches an inverted copy.
      EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.3) << i << " vs " << j;
    }
}

// The city track's kick lands on every beat at 128 per minute: in the low band,
// each beat's first 50 ms carries more energy than the 50 ms before it.
TEST(AssetGenMusic, CityHasAKickOnEveryBeat) {
  const Sound& city = generatedSound("city");
  std::vector<float> low(city.samples.size());
  OnePole lp;
  lp.set(120, city.rate);
  // The filter keeps its state between passes. The first pass leaves it as it stands at the loop's
  // end, and the second overwrites low with values that have no start-up transient.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < low.size(); ++i) low[i] = static_cast<float>(lp.lowpass(city.samples[i]));
  // Kept as a fraction, about 10335.94 samples at 22050, so that cutting each position to a whole
  // index doesn't add up to a drift over the track.
  const double beat = 60.0 / 128.0 * city.rate;
  const size_t win = static_cast<size_t>(0.05 * city.rate);
  int beats = 0, hits = 0;
  // Starting at the second beat leaves room for the window before it, and stopping a beat early
  // leaves room for the one after.
  for (double at = beat; at + beat < static_cast<double>(low.size()); at += beat, ++beats) {
    const size_t b = static_cast<size_t>(at);
    // A ratio of 1.5 in RMS is 2.25 in energy.
    if (rms(low, b, win) > 1.5 * rms(low, b - win, win)) ++hits;
  }
  // Without a minimum, a very short track with no beats counted would pass the equality below.
  EXPECT_GT(beats, 50);
  EXPECT_EQ(hits, beats);
}

TEST(AssetGenEffects, DurationsSuitTheirUse) {
  const struct {
    const char* name;
    double minSeconds, maxSeconds;
  } cases[] = {
      {"click", 0.02, 0.15},      {"coin", 0.15, 0.8},       {"checkpoint", 0.3, 1.5},
      {"finish", 1.0, 4.0},       {"crash_bones", 0.3, 1.5}, {"crash_hit", 0.4, 2.0},
      {"crowd", 2.0, 6.0},        {"jump", 0.3, 1.2},        {"splash", 0.6, 2.5},
      {"tree", 0.5, 2.5},         {"drop", 0.3, 1.5},        {"explosion", 1.5, 5.0},
      {"motor", 0.5, 3.0},        {"boat", 0.5, 4.0},
  };
  for (const auto& c : cases) {
    const Sound& s = generatedSound(c.name);
    EXPECT_GE(s.seconds(), c.minSeconds) << c.name;
    EXPECT_LE(s.seconds(), c.maxSeconds) << c.name;
    // Of the sounds listed here, only the two engines may loop.
    EXPECT_EQ(s.loops, std::string(c.name) == "motor" || std::string(c.name) == "boat") << c.name;
  }
}

// The engines need a clear, steady firing pitch (so pitch shifting reads as
// revs) with plenty of harmonics over it (so it buzzes like an engine).
TEST(AssetGenEffects, EnginesHaveAClearHarmonicRichFundamental) {
  const struct {
    const char* name;
    double minHz, maxHz;
  } cases[] = {{"motor", 70, 130}, {"boat", 35, 75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound& s = generatedSound(c.name);
    // The period is the shortest lag that correlates nearly as well as the
    // best one (whole multiples of it correlate too).
    const size_t from = static_cast<size_t>(s.rate / 400), to = static_cast<size_t>(s.rate / 25);
    std::vector<double> corr(to + 1, 0.0);
    double bestCorr = -1;
    for (size_t lag = from; lag <= to; ++lag) bestCorr = std::max(bestCorr, corr[lag] = circularCorrelation(s.samples, lag));
    // Walks up from the shortest lag to the first local peak within 90% of the best. For a 100 Hz
    // tone at 22050 that is near lag 220, although 441 correlates as well; taking the overall best
    // could halve the pitch.
    size_t best = from;
    while (best < to && !(corr[best] >= 0.9 * bestCorr && corr[best] >= corr[best + 1])) ++best;
    const double f0 = static_cast<double>(s.rate) / static_cast<double>(best);
    EXPECT_GT(bestCorr, 0.8);
    EXPECT_GE(f0, c.minHz);
    EXPECT_LE(f0, c.maxHz);
    const size_t n = s.samples.size();
    const double fundamental = tonePower(s.samples, s.rate, f0, 0, n);
    double overtones = 0;
    // Harmonics 2 to 10 together must carry more than half the fundamental's power.
    for (int k = 2; k <= 10; ++k) overtones += tonePower(s.samples, s.rate, k * f0, 0, n);
    EXPECT_GT(overtones, 0.5 * fundamental);
  }
}

TEST(AssetGenEffects, CoinAndCheckpointChimesAreDifferentPitches) {
  // Scans upwards in 1% steps, about 0.17 of a semitone, and keeps the strongest frequency. A
  // silent or missing sound returns 0 and fails the 800 Hz checks.
  auto dominant = [](const Sound& s) {
    double bestHz = 0, bestPower = 0;
    for (double hz = 300; hz < 5000; hz *= 1.01) {
      const double p = tonePower(s.samples, s.rate, hz, 0, s.samples.size());
      if (p > bestPower) {
        bestPower = p;
        bestHz = hz;
      }
    }
    return bestHz;
  };
  const double coin = dominant(generatedSound("coin"));
  const double checkpoint = dominant(generatedSound("checkpoint"));
  EXPECT_GT(coin, 800);
  EXPECT_GT(checkpoint, 800);
  // Twelve times the log2 of the ratio is the distance in semitones, in either direction: 1200
  // against 1000 Hz would be about 3.2.
  EXPECT_GT(std::abs(std::log2(coin / checkpoint)) * 12.0, 2.0) << coin << " vs " << checkpoint;
}

TEST(AssetGenEffects, NoTwoSoundsAreTheSame) {
  std::set<std::vector<float>> seen;
  // insert reports false when an identical sample vector is already in the set. Missing files
  // decode to empty vectors, so a second missing one fails here too.
  for (const SoundAsset& a : soundAssets()) EXPECT_TRUE(seen.insert(generatedSound(a.name).samples).second) << a.name;
}

}  // namespace
}  // namespace rr::assetgen
