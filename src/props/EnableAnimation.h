#pragma once
// A trigger volume that holds an animation still until the bike arrives:
// the controller is switched off before the first frame and on again each
// time the Player collider enters. Content may also leave it off itself.

#include "platform/core/Component.h"

namespace rr {

class Animator;

class EnableAnimation : public BehaviourOf<EnableAnimation> {
 public:
  Ref<Animator> animatedObject;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
