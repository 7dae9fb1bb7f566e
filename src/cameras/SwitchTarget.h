#pragma once
// A trigger volume of a level that changes the point the follow camera trails
// when the player's bike enters it: the bike's main body (`mainTarget` set) or
// the body's first child (the alternative view point of the bike template).
// Inert until "GetTarget" has run, 2 s after its first frame; entered before
// that, it leaves the camera with no target.

#include "platform/core/Component.h"

namespace rr {

class GameObject;

class SwitchTarget : public BehaviourOf<SwitchTarget> {
 public:
  static void declare(Operations<SwitchTarget>& ops);

  bool mainTarget = false;        // scene content: set selects actualTarget, clear dummyTarget
  Ref<GameObject> actualTarget;   // the bike's main body
  Ref<GameObject> dummyTarget;    // the main body's child 0

  void GetTarget();

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
