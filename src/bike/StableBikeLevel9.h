#pragma once
// A stage volume that switches the bike's level-9 stabiliser on while the
// bike's "Player"-tagged body enters or stays in it; it stays on until a
// StableBikeLevel9Disable volume or the next bike's set-up switches it off.

#include "platform/core/Component.h"

namespace rr {

class StableBikeLevel9 : public BehaviourOf<StableBikeLevel9> {
 public:
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
};

}  // namespace rr
