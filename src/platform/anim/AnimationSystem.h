#pragma once
// Advances every enabled animation controller on an active object, in
// creation order, in frame step 6, by the frame time; those that animate
// physics instead after every physics step (they move the bodies at the next
// one), by the fixed step.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace rr {

class Animator;

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void applyAnimation() override;
  void stepPhysics(float dt) override;

 private:
  void advance(bool physics, float dt);
  Engine& engine_;
  std::vector<Ref<Animator>> running_;
};

}  // namespace rr
