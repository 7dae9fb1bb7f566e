#pragma once
// A hinge: the bodies turn about the joint's axis only, optionally within limits.

#include "platform/physics/Joint.h"

namespace rr {

class HingeJoint final : public Joint {
 public:
  bool useLimits() const { return useLimits_; }
  void setUseLimits(bool use);
  // Degrees about the axis, from the pose at which the joint was made.
  float minLimit() const { return minLimit_; }
  float maxLimit() const { return maxLimit_; }
  void setLimits(float minDeg, float maxDeg);

  // Current angle in degrees (0 while unbound).
  float angle() const;

 private:
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                    const btTransform& frameA,
                                                    const btTransform& frameB) override;
  void applyLimits();
  bool useLimits_ = false;
  float minLimit_ = 0;
  float maxLimit_ = 0;
};

}  // namespace rr
