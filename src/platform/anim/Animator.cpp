/*
 * Plays clips on an object through layers of states, steered by named parameters. Each advance()
 * takes the layers in order: it picks a state, moves that state's time on and poses the object,
 * later layers blending over earlier ones. Animation events are collected on the way and called
 * only after the last layer. The layers share one set of parameters, and the time kept in a layer
 * is what exit times, poses and events are all worked out from.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace rr {

AnimatorLayer& AnimatorLayer::state(std::string stateName, std::shared_ptr<AnimationClip> clip,
                                    float stateSpeed) {
  // The first state added becomes the default unless one is already named.
  if (defaultState.empty()) defaultState = stateName;
  states.push_back({std::move(stateName), std::move(clip), stateSpeed});
  return *this;
}

AnimatorLayer& AnimatorLayer::transition(std::string from, std::string to,
                                         std::vector<AnimatorCondition> conditions,
                                         std::optional<float> exitTime) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), exitTime});
  return *this;
}

Animator::Animator() { layers_.push_back({.name = "Base Layer"}); }

AnimatorLayer& Animator::addLayer(std::string name, float weight) {
  layers_.push_back({.name = std::move(name), .weight = weight});
  return layers_.back();
}

AnimatorLayer* Animator::layer(int index) {
  return index >= 0 && index < layerCount() ? &layers_[static_cast<size_t>(index)] : nullptr;
}

void Animator::setLayerWeight(int index, float weight) {
  // Layer 0 is the base: its weight stays 1, as layerWeight() reports and advance() applies.
  if (index <= 0 || index >= layerCount()) return;
  layers_[static_cast<size_t>(index)].weight = clamp01(weight);
}

float Animator::layerWeight(int index) const {
  if (index == 0) return 1.f;
  return index > 0 && index < layerCount() ? layers_[static_cast<size_t>(index)].weight : 0.f;
}

void Animator::addParameter(std::string name, ParameterKind kind, float initial) {
  // Adding a name again replaces its kind and value.
  params_[std::move(name)] = {kind, initial};
}

// A kind mismatch counts as not found, so a setter of the wrong kind changes nothing and returns
// false.
Animator::Parameter* Animator::param(std::string_view name, ParameterKind kind) {
  auto it = params_.find(name);
  return it != params_.end() && it->second.kind == kind ? &it->second : nullptr;
}

const Animator::Parameter* Animator::param(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() ? &it->second : nullptr;
}

bool Animator::setBool(std::string_view name, bool value) {
  Parameter* p = param(name, ParameterKind::kBool);
  if (p) p->value = value ? 1.f : 0.f;
  return p != nullptr;
}
bool Animator::getBool(std::string_view name) const {
  const Parameter* p = param(name);
  // Triggers can be read here too, although setBool() does not write them.
  return p && (p->kind == ParameterKind::kBool || p->kind == ParameterKind::kTrigger) && p->value != 0;
}
bool Animator::setInteger(std::string_view name, int value) {
  Parameter* p = param(name, ParameterKind::kInt);
  // Kept as a float, which holds whole numbers exactly up to 16,777,216.
  if (p) p->value = static_cast<float>(value);
  return p != nullptr;
}
int Animator::getInteger(std::string_view name) const {
  const Parameter* p = param(name);
  return p && p->kind == ParameterKind::kInt ? static_cast<int>(p->value) : 0;
}
bool Animator::setFloat(std::string_view name, float value) {
  Parameter* p = param(name, ParameterKind::kFloat);
  if (p) p->value = value;
  return p != nullptr;
}
float Animator::getFloat(std::string_view name) const {
  const Parameter* p = param(name);
  return p && p->kind == ParameterKind::kFloat ? p->value : 0.f;
}
bool Animator::setTrigger(std::string_view name) {
  Parameter* p = param(name, ParameterKind::kTrigger);
  if (p) p->value = 1;
  return p != nullptr;
}
bool Animator::resetTrigger(std::string_view name) {
  Parameter* p = param(name, ParameterKind::kTrigger);
  if (p) p->value = 0;
  return p != nullptr;
}

std::string Animator::currentState(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return {};
  const AnimatorLayer& l = layers_[static_cast<size_t>(layerIndex)];
  return l.current >= 0 ? l.states[static_cast<size_t>(l.current)].name : std::string();
}

float Animator::stateTime(int layerIndex) const {
  return layerIndex >= 0 && layerIndex < layerCount() ? layers_[static_cast<size_t>(layerIndex)].time : 0.f;
}

bool Animator::play(std::string_view stateName, int layerIndex, float time) {
  AnimatorLayer* l = layer(layerIndex);
  if (!l) return false;
  for (size_t i = 0; i < l->states.size(); ++i)
    if (l->states[i].name == stateName) {
      // Restarts the state even when it is already the current one.
      enterState(*l, static_cast<int>(i), time);
      return true;
    }
  return false;
}

void Animator::enterState(AnimatorLayer& l, int index, float time) {
  l.current = index;
  l.time = time;
  // Marks a state that has not advanced yet: events at exactly its start time are still due, and
  // the exit time of a state without length is not reached.
  l.entered = true;
}

bool Animator::holds(const AnimatorCondition& c) const {
  const Parameter* p = param(c.parameter);
  // An unknown parameter fails every mode, kIfNot and kNotEqual included.
  if (!p) return false;
  using Mode = AnimatorCondition::Mode;
  switch (c.mode) {
    case Mode::kIf: return p->value != 0;
    case Mode::kIfNot: return p->value == 0;
    case Mode::kGreater: return p->value > c.threshold;
    case Mode::kLess: return p->value < c.threshold;
    case Mode::kEquals: return p->value == c.threshold;
    case Mode::kNotEqual: return p->value != c.threshold;
  }
  return false;
}

// Takes at most one transition per call. The first pass tries those with an empty source, which
// apply from any state, the second those leaving the current state; within a pass the first one
// added that is ready wins.
void Animator::chooseState(AnimatorLayer& l) {
  const AnimatorState& now = l.states[static_cast<size_t>(l.current)];
  auto ready = [&](const AnimatorTransition& t) {
    if (t.exitTime) {
      const float length = now.clip ? now.clip->length() : 0.f;
      // Measured in clip lengths and not wrapped: 3 s into a looping 2 s clip is 1.5, so an exit
      // time of 1 has been reached. A state without length counts as 0 when just entered and as 1
      // after one advance.
      const float played = length > 0 ? l.time / length : (l.entered ? 0.f : 1.f);
      if (played < *t.exitTime) return false;
    }
    for (const AnimatorCondition& c : t.conditions)
      if (!holds(c)) return false;
    return true;
  };
  const AnimatorTransition* taken = nullptr;
  for (int pass = 0; pass < 2 && !taken; ++pass)
    for (const AnimatorTransition& t : l.transitions) {
      const bool anyState = t.from.empty();
      if ((pass == 0) != anyState) continue;
      // An any-state transition to the current state is skipped; otherwise it would restart that
      // state on every advance while its conditions held.
      if (anyState ? t.to == now.name : t.from != now.name) continue;
      if (ready(t)) {
        taken = &t;
        break;
      }
    }
  if (!taken) return;
  // Uses up the triggers of the taken transition only. A later layer in the same advance() already
  // sees them cleared.
  for (const AnimatorCondition& c : taken->conditions)
    if (Parameter* p = param(c.parameter, ParameterKind::kTrigger)) p->value = 0;
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == taken->to) {
      enterState(l, static_cast<int>(i), 0);
      return;
    }
}

void Animator::applyPose(const AnimationClip& clip, float t, float weight, bool base) {
  for (const AnimationCurve& c : clip.curves()) {
    // Curves whose path finds no object are skipped, the rest of the clip still applies.
    Transform* target = c.path.empty() ? &transform() : transform().find(c.path);
    if (!target) continue;
    switch (c.property) {
      case AnimatedProperty::kPosition: {
        const Vector3 v = c.sample(t);
        // The base overwrites; other layers move the present value towards theirs. From 0, a layer
        // with value 8 and weight 0.25 gives 2.
        target->setLocalPosition(base ? v : lerp(target->localPosition(), v, weight));
        break;
      }
      case AnimatedProperty::kRotation: {
        const Quaternion q = Quaternion::euler(c.sample(t));
        target->setLocalRotation(base ? q : slerp(target->localRotation(), q, weight));
        break;
      }
      case AnimatedProperty::kScale: {
        const Vector3 v = c.sample(t);
        target->setLocalScale(base ? v : lerp(target->localScale(), v, weight));
        break;
      }
      case AnimatedProperty::kActive: {
        const bool on = c.sampleFlag(t);
        // A flag cannot be blended, so an upper layer decides it from weight 0.5 up.
        if ((base || weight >= 0.5f) && target->gameObject().activeSelf() != on)
          target->gameObject().setActive(on);
        break;
      }
    }
  }
}

// Calls the events in the span after `from` up to and including `to`, so that adjoining spans
// never call one twice; includeFrom adds the start itself. Returns false once a handler has
// destroyed this animator.
bool Animator::fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
  if (clip.events().empty() || to < from) return true;
  const Ref<Animator> self(this);
  const float length = clip.length();
  const bool looping = clip.loop() && length > 0;
  // One round per loop touched. With length 2, going from 1.5 to 4.5 covers passes 0 to 2, and an
  // event at 0.5 falls at 0.5, 2.5 and 4.5: the last two are called.
  const auto firstPass = looping ? static_cast<long>(std::floor(from / length)) : 0L;
  const auto lastPass = looping ? static_cast<long>(std::floor(to / length)) : 0L;
  for (long pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& e : clip.events()) {
      const float at = looping ? static_cast<float>(pass) * length + e.time : e.time;
      if (!(at > from || (includeFrom && at == from)) || at > to) continue;
      bool received = false;
      for (const auto& c : gameObject().components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->isAlive() || !b->hasOperation(e.operation)) continue;
        received = true;
        b->call(e.operation, e.argument);
        // The handler may have destroyed this animator, so check before touching any member again.
        if (!self) return false;
      }
      if (!received)
        engine().log().error("Animation event " + e.operation + " on " + gameObject().path() +
                             ": no behaviour has this operation");
    }
  }
  return true;
}

void Animator::advance(float dt) {
  struct Passed {
    std::shared_ptr<AnimationClip> clip;
    float from, to;
    bool includeFrom;
  };
  // Holds the clips and time spans by value, so handlers may change states or layers while the
  // list is worked through.
  std::vector<Passed> passed;
  for (size_t i = 0; i < layers_.size(); ++i) {
    AnimatorLayer& l = layers_[i];
    if (l.states.empty()) continue;
    if (l.current < 0) {
      // Falls back to the first state when no state bears the default name.
      int first = 0;
      for (size_t s = 0; s < l.states.size(); ++s)
        if (l.states[s].name == l.defaultState) first = static_cast<int>(s);
      enterState(l, first, 0);
    }
    chooseState(l);
    const AnimatorState& state = l.states[static_cast<size_t>(l.current)];
    // Read after chooseState(), so a state entered just now starts its span at its entry time.
    const float from = l.time;
    const bool includeFrom = l.entered;
    l.entered = false;
    l.time += dt * speed * state.speed;
    if (!state.clip) continue;
    const float length = state.clip->length();
    // Once held at the end, `from` equals `to` and the last events are not called again. Looping
    // time runs on unwrapped; only the pose uses the remainder.
    if (!state.clip->loop() && l.time > length) l.time = length;
    const float t = state.clip->loop() && length > 0 ? std::fmod(l.time, length) : l.time;
    const float weight = i == 0 ? 1.f : l.weight;
    // Weight 0 skips the pose alone: the layer's time, transitions and events go on.
    if (weight > 0) applyPose(*state.clip, t, weight, i == 0);
    // A clip without events has none to call (most of them: the list and the
    // clip's hold cost every controller every frame otherwise).
    if (!state.clip->events().empty()) passed.push_back({state.clip, from, l.time, includeFrom});
  }
  if (passed.empty()) return;
  const Ref<Animator> self(this);
  for (const Passed& p : passed)
    if (!self || !fireEvents(*p.clip, p.from, p.to, p.includeFrom)) return;
}

}  // namespace rr
