#pragma once
// A trigger volume of a level that pulls the follow camera far back and low
// while the player's bike is inside it (forced again at every physics step,
// whatever else changed the values) and sets it to distance 11, height 2 when
// the bike leaves, not back to the values from before.

#include "platform/core/Component.h"

namespace rr {

class DistanceIncreaser : public BehaviourOf<DistanceIncreaser> {
 public:
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace rr
