#pragma once
// Advances every enabled animation controller on an active object, in
// creation order, in frame step 6, by the frame time.

#include "platform/core/Engine.h"

namespace rr {

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void applyAnimation() override;

 private:
  Engine& engine_;
};

}  // namespace rr
