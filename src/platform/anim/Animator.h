#pragma once
// An animation controller: parameters, and one or more layers, each a small
// state machine whose states play clips. The animation system advances every
// enabled controller on an active object once per frame (frame step 6):
//   1. per layer, the first transition whose conditions hold (transitions from
//      any state first, then those from the current state) changes the state,
//      which starts its clip from the beginning; triggers used are reset;
//   2. the state's clip advances by the frame time × speeds and is applied to
//      the objects it animates; higher layers override lower ones by their weight;
//   3. the events passed in this frame are called, in time order.
// A disabled controller holds: its objects keep their pose and its clips their
// time, and enabling it continues from there.
//
// Setting or reading a parameter the controller does not have does nothing and
// reads false/0; the setters return whether the parameter exists.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace rr {

enum class ParameterKind { kBool, kInt, kFloat, kTrigger };

struct AnimatorCondition {
  enum class Mode { kIf, kIfNot, kGreater, kLess, kEquals, kNotEqual };
  std::string parameter;
  Mode mode = Mode::kIf;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state (never into the state it is in)
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // When set, also waits until the current state has played this many times its length (1 = once).
  std::optional<float> exitTime;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: a state that animates nothing
  float speed = 1;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  std::vector<AnimatorState> states{};
  std::vector<AnimatorTransition> transitions{};
  std::string defaultState{};  // the first state added unless set

  AnimatorLayer& state(std::string stateName, std::shared_ptr<AnimationClip> clip, float speed = 1);
  AnimatorLayer& transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                            std::optional<float> exitTime = {});

  // Playback (kept by the controller).
  int current = -1;
  float time = 0;       // seconds into the current state's clip, before wrapping
  bool entered = false; // the current state's clip has not played a frame yet
};

class Animator final : public Component {
 public:
  Animator();

  float speed = 1;
  // Advanced in every physics step by the fixed step, not every frame: for
  // controllers that move colliders (a carrier's deck, a helicopter's sling),
  // so that what they carry moves alike at every drawing rate.
  bool animatePhysics = false;

  // Layer 0 exists from the start; its weight is always 1.
  AnimatorLayer& baseLayer() { return layers_[0]; }
  AnimatorLayer& addLayer(std::string name, float weight = 0);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  AnimatorLayer* layer(int index);
  void setLayerWeight(int index, float weight);
  float layerWeight(int index) const;

  void addParameter(std::string name, ParameterKind kind, float initial = 0);
  bool hasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }
  bool setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  bool setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  bool setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  bool setTrigger(std::string_view name);
  bool resetTrigger(std::string_view name);

  // The current state's name ("" before the first frame) and its playback time.
  std::string currentState(int layerIndex = 0) const;
  float stateTime(int layerIndex = 0) const;
  // Jumps to a state now, starting its clip from the beginning (at `time` seconds in).
  bool play(std::string_view stateName, int layerIndex = 0, float time = 0);

  // Frame step 6 (the animation system calls it for enabled, active controllers).
  void advance(float dt);

  std::string_view typeName() const override { return "Animator"; }

 private:
  struct Parameter {
    ParameterKind kind;
    float value;
  };
  Parameter* param(std::string_view name, ParameterKind kind);
  const Parameter* param(std::string_view name) const;
  bool holds(const AnimatorCondition& c) const;
  void enterState(AnimatorLayer& l, int index, float time);
  void chooseState(AnimatorLayer& l);
  void applyPose(const AnimationClip& clip, float t, float weight, bool base);
  // Calls the events between `from` and `to` (seconds of clip time, unwrapped); false if the
  // controller went away meanwhile.
  bool fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

  std::vector<AnimatorLayer> layers_;
  std::map<std::string, Parameter, std::less<>> params_;
};

}  // namespace rr
