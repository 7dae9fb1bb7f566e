#pragma once
// A sound: 16-bit PCM samples, mono or interleaved stereo. Clips are shared
// (sources hold them by shared_ptr) and immutable once made. Only mono clips
// are placed in 3D; stereo clips always play unattenuated.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rr {

class Log;

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // Reads a RIFF/WAVE file of 8-, 16- or 24-bit integer or 32-bit float PCM, one or two
  // channels. A missing "X.wav" with an "X.ogg" beside it reads that (where the
  // build ships its music compressed). On failure logs an error naming the file
  // and returns nullptr.
  static std::shared_ptr<AudioClip> loadWav(const std::string& path, Log& log);
  // The same from bytes already in memory; `name` is used in messages.
  static std::shared_ptr<AudioClip> fromWavBytes(const std::string& name,
                                                 const std::vector<uint8_t>& bytes, Log& log);
  // An Ogg Vorbis stream of one or two channels, decoded whole (OggVorbis.cpp).
  static std::shared_ptr<AudioClip> fromOggBytes(const std::string& name,
                                                 const std::vector<uint8_t>& bytes, Log& log);
  // From float samples in [-1, 1] (clamped).
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                const std::vector<float>& samples);
  // A mono sine tone, for tests and tone signals.
  static std::shared_ptr<AudioClip> sine(std::string name, float frequency, float seconds,
                                         float amplitude = 0.5f, int sampleRate = 44100);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int frames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
  // Seconds at pitch 1.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames()) / sampleRate_ : 0.f; }
  const std::vector<int16_t>& samples() const { return samples_; }

  // The audio system's buffer for this clip (and which system made it).
  mutable unsigned alBuffer = 0;
  mutable uint64_t alBufferOwner = 0;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<int16_t> samples_;
};

}  // namespace rr
