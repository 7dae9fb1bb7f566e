/*
 * Builds clips and reads them back at playback. The builders sort by time what they add, and
 * reading depends on it: sample() searches by bisection and sampleFlag() stops at the first later
 * key.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace rr {

Vector3 AnimationCurve::sample(float t) const {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above ensure that a later key and a predecessor exist. With keys at 1 s and 3 s, t
  // = 1.5 gives f = 0.5 / 2 = 0.25, a quarter of the way.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const VectorKey& k) { return time < k.time; });
  auto prev = next - 1;
  const float span = next->time - prev->time;
  const float f = span > 0 ? (t - prev->time) / span : 1.f;
  return prev->value + (next->value - prev->value) * f;
}

// Without keys the flag reads as true. A key takes effect at exactly its own time.
bool AnimationCurve::sampleFlag(float t) const {
  if (flags.empty()) return true;
  bool value = flags.front().value;
  for (const FlagKey& k : flags) {
    if (k.time > t) break;
    value = k.value;
  }
  return value;
}

float AnimationClip::length() const {
  // Negative means no length was set; an explicit 0 counts.
  if (length_ >= 0) return length_;
  float end = 0;
  for (const AnimationCurve& c : curves_) {
    if (!c.keys.empty()) end = std::max(end, c.keys.back().time);
    if (!c.flags.empty()) end = std::max(end, c.flags.back().time);
  }
  for (const AnimationEvent& e : events_) end = std::max(end, e.time);
  return end;
}

AnimationClip& AnimationClip::addCurve(std::string path, AnimatedProperty property,
                                       std::vector<VectorKey> keys) {
  // Stable, so that keys sharing a time keep the order given: sample() runs up to the first of
  // them and goes on from the last, which makes a jump.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const VectorKey& a, const VectorKey& b) { return a.time < b.time; });
  curves_.push_back({std::move(path), property, std::move(keys), {}});
  return *this;
}

AnimationClip& AnimationClip::position(std::string path, std::vector<VectorKey> keys) {
  return addCurve(std::move(path), AnimatedProperty::kPosition, std::move(keys));
}
AnimationClip& AnimationClip::rotation(std::string path, std::vector<VectorKey> keys) {
  return addCurve(std::move(path), AnimatedProperty::kRotation, std::move(keys));
}
AnimationClip& AnimationClip::scale(std::string path, std::vector<VectorKey> keys) {
  return addCurve(std::move(path), AnimatedProperty::kScale, std::move(keys));
}

AnimationClip& AnimationClip::active(std::string path, std::vector<FlagKey> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const FlagKey& a, const FlagKey& b) { return a.time < b.time; });
  curves_.push_back({std::move(path), AnimatedProperty::kActive, {}, std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::event(float time, std::string operation, Argument argument) {
  events_.push_back({time, std::move(operation), std::move(argument)});
  // Events at equal times stay in the order added, which is also their calling order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return *this;
}

}  // namespace rr
