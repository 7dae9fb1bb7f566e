#pragma once
// The trigger volume at a level's finish: whatever body enters it switches the
// follow camera to the finish view point (the bike body's child 1) and sets off
// the fireworks. Inert until "GetTarget" has run, 2 s after its first frame.

#include "platform/core/Component.h"

namespace rr {

class GameObject;

class CompleteCameraPosition : public BehaviourOf<CompleteCameraPosition> {
 public:
  static void declare(Operations<CompleteCameraPosition>& ops);

  Ref<GameObject> actualTarget;  // the bike's main body
  Ref<GameObject> FinalTarget;   // the main body's child 1, the finish view point
  Ref<GameObject> FireWorks;     // scene content: inactive until the finish

  void GetTarget();

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
