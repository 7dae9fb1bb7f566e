#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace rr {

AudioSystem* AudioSource::audio() const {
  AudioSystem* a = engine().system<AudioSystem>();
  return a && a->makeCurrent() ? a : nullptr;
}

void AudioSource::applyParameters(unsigned source, float gainScale) const {
  alSourcef(source, AL_GAIN, volume_ * gainScale);
  alSourcef(source, AL_PITCH, pitch_ > 0 ? pitch_ : 0.0001f);
  alSourcef(source, AL_REFERENCE_DISTANCE, minDistance);
  alSourcef(source, AL_MAX_DISTANCE, maxDistance > minDistance ? maxDistance : minDistance);
  alSourcef(source, AL_ROLLOFF_FACTOR, spatial ? 1.f : 0.f);
  alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
}

void AudioSource::applyPose(unsigned source) const {
  const Vector3 p = spatial ? transform().position() : Vector3::zero();
  alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
}

void AudioSource::setVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (AudioSystem* a = source_ ? audio() : nullptr) sync(*a);
}

void AudioSource::setPitch(float p) {
  // The clock of a playing clip restarts from where it is at the new pitch.
  if (playing_ && !loop && pitch_ > 0) {
    const double now = engine().time().time();
    const double played = (now - startedAt_) * pitch_;
    startedAt_ = p > 0 ? now - played / p : now;
  }
  pitch_ = p;
  if (AudioSystem* a = source_ ? audio() : nullptr) sync(*a);
}

void AudioSource::onCreated() {
  if (AudioSystem* a = audio()) source_ = a->createSource();
}

void AudioSource::onEnabled() {
  if (playOnAwake) play();
}

void AudioSource::onDisabled() { stop(); }

void AudioSource::onDestroyed() {
  AudioSystem* a = audio();
  if (!a) return;
  a->deleteSource(source_);
  for (const OneShot& s : oneShots_) a->deleteSource(s.source);
  oneShots_.clear();
  source_ = 0;
}

void AudioSource::play() {
  if (!clip || !isActiveAndEnabled()) return;  // a switched-off source stays silent
  playing_ = true;
  startedAt_ = engine().time().time();
  AudioSystem* a = source_ ? audio() : nullptr;
  if (!a) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(a->bufferFor(*clip)));
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  applyParameters(source_, 1.f);
  applyPose(source_);
  alSourcePlay(source_);
}

void AudioSource::stop() {
  playing_ = false;
  if (source_ && audio()) alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  const double played = (engine().time().time() - startedAt_) * pitch_;
  return played < clip->length();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  AudioSystem* a = audio();
  if (!a) return;
  unsigned s = 0;
  for (OneShot& o : oneShots_) {
    ALint state = 0;
    alGetSourcei(o.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      s = o.source;
      o.scale = volumeScale;
      break;
    }
  }
  if (!s) {
    s = a->createSource();
    if (!s) return;
    oneShots_.push_back({s, volumeScale});
  }
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(a->bufferFor(*oneShot)));
  alSourcei(s, AL_LOOPING, AL_FALSE);
  applyParameters(s, volumeScale);
  applyPose(s);
  alSourcePlay(s);
}

void AudioSource::sync(AudioSystem& audio) {
  (void)audio;
  if (!source_) return;
  // The game-time state is what counts; the device finishes on its own.
  if (playing_ && !isPlaying()) playing_ = false;
  applyParameters(source_, 1.f);
  applyPose(source_);
  for (const OneShot& o : oneShots_) {
    applyParameters(o.source, o.scale);
    applyPose(o.source);
  }
}

}  // namespace rr
