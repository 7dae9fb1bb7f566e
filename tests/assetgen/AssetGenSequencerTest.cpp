/*
 * Checks the path from written music to a looping sound: scale degrees become MIDI notes, a text
 * line becomes timed notes, and a Song is mixed down so that its end runs on into its start. The
 * first two compare exact values. The last renders audio and compares levels and steps around the
 * seam.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "AssetGenSupport.h"

namespace rr::assetgen {
namespace {

using testing::rms;

TEST(AssetGenSequencer, ScaleDegreesWalkOctavesBothWays) {
  const Scale c{60, kMajor};
  // Negative degrees need the octave rounded down: -8 is two octaves down plus step 6, so 60 - 24
  // + 11 = 47.
  const std::pair<int, int> cases[] = {{0, 60}, {2, 64}, {6, 71}, {7, 72}, {9, 76}, {-1, 59}, {-7, 48}, {-8, 47}};
  for (auto [degree, midi] : cases) EXPECT_EQ(c.note(degree), midi) << degree;
}

TEST(AssetGenSequencer, LinesReadNotesHoldsRestsAndBarLines) {
  std::vector<std::tuple<double, double, int>> notes;
  // Each token but the bar line takes one step of 0.5. The 0 and its hold fill 8.0 to 9.0, the
  // rest moves on to 9.5, and 4 with two holds lasts 1.5 from 10.0.
  sequence("0 _ . -3 | 4 _ _ 12", 8.0, 0.5,
           [&](double at, double len, int degree) { notes.emplace_back(at, len, degree); });
  // Multiples of 0.5 are exact in binary, so the doubles can be compared for equality.
  const std::vector<std::tuple<double, double, int>> want = {
      {8.0, 1.0, 0}, {9.5, 0.5, -3}, {10.0, 1.5, 4}, {11.5, 0.5, 12}};
  EXPECT_EQ(notes, want);
}

// A note that rings past the end of the loop carries on at its start, and so
// does the reverb of a note that ended before the seam.
TEST(AssetGenSequencer, NotesAndReverbWrapRoundTheLoop) {
  const Song::Finish reverbOnly{1.0, 0.85, 0.3, 1.0, 0.5, 0.0, 0.0, 0.0};
  {
    Song song(120.0, 2, 1);  // 4 s
    LeadVoice held;
    held.env = Adsr{0.01, 0.2, 0.8, 0.2};
    song.place(lead(song.rate(), 220, 1.0, 1.0, held), 7.5, 0.5);  // from 3.75 s to past 4.75 s
    const Sound s = song.mixdown(reverbOnly);
    const auto& x = s.samples;
    const size_t n = x.size(), tenth = static_cast<size_t>(s.rate / 10);
    ASSERT_EQ(n, static_cast<size_t>(4 * s.rate));
    const double jump = std::abs(static_cast<double>(x[0]) - x[n - 1]);
    double local = 0;
    for (size_t k = 1; k <= 16; ++k) local = std::max(local, std::abs(static_cast<double>(x[n - k]) - x[n - k - 1]));
    EXPECT_LE(jump, 2.0 * local + 1e-3);
    // The note sounds through the last tenth of a second; cut off at the loop's end, it would
    // leave the first tenth far quieter.
    EXPECT_GT(rms(x, 0, tenth), 0.5 * rms(x, n - tenth, tenth));
  }
  {
    Song song(120.0, 2, 1);
    LeadVoice blip;
    blip.env = Adsr{0.002, 0.02, 0.5, 0.01};
    // Beat 7 is 3.5 s and the blip lasts about 0.05 s, so it is over well before the seam at 4 s
    // and what is heard at the start is its reverb.
    song.place(lead(song.rate(), 660, 0.05, 1.0, blip), 7.0, 0.02, 50.0);  // mostly reverb
    const Sound s = song.mixdown(reverbOnly);
    const auto& x = s.samples;
    const size_t n = x.size(), tenth = static_cast<size_t>(s.rate / 10);
    EXPECT_GT(rms(x, 0, tenth), 0.2 * rms(x, n - tenth, tenth));
  }
}

}  // namespace
}  // namespace rr::assetgen
