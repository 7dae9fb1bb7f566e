#pragma once
// A trigger volume that blows an obstacle away when the bike arrives: the
// held animation starts, the intact obstacle is destroyed and the hidden
// debris or blast appears. Every reference may be empty; empty ones are
// skipped, so a second entry (the obstacle already gone) runs the rest again.

#include "platform/core/Component.h"

namespace rr {

class Animator;

class TNTExplosion : public BehaviourOf<TNTExplosion> {
 public:
  Ref<GameObject> toDestroy;
  Ref<GameObject> toEnable;
  Ref<Animator> animatedHurdle;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
