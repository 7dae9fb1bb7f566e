#pragma once
// A platform that turns about its own forward (local z) axis every frame.

#include "platform/core/Component.h"

namespace rr {

class RotatePlatform : public BehaviourOf<RotatePlatform> {
 public:
  float speed = 15;  // degrees per second

  void onFrame() override;
};

}  // namespace rr
