#pragma once
// A trigger volume that keeps a body frozen (kinematic) until the bike
// arrives, then lets it fall. With `multipleRigidbody` set the entry releases
// the list `bodies` instead; those must already be kinematic in the content,
// while `rigidbodyObject` is still frozen before the first frame either way.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class Rigidbody;

class EnableRigidbody : public BehaviourOf<EnableRigidbody> {
 public:
  Ref<Rigidbody> rigidbodyObject;
  bool multipleRigidbody = false;
  std::vector<Ref<Rigidbody>> bodies;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
