#pragma once
// Points the CameraFollow2D on its own object at the player's bike body once
// there is one (a stage is built before its bike), and again after a restart
// brings a new bike.

#include "platform/core/Component.h"

namespace rr {

class FollowBikeBody : public BehaviourOf<FollowBikeBody> {
 public:
  void onFrame() override;
};

}  // namespace rr
