#pragma once
// A platform that turns about its own forward (local z) axis, a little every
// physics step (the bike rides on it: it turns alike at every drawing rate).

#include "platform/core/Component.h"

namespace rr {

class RotatePlatform : public BehaviourOf<RotatePlatform> {
 public:
  float speed = 15;  // degrees per second

  void onPhysicsStep() override;
};

}  // namespace rr
