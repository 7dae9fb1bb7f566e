#pragma once
// A trigger volume that keeps an object hidden until the bike arrives: it is
// made inactive before the first frame and active each time the Player
// collider enters.

#include "platform/core/Component.h"

namespace rr {

class EnableObject : public BehaviourOf<EnableObject> {
 public:
  Ref<GameObject> objecttoEnable;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
