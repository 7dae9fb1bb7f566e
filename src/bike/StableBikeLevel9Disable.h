#pragma once
// A stage volume that switches the bike's level-9 stabiliser off when the
// bike's "Player"-tagged body enters it.

#include "platform/core/Component.h"

namespace rr {

class StableBikeLevel9Disable : public BehaviourOf<StableBikeLevel9Disable> {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
