#pragma once
// The boarding volume of a carrier (boat, lift, truck, cable car). When the
// Player collider enters, the bike's main body is made heavy and sluggish,
// the bike (the parent of the tagged collider) rides on as a child of
// `makeChildOf`, the on-screen controls are hidden and player input stops.
// The matching Unchild volume undoes all of it.

#include "platform/core/Component.h"

namespace rr {

class MakeChild : public BehaviourOf<MakeChild> {
 public:
  Ref<GameObject> makeChildOf;  // the carrier

  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
