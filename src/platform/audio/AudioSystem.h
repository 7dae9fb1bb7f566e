#pragma once
// Sound output through OpenAL Soft: one device and context per engine, the
// linear distance model (clamped), no Doppler. Sources and the listener are
// brought up to date with their transforms in the draw step of every frame.
//
// Without an output device (no sound card, or no driver allowed) the game
// runs silent: one info line is logged and every source still keeps its
// state, so isPlaying() reads the same with and without sound.
//
// The loopback device renders on request instead of to a sound card (mono,
// 32-bit float), so tests can measure exactly what would be heard.

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace rr {

class AudioClip;
class AudioSource;

class AudioSystem final : public EngineSystem {
 public:
  struct Options {
    bool loopback = false;
    int sampleRate = 44100;
  };
  static constexpr const char* kNoDeviceLine = "Audio: no output device; the game runs without sound";

  explicit AudioSystem(Engine& engine) : AudioSystem(engine, Options{}) {}
  AudioSystem(Engine& engine, Options options);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  bool hasDevice() const { return context_ != nullptr; }
  int sampleRate() const { return options_.sampleRate; }

  void draw() override;
  // Applies the listener, every source's pose and the global volume now.
  void sync();

  // Loopback only: brings everything up to date, then mixes `frames` samples.
  // Empty without a loopback device.
  std::vector<float> render(int frames);

  // For the audio components. All return 0 without a device.
  unsigned bufferFor(const AudioClip& clip);
  unsigned createSource();
  void deleteSource(unsigned source);
  // Makes this system's context the current one (one process, possibly several engines in tests).
  bool makeCurrent();

 private:
  Engine& engine_;
  Options options_;
  ALCdevice_struct* device_ = nullptr;
  ALCcontext_struct* context_ = nullptr;
  uint64_t serial_;
  std::vector<unsigned> buffers_;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  std::vector<AudioSource*> syncing_;  // sync()'s copy of the sources, kept for its memory
};

}  // namespace rr
