#pragma once
// Holds two bodies rigidly together in the pose they had when it was made.

#include "platform/physics/Joint.h"

namespace rr {

class FixedJoint final : public Joint {
 private:
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                    const btTransform& frameA,
                                                    const btTransform& frameB) override;
};

}  // namespace rr
