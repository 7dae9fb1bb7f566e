#pragma once
// The leaving volume of a carrier: when the Player collider enters, the
// bike's main body gets its riding mass and drag back, player input works
// again, the bike (the parent of the tagged collider) becomes a top-level
// object where it stands and the on-screen controls come back. Entered
// without having boarded, it detaches the bike from whatever parent it has.

#include "platform/core/Component.h"

namespace rr {

class Unchild : public BehaviourOf<Unchild> {
 public:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
