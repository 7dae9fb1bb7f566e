/*
 * Renders game audio into memory through a loopback device and measures the samples, so loudness,
 * pitch and mixing are checked as numbers. Gain tests first record a full-level reference and then
 * compare RMS ratios against it, while tone tests pick out one frequency from the mix. These tests
 * skip themselves when no loopback device is present; the playback-state tests need only the game
 * clock and component state. The clip tests decode bytes and files without an engine, checking
 * both the samples and the log lines for refused input. The last test runs in a child process
 * because the choice of driver holds for a whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

// Tones are generated and mixed at this one rate, so the measuring functions can turn sample
// counts into seconds with it.
constexpr int kRate = 44100;
// At 44100 Hz this is about 46 ms. The measuring functions skip this many samples themselves, so a
// buffer passed to them must be longer than this.
constexpr int kSettle = 2048;  // samples skipped while the mixer ramps gains in

// Root mean square of the settled part. A sine of amplitude A gives A / sqrt(2), so 0.5 reads as
// about 0.354. The sum is kept in double so thousands of small squares do not lose precision.
float rms(const std::vector<float>& s) {
  double sum = 0;
  for (size_t i = kSettle; i < s.size(); ++i) sum += double(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / double(s.size() - kSettle)));
}

// Amplitude of the sine at `hz` in the samples (a single-bin Fourier transform).
float toneAmplitude(const std::vector<float>& s, float hz) {
  // The phase counts from the first settled sample. Only the magnitude is used, so where the tone
  // happens to be in its cycle does not matter.
  std::complex<double> acc;
  const size_t n = s.size() - kSettle;
  for (size_t i = 0; i < n; ++i)
    acc += double(s[kSettle + i]) * std::polar(1.0, -2.0 * M_PI * hz * double(i) / kRate);
  // A real sine splits evenly between the positive and negative frequency, so one bin holds half
  // the amplitude and the factor 2 restores it.
  return static_cast<float>(2.0 * std::abs(acc) / double(n));
}

// Frequency from the rate of upward zero crossings.
float frequency(const std::vector<float>& s) {
  // Counting only upward crossings gives one per cycle. Starting at kSettle + 1 keeps s[i - 1]
  // inside the settled part.
  int crossings = 0;
  for (size_t i = kSettle + 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
  // The divisor is the number of neighbouring pairs compared. For 22050 samples that is 20001, so
  // one crossing more or less shifts the result by about 2.2 Hz.
  return static_cast<float>(crossings) * kRate / static_cast<float>(s.size() - kSettle - 1);
}

// Gives each test an engine whose mixer output is pulled by render() instead of being sent to a
// sound card.
class AudioTest : public test::EngineFixture {
 protected:
  AudioTest()
      : audio(engine().addSystem(std::make_unique<AudioSystem>(
            engine(), AudioSystem::Options{.loopback = true, .sampleRate = kRate}))) {
    // The listener volume is static and outlives the engine, so it is set before and after each
    // test. The volume test, for one, finishes with it at 0.
    AudioListener::setVolume(1);
  }
  ~AudioTest() override { AudioListener::setVolume(1); }

  // Makes a new object with a source on it but does not start it, so a test can still set spatial
  // fields, volume or pitch before play(). Looping is the default so that long renders do not run
  // off the end of the clip.
  AudioSource& source(std::shared_ptr<AudioClip> clip, Vector3 at = {}, bool loop = true) {
    GameObject& o = world().create("Speaker");
    o.transform().setPosition(at);
    auto& s = o.addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
  }

  // Refers to the system handed over to the engine, so it is valid only as long as the engine is.
  AudioSystem& audio;
  // One second holds exactly 440 cycles, so the loop joins without a jump that would disturb the
  // measurements.
  std::shared_ptr<AudioClip> tone = AudioClip::sine("a440", 440, 1.f, 0.5f, kRate);
};

TEST_F(AudioTest, ListenerVolumeAndSourceVolumeScaleWhatIsHeard) {
  if (!audio.hasDevice()) GTEST_SKIP() << "no loopback device";
  AudioSource& s = source(tone);
  s.play();
  // The reference for the ratios below, taken with both volumes at full.
  const float full = rms(audio.render(8192));
  EXPECT_NEAR(full, 0.5f / std::sqrt(2.f), 0.01f);
  struct Case {
    float listener, source, expected;
  };
  // The two volumes multiply: 0.5 and 0.5 give 0.25. Each case sets both values, so nothing
  // carries over from the case before.
  for (const Case c : {Case{0.5f, 1, 0.5f}, Case{0.25f, 1, 0.25f}, Case{1, 0.5f, 0.5f},
                       Case{0.5f, 0.5f, 0.25f}, Case{0, 1, 0}}) {
    AudioListener::setVolume(c.listener);
    s.setVolume(c.source);
    // Lets the gain reach its new value before measuring. Without it, part of the old level could
    // be counted.
    audio.render(kSettle);
    EXPECT_NEAR(rms(audio.render(8192)) / full, c.expected, 0.01f)
        << "listener " << c.listener << ", source " << c.source;
  }
}

TEST_F(AudioTest, PitchScalesTheFrequency) {
  if (!audio.hasDevice()) GTEST_SKIP() << "no loopback device";
  AudioSource& s = source(tone);
  for (float pitch : {1.f, 2.f, 0.5f, 1.5f}) {
    s.setPitch(pitch);
    s.play();
    // The tolerance of 4 Hz leaves room for one miscounted crossing, which is worth about 2.2 Hz
    // here.
    EXPECT_NEAR(frequency(audio.render(22050)), 440 * pitch, 4) << "pitch " << pitch;
  }
}

TEST_F(AudioTest, SpatialSourcesFadeLinearlyBetweenMinAndMaxDistance) {
  if (!audio.hasDevice()) GTEST_SKIP() << "no loopback device";
  // The listener stays at the origin, so a source's z is its distance.
  world().create("Ears").addComponent<AudioListener>();
  struct Case {
    float distance, expected;
  };
  // With a range of 2 to 12, the gain is (12 - distance) / 10, held between 0 and 1: at 7 it is
  // 0.5, at 9.5 it is 0.25.
  const Case cases[] = {{0.5f, 1}, {2, 1}, {7, 0.5f}, {9.5f, 0.25f}, {12, 0}, {40, 0}};
  AudioSource& near = source(tone);
  near.play();
  const float full = rms(audio.render(8192));
  // Stopped so that it does not add to the levels measured below.
  near.stop();
  for (const Case c : cases) {
    AudioSource& s = source(tone, {0, 0, c.distance});
    s.spatial = true;
    s.minDistance = 2;
    s.maxDistance = 12;
    s.play();
    EXPECT_NEAR(rms(audio.render(8192)) / full, c.expected, 0.02f) << "at " << c.distance;
    // Each case makes its own speaker, so the previous one must fall silent before the next is
    // measured.
    s.stop();
  }
  // The same source is not attenuated when it is not spatial.
  AudioSource& flat = source(tone, {0, 0, 40});
  // At 40, far beyond the fade range used above, full level shows that distance is ignored.
  flat.play();
  EXPECT_NEAR(rms(audio.render(8192)) / full, 1, 0.02f);
}

TEST_F(AudioTest, ASpatialSourceIsHeardFromWhereverAnyLinkAboveItMovedIt) {
  if (!audio.hasDevice()) GTEST_SKIP() << "no loopback device";
  world().create("Ears").addComponent<AudioListener>();
  AudioSource& near = source(tone);
  near.play();
  const float full = rms(audio.render(8192));
  near.stop();
  // Fades from 1 at 2 m to 0 at 12 m. The source sits 1 m along z under a
  // parent under a grandparent, each moved in turn (every pass renders, so
  // each change comes after the pose was last heard).
  GameObject& grand = world().create("Grand");
  GameObject& parent = world().create("Parent", &grand.transform());
  GameObject& other = world().create("Other");
  other.transform().setPosition({0, 0, 9.5f});
  AudioSource& s = source(tone);
  // The false keeps the local pose instead of the world pose. The next line then places the source
  // 1 m from its parent.
  s.transform().setParent(&parent.transform(), false);
  s.transform().setLocalPosition({0, 0, 1});
  s.spatial = true;
  s.minDistance = 2;
  s.maxDistance = 12;
  s.play();
  struct Case {
    const char* what;
    std::function<void()> change;
    float expected;
  };
  // Changes add up from row to row, so the order matters. After the grandparent turns, its
  // children point the other way: 6 - (2 - 5) = 9 m, which gives 0.3. Under the other object the
  // source keeps its local -5, so 9.5 - 5 = 4.5 m gives 0.75, and moving that object to 14 makes
  // it 9 m again.
  const Case cases[] = {
      {"grandparent moved", [&] { grand.transform().setPosition({0, 0, 6}); }, 0.5f},      // at 7 m
      {"parent moved", [&] { parent.transform().setLocalPosition({0, 0, 2}); }, 0.3f},     // 9 m
      {"nothing moved", [] {}, 0.3f},
      {"source moved", [&] { s.transform().setLocalPosition({0, 0, -5}); }, 0.9f},         // 3 m
      {"grandparent turned", [&] { grand.transform().setRotation(Quaternion::euler(0, 180, 0)); }, 0.3f},
      {"moved under another", [&] { s.transform().setParent(&other.transform(), false); }, 0.75f},
      {"no longer spatial", [&] { s.spatial = false; }, 1},
      {"spatial again", [&] { s.spatial = true; }, 0.75f},
      {"other moved", [&] { other.transform().setPosition({0, 0, 14}); }, 0.3f},
  };

  for (const Case& c : cases) {
    c.change();
    // The render lets the mixer pick up the new pose and finish its ramp before the level is
    // measured.
    audio.render(kSettle);
    EXPECT_NEAR(rms(audio.render(8192)) / full, c.expected, 0.02f) << c.what;
  }
}

TEST_F(AudioTest, APlayOnceSoundMixesOverThePlayingClipAndLeavesItPlaying) {
  if (!audio.hasDevice()) GTEST_SKIP() << "no loopback device";
  // 0.2 s is 8820 samples. Its 1000 Hz is far enough from 440 Hz for each tone to be measured on
  // its own in the mix.
  auto click = AudioClip::sine("click", 1000, 0.2f, 0.3f, kRate);
  AudioSource& s = source(tone);
  s.setVolume(0.8f);
  s.play();
  s.playOneShot(click, 0.5f);
  const std::vector<float> both = audio.render(kSettle + 4096);  // within the click's 0.2 s
  // The clip gets only the source volume, 0.5 * 0.8 = 0.4. The one-shot is also scaled by its own
  // argument, 0.3 * 0.8 * 0.5 = 0.12.
  EXPECT_NEAR(toneAmplitude(both, 440), 0.5f * 0.8f, 0.02f);
  EXPECT_NEAR(toneAmplitude(both, 1000), 0.3f * 0.8f * 0.5f, 0.02f);

  // Together with the 6144 samples already rendered this makes 14964, well past the 8820 of the
  // click.
  audio.render(kRate / 5);  // the click has ended
  const std::vector<float> after = audio.render(8192);
  EXPECT_NEAR(toneAmplitude(after, 440), 0.4f, 0.02f);
  EXPECT_LT(toneAmplitude(after, 1000), 0.005f);
  EXPECT_TRUE(s.isPlaying());

  // With the clip stopped, a one-shot is still heard at 0.3 * 0.8 = 0.24, yet isPlaying() stays
  // false because it reports on the clip alone.
  s.stop();
  s.playOneShot(click);
  EXPECT_FALSE(s.isPlaying()) << "a one-shot is not the source's clip";
  EXPECT_NEAR(toneAmplitude(audio.render(kSettle + 4096), 1000), 0.24f, 0.02f);
}

TEST_F(AudioTest, PlaybackStateFollowsGameTimeAndPitch) {
  auto half = AudioClip::sine("half", 440, 0.5f, 0.5f, kRate);
  AudioSource& s = source(half, {}, false);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  // 0.45 s falls inside the 0.5 s clip; the 0.1 s that follows passes its end.
  simulate(0.45);
  EXPECT_TRUE(s.isPlaying());
  simulate(0.1);
  EXPECT_FALSE(s.isPlaying());

  // At double pitch the clip lasts 0.25 s, so it still plays after 0.2 s and is over after 0.3 s.
  s.setPitch(2);
  s.play();
  simulate(0.2);
  EXPECT_TRUE(s.isPlaying());
  simulate(0.1);
  EXPECT_FALSE(s.isPlaying());

  s.loop = true;
  s.play();
  // The pitch is still 2, so this covers twelve lengths of the clip.
  simulate(3);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndASwitchedOffSourceIsSilent) {
  GameObject& o = world().create("Music");
  // The object is switched off before the source is added, so the clip and playOnAwake can be set
  // before the source is first enabled.
  o.setActive(false);
  auto& s = o.addComponent<AudioSource>();
  s.clip = tone;
  s.loop = true;
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  o.setActive(true);
  EXPECT_TRUE(s.isPlaying());
  // Disabling ends playback, and a later play() is ignored while the source is off.
  s.setEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  EXPECT_FALSE(s.isPlaying()) << "a switched-off source does not play";
}

TEST(AudioClipTest, WavFilesOfEachSampleFormatLoadAndBadOnesAreRefusedWithALogLine) {
  Log log;
  // Builds a WAV file in memory: a 44-byte header followed by the sample data. The byte rate and
  // block size are worked out from the format, so each case varies only what it tests.
  auto wav = [](int format, int bits, int channels, std::vector<uint8_t> data) {
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, so the lowest byte goes first whatever the machine's own
    // order.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    put32(uint32_t(36 + data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(uint32_t(format));
    put16(uint32_t(channels));
    put32(22050);
    put32(uint32_t(22050 * channels * bits / 8));
    put16(uint32_t(channels * bits / 8));
    put16(uint32_t(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int channels;
    std::vector<int16_t> samples;
  };
  // All formats become signed 16-bit. 8-bit samples are unsigned around 128, so 255 becomes 127 <<
  // 8 and 0 becomes -32768. The 24-bit value 0x2000FF loses its lowest byte and leaves 0x2000.
  const Case cases[] = {
      {"8-bit", wav(1, 8, 1, {128, 255, 0}), 1, {0, 127 << 8, -32768}},
      {"16-bit stereo", wav(1, 16, 2, {0x00, 0x40, 0x00, 0xC0}), 2, {16384, -16384}},
      {"24-bit", wav(1, 24, 1, {0xFF, 0x00, 0x20}), 1, {0x2000}},
      {"float", wav(3, 32, 1, {0x00, 0x00, 0x00, 0x3F}), 1, {16384}},  // 0.5f
  };
  for (const Case& c : cases) {
    auto clip = AudioClip::fromWavBytes(c.what, c.bytes, log);
    ASSERT_TRUE(clip) << c.what;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.samples) << c.what;
  }
  // Good files leave no log line, so the entries counted below come from the refused ones alone.
  EXPECT_TRUE(log.history().empty());

  EXPECT_FALSE(AudioClip::fromWavBytes("junk.wav", {'R', 'I', 'F', 'F'}, log));
  EXPECT_FALSE(AudioClip::fromWavBytes("adpcm.wav", wav(2, 4, 1, {0}), log));
  EXPECT_FALSE(AudioClip::loadWav("/nonexistent/x.wav", log));
  // An assertion, not an expectation, because the lines below index into the history.
  ASSERT_EQ(log.history().size(), 3u);
  EXPECT_EQ(log.history()[0].text, "Audio: cannot read junk.wav: not a RIFF/WAVE file");
  EXPECT_EQ(log.history()[1].text, "Audio: cannot read adpcm.wav: unsupported sample format 2/4 bits");
  EXPECT_EQ(log.history()[2].text, "Audio: cannot read /nonexistent/x.wav: file not found");
}

// The fixture: a quarter second at 22050 Hz, 440 Hz on the left, 880 Hz at half
// the level on the right. A compressed file is found where its .wav is missing.
TEST(AudioClipTest, OggVorbisBesideAMissingWavDecodesWithItsChannelsAndJunkIsRefused) {
  Log log;
  // The process id keeps test runs that overlap from sharing a folder.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("rr-ogg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                       "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(RR_SOURCE_DIR) / "tests/fixtures/audio/tone_stereo.ogg",
                             folder / "tone.ogg");
  // Only the .ogg was copied, so asking for the .wav has to fall back to it.
  auto clip = AudioClip::loadWav((folder / "tone.wav").string(), log);
  // Removed before the assertion so that a failed load leaves nothing behind.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(clip) << (log.history().empty() ? "" : log.history()[0].text);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
  // Counts sign changes in both directions, two per cycle: 440 Hz over 0.25 s gives 220. Samples
  // are interleaved, so frame i of a channel is at 2 * i + channel.
  auto crossings = [&](int channel) {
    int n = 0;
    for (int i = 1; i < clip->frames(); ++i)
      n += (clip->samples()[2 * (i - 1) + channel] < 0) != (clip->samples()[2 * i + channel] < 0);
    return n;
  };
  auto peak = [&](int channel) {
    int p = 0;
    for (int i = 0; i < clip->frames(); ++i) p = std::max(p, std::abs(int(clip->samples()[2 * i + channel])));
    return p;
  };
  EXPECT_NEAR(crossings(0), 220, 10);
  EXPECT_NEAR(crossings(1), 440, 20);
  // Vorbis is lossy, so the peaks are compared with a wide margin; the ranges still tell left from
  // right if the channels were swapped.
  EXPECT_NEAR(peak(0), 12000, 1500);
  EXPECT_NEAR(peak(1), 6000, 1000);
  EXPECT_TRUE(log.history().empty());

  // Starts with the right Ogg marker but has no valid stream behind it, so checking the marker
  // alone would not be enough.
  EXPECT_FALSE(AudioClip::fromOggBytes("junk.ogg", {'O', 'g', 'g', 'S', 0, 1, 2}, log));
  EXPECT_FALSE(AudioClip::fromOggBytes("empty.ogg", {}, log));
  ASSERT_EQ(log.history().size(), 2u);
  EXPECT_EQ(log.history()[0].text, "Audio: cannot read junk.ogg: not an Ogg Vorbis file");
}

// Runs in a fresh process: the sound library reads its driver list once.
TEST(AudioNoDeviceDeathTest, WithoutADeviceTheGameIsSilentWithOneInfoLineAndSourcesKeepTheirState) {
  // This style runs the test binary again for the child instead of continuing from a fork of the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child are not reported by the parent, so the checks are folded
  // into the exit code, 0 meaning all held. _Exit leaves at once without running destructors.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        Log log;
        MemoryPreferences prefs;
        OsServices os(std::filesystem::temp_directory_path() / "rr-test-unused", log);
        {
          Engine engine(log, prefs, os);
          auto& audio = engine.addSystem(std::make_unique<AudioSystem>(engine));
          GameObject& o = engine.world().create("Speaker");
          auto& s = o.addComponent<AudioSource>();
          s.clip = AudioClip::sine("t", 440, 1);
          s.play();
          s.playOneShot(s.clip);
          engine.frame(1.0 / 60);
          const bool ok = !audio.hasDevice() && s.isPlaying() && log.history().size() == 1 &&
                          log.history()[0].text == AudioSystem::kNoDeviceLine &&
                          log.history()[0].level == LogLevel::kInfo;
          std::_Exit(ok ? 0 : 1);
        }
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rr
