#pragma once
// One member of a crowd: before its first frame it takes the animation
// controller on its own object and picks its animation through the int
// parameter "index".

#include "platform/core/Component.h"

namespace rr {

class Animator;

class Audience : public BehaviourOf<Audience> {
 public:
  Ref<Animator> MyAudienceAnimator;  // filled before the first frame
  int MyAnimationNumber = 0;

  void onStart() override;
};

}  // namespace rr
