/*
 * Owns the OpenAL device and context, either the real output or a loopback device whose sound is
 * fetched as samples. It hands out sources, uploads clips to buffers on first use, and on each
 * draw passes the listener and the audio sources on to the device. Without a context it still
 * works as an object: makeCurrent returns false, buffers and sources come back as 0, and sync does
 * nothing. Methods that touch the device therefore begin with makeCurrent or a test of the
 * context.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace rr {

namespace {
// Starts at 1 because a clip's alBufferOwner of 0 means that no system has made a buffer for it.
std::atomic<uint64_t> gNextSerial{1};

// While the output device opens, the sound libraries print their own
// complaints straight to stderr when there is no device (some ten lines);
// our single log line says it instead. Setting ALSOFT_LOGLEVEL keeps them.
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Flushed first so that text already waiting still reaches the real stderr. The redirection
    // covers the whole process, so what other threads write meanwhile is lost too.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // If a step fails, stderr is put back and the device opens with its messages showing.
    if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) restore();
    if (null >= 0) close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void restore() {
    // -1 means nothing to undo, which makes a second call harmless after an early restore.
    if (saved_ < 0) return;
    // What was buffered during the silence must go to /dev/null before the descriptor is switched
    // back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

// The game's axes are left-handed (z forward); OpenAL's are right-handed.
void toAl(Vector3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}
}  // namespace

AudioSystem::AudioSystem(Engine& engine, Options options)
    : engine_(engine), options_(options), serial_(gNextSerial++) {
  if (options_.loopback) {
    // The loopback calls are an extension and are looked up by name. If either is missing no
    // device is opened, and the constructor ends in the branch for no context.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (open && renderSamples_) device_ = open(nullptr);
    if (device_) {
      // One channel of floats, so render needs one float per frame. The limiter and HRTF are off
      // so that they do not alter the samples.
      const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                              ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, options_.sampleRate,
                              ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                              ALC_HRTF_SOFT, ALC_FALSE,
                              0};
      context_ = alcCreateContext(device_, attrs);
    }
  } else {
    // Lives until the end of this block, so stderr is back before the log line below is written.
    const QuietStderr quiet;
    device_ = alcOpenDevice(nullptr);
    if (device_) context_ = alcCreateContext(device_, nullptr);
  }
  if (!context_) {
    if (device_) alcCloseDevice(device_);
    device_ = nullptr;
    engine_.log().info(kNoDeviceLine);
    return;
  }
  makeCurrent();
  // With the rolloff of 1 that spatial sources send, gain falls in a straight line: for distances
  // 1 and 500, a source 250.5 away is heard at half.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  alDopplerFactor(0.f);
}

AudioSystem::~AudioSystem() {
  if (!context_) return;
  makeCurrent();
  // Buffers go while the context is still current. The context must then be released before it is
  // destroyed, and the device is closed last.
  if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

bool AudioSystem::makeCurrent() {
  if (!context_) return false;
  // The current context is shared by the process and another system may have set its own, so it is
  // checked on each call.
  if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  return true;
}

unsigned AudioSystem::bufferFor(const AudioClip& clip) {
  if (!makeCurrent() || clip.frames() == 0) return 0;
  // Compared by serial, so a clip that outlives one system is uploaded again for the next instead
  // of using a buffer that went with the old one.
  if (clip.alBufferOwner == serial_) return clip.alBuffer;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
               clip.samples().data(), static_cast<ALsizei>(clip.samples().size() * sizeof(int16_t)),
               clip.sampleRate());
  clip.alBuffer = buffer;
  clip.alBufferOwner = serial_;
  // Noted for the destructor, which frees it; until then the buffer stays, even if the clip is
  // gone.
  buffers_.push_back(buffer);
  return buffer;
}

unsigned AudioSystem::createSource() {
  if (!makeCurrent()) return 0;
  ALuint source = 0;
  alGenSources(1, &source);
  // Devices can run out of sources. 0 is never a source's name, so callers read it as none.
  return alGetError() == AL_NO_ERROR ? source : 0;
}

void AudioSystem::deleteSource(unsigned source) {
  if (!source || !makeCurrent()) return;
  alSourceStop(source);
  alDeleteSources(1, &source);
}

void AudioSystem::draw() { sync(); }

void AudioSystem::sync() {
  if (!makeCurrent()) return;
  alListenerf(AL_GAIN, AudioListener::volume());
  ALfloat pos[3] = {0, 0, 0};
  // The first three numbers point forward and the last three up; -1 is the game's +z in OpenAL's
  // axes.
  ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
  if (auto* listener = engine_.world().findComponent<AudioListener>()) {
    const Transform& t = listener->transform();
    toAl(t.position(), pos);
    toAl(t.forward(), orientation);
    toAl(t.up(), orientation + 3);
  }
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
  // Works on a copy, so the walk does not depend on the world's list staying as it is. Swapping
  // the member out and back reuses its memory between frames, and a nested call would find an
  // empty vector, not the one being walked.
  std::vector<AudioSource*> sources;
  sources.swap(syncing_);
  const std::vector<AudioSource*>& all = engine_.world().componentsOf<AudioSource>();
  sources.assign(all.begin(), all.end());
  for (AudioSource* s : sources)
    if (s) s->sync(*this);
  sources.swap(syncing_);
}

std::vector<float> AudioSystem::render(int frames) {
  if (!renderSamples_ || !context_ || frames <= 0) return {};
  // Brings positions and volumes up to date first, so the samples match the scene as it is now. At
  // a rate of 48000, 480 frames are 10 milliseconds.
  sync();
  std::vector<float> out(static_cast<size_t>(frames));
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out.data(), frames);
  return out;
}

}  // namespace rr
