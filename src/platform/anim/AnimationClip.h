#pragma once
// Keyframed animation of scene objects: local position, local rotation (as
// Euler angles in degrees, so that keys may turn by more than half a turn),
// local scale, and active flags, each addressed by a path of child names below
// the animated object ("" for the object itself, "Rotor/Blade" further down).
// Values between keys are interpolated linearly; flags hold their last key.
// Events call a named operation on the animated object's behaviours when
// playback passes their time, once per pass.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Operations.h"

namespace rr {

enum class AnimatedProperty { kPosition, kRotation, kScale, kActive };

struct VectorKey {
  float time;  // seconds from the clip's start
  Vector3 value;
};

struct FlagKey {
  float time;
  bool value;
};

struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::kPosition;
  std::vector<VectorKey> keys;  // position, rotation, scale; sorted by time
  std::vector<FlagKey> flags;   // active; sorted by time

  // Before the first key: the first key's value; after the last: the last one's.
  Vector3 sample(float t) const;
  bool sampleFlag(float t) const;
};

struct AnimationEvent {
  float time;
  std::string operation;
  Argument argument;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, bool loop = false) : name_(std::move(name)), loop_(loop) {}

  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  // The last key's or event's time, unless set longer (or shorter) explicitly.
  float length() const;
  void setLength(float seconds) { length_ = seconds; }

  // Builders; keys are sorted as they are added.
  AnimationClip& position(std::string path, std::vector<VectorKey> keys);
  AnimationClip& rotation(std::string path, std::vector<VectorKey> eulerDegrees);
  AnimationClip& scale(std::string path, std::vector<VectorKey> keys);
  AnimationClip& active(std::string path, std::vector<FlagKey> keys);
  AnimationClip& event(float time, std::string operation, Argument argument = {});

  const std::vector<AnimationCurve>& curves() const { return curves_; }
  const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  AnimationClip& addCurve(std::string path, AnimatedProperty property, std::vector<VectorKey> keys);
  std::string name_;
  bool loop_;
  float length_ = -1;
  std::vector<AnimationCurve> curves_;
  std::vector<AnimationEvent> events_;
};

}  // namespace rr
