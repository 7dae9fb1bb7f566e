#pragma once
// Plays clips from its object's position. A 2D source (spatial off, the
// default) is heard at its volume wherever the listener is; a spatial source
// fades linearly from full volume at minDistance to silence at maxDistance.
//
// Playback state follows game time: a clip that is not looping stops once its
// length divided by the pitch has passed, so isPlaying() is deterministic in
// headless runs whatever the sound card does.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rr {

class AudioSystem;

class AudioSource final : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = false;  // plays whenever the source becomes enabled and active
  bool loop = false;
  bool spatial = false;
  float minDistance = 1;
  float maxDistance = 500;

  float volume() const { return volume_; }
  void setVolume(float v);
  float pitch() const { return pitch_; }
  void setPitch(float p);

  // Starts `clip` from its beginning (restarting it when playing). A disabled
  // source, or one on an inactive object, does not play.
  void play();
  void stop();
  bool isPlaying() const;
  // Plays another clip once, over whatever the source is playing, at volume × scale.
  // stop() does not cut it short.
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);

  // Called by the audio system each frame.
  void sync(AudioSystem& audio);

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;
  std::string_view typeName() const override { return "AudioSource"; }

 private:
  AudioSystem* audio() const;
  // What a device source was last given, so each frame's sync sends only
  // what changed (every call into the device takes its lock).
  struct Applied {
    bool valid = false;
    float gain = 0, pitch = 0, reference = 0, maxDistance = 0, rolloff = 0;
    bool relative = false;
    Vector3 position;
    // The pose version the position above was last worked out at (0: not
    // kept); while it stands, the world position is the same.
    uint64_t poseVersion = 0;
  };
  void applyParameters(unsigned source, float gainScale, Applied& last) const;
  void applyPose(unsigned source, Applied& last) const;

  float volume_ = 1, pitch_ = 1;
  bool playing_ = false;
  double startedAt_ = 0;
  unsigned source_ = 0;
  Applied applied_;
  struct OneShot {
    unsigned source;
    float scale;
    Applied applied;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace rr
