/*
 * Plays a component's main clip through one device source made in onCreated, and one-shots through
 * a pool of further sources that grows on demand. Whether the main clip is playing is worked out
 * from the game clock, so it holds without a sound device too. Settings reach a device source
 * through applyParameters and then applyPose, in that order, both when a sound starts and at each
 * sync. The two share an Applied record per device source and leave out values it already holds.
 */
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace rr {

// A non-null result also means that the system's context is current, so callers can make AL calls
// straight away.
AudioSystem* AudioSource::audio() const {
  AudioSystem* a = engine().system<AudioSystem>();
  return a && a->makeCurrent() ? a : nullptr;
}

// While last.valid is false everything is sent, whatever the record holds. This method leaves the
// flag alone and applyPose sets it; with the calls swapped, old values in the record would pass
// for sent ones.
void AudioSource::applyParameters(unsigned source, float gainScale, Applied& last) const {
  const auto send = [&](ALenum param, float& held, float value) {
    if (last.valid && held == value) return;
    held = value;
    alSourcef(source, param, value);
  };
  send(AL_GAIN, last.gain, volume_ * gainScale);
  // OpenAL takes only pitches above zero, so zero or less is sent as a crawl.
  send(AL_PITCH, last.pitch, pitch_ > 0 ? pitch_ : 0.0001f);
  send(AL_REFERENCE_DISTANCE, last.reference, minDistance);
  // Kept from falling below the near distance: a minimum of 10 with a maximum of 5 sends 10.
  send(AL_MAX_DISTANCE, last.maxDistance, maxDistance > minDistance ? maxDistance : minDistance);
  // Without rolloff, distance has no effect on a 2D source; being relative, its zero position is
  // the listener's own place.
  send(AL_ROLLOFF_FACTOR, last.rolloff, spatial ? 1.f : 0.f);
  if (!last.valid || last.relative != !spatial) {
    last.relative = !spatial;
    alSourcei(source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
  }
}

void AudioSource::applyPose(unsigned source, Applied& last) const {
  // A spatial source whose pose version stands has the position it had:
  // nothing to work out, nothing to send (most sources never move).
  const uint64_t version = spatial ? transform().poseVersion() : 0;
  // Version 0 means unknown and never takes this way out. 2D sources have it, and for them the
  // comparison of positions below saves the call.
  if (last.valid && version != 0 && version == last.poseVersion) return;
  const Vector3 p = spatial ? transform().position() : Vector3::zero();
  if (!last.valid || !(p == last.position)) {
    last.position = p;
    alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
  }
  // A position that is not a number never equals itself: it is sent again
  // every time, as it always was.
  last.poseVersion = p == p ? version : 0;
  last.valid = true;  // parameters are sent before the pose
}

void AudioSource::setVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (AudioSystem* a = source_ ? audio() : nullptr) sync(*a);
}

void AudioSource::setPitch(float p) {
  // The clock of a playing clip restarts from where it is at the new pitch.
  if (playing_ && !loop && pitch_ > 0) {
    // Must run while pitch_ still holds the old value. Started at 10 and now at 14 with pitch 1,
    // the clip has played 4 seconds; at pitch 2 the start moves to 12, and (14 - 12) × 2 is 4
    // again.
    const double now = engine().time().time();
    const double played = (now - startedAt_) * pitch_;
    startedAt_ = p > 0 ? now - played / p : now;
  }
  pitch_ = p;
  if (AudioSystem* a = source_ ? audio() : nullptr) sync(*a);
}

void AudioSource::onCreated() {
  if (AudioSystem* a = audio()) source_ = a->createSource();
  applied_ = {};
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
  // Set before the device is looked for, so isPlaying works the same when there is none.
  playing_ = true;
  startedAt_ = engine().time().time();
  AudioSystem* a = source_ ? audio() : nullptr;
  if (!a) return;
  // OpenAL refuses a new buffer on a source that is playing, so it is stopped first.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(a->bufferFor(*clip)));
  alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  applied_.valid = false;
  applyParameters(source_, 1.f, applied_);
  applyPose(source_, applied_);
  alSourcePlay(source_);
}

void AudioSource::stop() {
  playing_ = false;
  if (source_ && audio()) alSourceStop(source_);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  // A 3-second clip at pitch 2 counts as playing for 1.5 seconds of game time. The flag itself is
  // cleared later, in sync.
  const double played = (engine().time().time() - startedAt_) * pitch_;
  return played < clip->length();
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  AudioSystem* a = audio();
  if (!a) return;
  unsigned s = 0;
  Applied* applied = nullptr;
  // Here the device's own state decides: the first source that has finished is used again, and a
  // new one is made when all are busy. They are kept until onDestroyed.
  for (OneShot& o : oneShots_) {
    ALint state = 0;
    alGetSourcei(o.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      s = o.source;
      o.scale = volumeScale;
      applied = &o.applied;
      break;
    }
  }
  if (!s) {
    s = a->createSource();
    if (!s) return;
    oneShots_.push_back({s, volumeScale, {}});
    // Taken after the push, which may move the records; the pointer is not kept beyond this call.
    applied = &oneShots_.back().applied;
  }
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(a->bufferFor(*oneShot)));
  alSourcei(s, AL_LOOPING, AL_FALSE);
  applied->valid = false;
  applyParameters(s, volumeScale, *applied);
  applyPose(s, *applied);
  alSourcePlay(s);
}

void AudioSource::sync(AudioSystem& audio) {
  (void)audio;
  if (!source_) return;
  // The game-time state is what counts; the device finishes on its own.
  if (playing_ && !isPlaying()) playing_ = false;
  applyParameters(source_, 1.f, applied_);
  applyPose(source_, applied_);
  // The scale is stored with the shot, so a volume change also reaches sounds already started:
  // volume 0.5 with scale 0.8 gives a gain of 0.4.
  for (OneShot& o : oneShots_) {
    applyParameters(o.source, o.scale, o.applied);
    applyPose(o.source, o.applied);
  }
}

}  // namespace rr
