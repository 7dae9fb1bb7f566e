#pragma once
// A platform that turns about its own forward (local z) axis, a little every
// physics step (the bike rides on it: it turns alike at every drawing rate).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rr {

class RotatePlatform : public BehaviourOf<RotatePlatform> {
 public:
  float speed = 15;  // degrees per second

  void onPhysicsStep() override;

 private:
  // The turn of one step for the angle it was worked out for: every step
  // turns by the same angle unless the speed changes, and the turn is the
  // costly part (every coin spins with one of these).
  bool turnKnown_ = false;
  float turnAngle_ = 0;
  Quaternion turn_;
};

}  // namespace rr
